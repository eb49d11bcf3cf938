#pragma once

#include "jobs/JobContext.h"

class QWidget;

// Runs job code on the calling thread and answers it through the program's dialogs (message
// boxes in the window, the terminal in dorvik-cli): the same code a job runs in the background.
class DialogsJobContext final : public JobContext
{
public:
    explicit DialogsJobContext(QWidget* parent = nullptr) : m_parent(parent) {}

    void progress(const QString&, double) override {}
    bool isCancelled() const override { return false; }
    std::optional<int> choose(const Choice& choice) override;
    bool confirm(const Question& question) override;
    void tell(const Notice& notice) override;

private:
    QWidget* m_parent;
};
