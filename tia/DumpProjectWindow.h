#pragma once

#include "ToolWindow.h"

class QComboBox;
class QLineEdit;
namespace tia::openness {
class TiaPortal;
}

// Tools > "Dump scripts for project...": exports a data block from every CPU of a project open
// in a running TIA Portal, writes the dump script of each export into a folder and opens each
// script in the text editor.
class DumpProjectWindow final : public ToolWindow
{
    Q_OBJECT

public:
    static const QString Title;

    // folder: what the folder entry starts with.
    DumpProjectWindow(QWidget* parent, tia::openness::TiaPortal& openness, const QString& folder);

private:
    void start() override;

    tia::openness::TiaPortal& m_openness;
    QComboBox* m_project;
    QLineEdit* m_folder;
    QLineEdit* m_blockName;
};
