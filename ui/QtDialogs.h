/*
 * Fills in the Dialogs interface with Qt's modal windows and adds no state of its own.
 */
#pragma once

#include "Dialogs.h"

namespace ui {

// The real dialogs, shown as modal Qt windows.
class QtDialogs final : public Dialogs
{
public:
    void message(QWidget* parent, MessageKind kind, const QString& title,
                 const QString& text) override;
    // True only when the user picks Yes; defaultAnswer sets the preselected button.
    bool question(QWidget* parent, const QString& title, const QString& text,
                  DefaultAnswer defaultAnswer) override;
    // Empty when the user cancels, as with the two functions below.
    QString openFileName(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter) override;
    QString folderName(QWidget* parent, const QString& title, const QString& folder) override;
};

} // namespace ui
