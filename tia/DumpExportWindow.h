#pragma once

#include "ToolWindow.h"

class QLineEdit;

// Tools > "Dump script from export...": turns a data block export (SimaticML) into its WinCC
// dump script beside it, with array bounds named by the constants of chosen tag tables, and
// opens the script in the text editor.
class DumpExportWindow final : public ToolWindow
{
    Q_OBJECT

public:
    static const QString Title;

    // folder: where the choosers start.
    DumpExportWindow(QWidget* parent, const QString& folder);

private:
    void start() override;
    // The block the chosen export holds, unless the engineer has named another.
    void takeBlockName();

    QLineEdit* m_export;
    QLineEdit* m_tagTables;
    QLineEdit* m_blockName;
    QString m_readBlockName;
};
