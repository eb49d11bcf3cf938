#pragma once

#include "ToolWindow.h"

#include <memory>

class KestoToolBoxTia;
class QLineEdit;
namespace tia::openness {
class TiaPortal;
}

// Tools > "Copy standard project...": makes a machine's project from a standard project or
// archive under a new drawing number, with its devices renamed and, when an octet is given,
// moved to that subnet.
class CopyStandardWindow final : public ToolWindow
{
    Q_OBJECT

public:
    static const QString Title;

    // targetFolder, drawingNr, octet: what the entries start with.
    CopyStandardWindow(QWidget* parent, std::shared_ptr<const KestoToolBoxTia> toolbox,
                       tia::openness::TiaPortal& openness, const QString& targetFolder,
                       const QString& drawingNr, const QString& octet);

private:
    void start() override;

    std::shared_ptr<const KestoToolBoxTia> m_toolbox;
    tia::openness::TiaPortal& m_openness;
    QLineEdit* m_standard;
    QLineEdit* m_targetFolder;
    QLineEdit* m_drawingNr;
    QLineEdit* m_octet;
};
