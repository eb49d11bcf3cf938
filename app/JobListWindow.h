#pragma once

#include "jobs/JobRunner.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

// Every job at once, whatever the status bar has room for: each with its whole text (running,
// waiting for an answer, cancelling) and a Cancel, and Cancel all. Follows the runner live.
class JobListWindow final : public QWidget
{
    Q_OBJECT

public:
    JobListWindow(JobRunner& runner, QWidget* mainWindow);

    QTreeWidget* list() const { return m_list; }

private:
    void rebuild();

    JobRunner& m_runner;
    QTreeWidget* m_list;
    QLabel* m_count;
    QPushButton* m_cancelAll;
};
