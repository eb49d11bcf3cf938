/*
 * Collects the project, the old and new drawing numbers and an optional octet, then has the
 * Openness toolbox rename the devices. Choosing a project fills in the old number, which the user
 * can still change. start() checks the trimmed entries and passes copies of them to the work,
 * which returns the closing text.
 */
#include "RenameDevicesWindow.h"

#include "TiaOpennessToolBox.h"
#include "register/MachineRules.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

const QString RenameDevicesWindow::Title = QStringLiteral("Rename devices");

RenameDevicesWindow::RenameDevicesWindow(QWidget* parent, tia::openness::TiaPortal& openness,
                                         const Machine& machine)
    : ToolWindow(parent, Title, QStringLiteral("Rename")), m_openness(openness)
{
    setObjectName(QStringLiteral("renameDevicesWindow"));
    m_project = addOpenProjectChoice(openness);
    m_oldDrawingNr =
        addEntry(QStringLiteral("Old drawing number:"), QStringLiteral("oldDrawingNrEntry"), {});
    m_newDrawingNr = addEntry(QStringLiteral("New drawing number:"),
                              QStringLiteral("newDrawingNrEntry"), machine.drawingNr);
    m_octet =
        addEntry(QStringLiteral("Subnet octet:"), QStringLiteral("octetEntry"), machine.octet);
    m_octet->setPlaceholderText(QStringLiteral("empty: addresses unchanged"));
    // A project that bears the drawing number of its machine names the old number.
    connect(m_project, &QComboBox::currentTextChanged, this, [this] {
        // A listed project gives its name and typed text is taken as it stands. A typed path gives
        // no number, so the entry keeps what it had.
        const ProjectChoice chosen = chosenProject();
        if (chosen.listed)
            m_oldDrawingNr->setText(chosen.listed->name);
        else if (!TiaOpennessToolBox::isProjectPath(chosen.typed))
            m_oldDrawingNr->setText(chosen.typed);
    });
}

void RenameDevicesWindow::start()
{
    const ProjectChoice project = chosenProject();
    const QString oldNr = m_oldDrawingNr->text().trimmed();
    const QString newNr = m_newDrawingNr->text().trimmed();
    const QString octet = m_octet->text().trimmed();
    // The octet is left out of this check, because an empty one is allowed and means that
    // addresses stay as they are.
    if ((!project.listed && project.typed.isEmpty()) || oldNr.isEmpty() || newNr.isEmpty())
        return refuse(QStringLiteral("Give the project and the old and the new drawing number."));
    if (!validate_ipadres(octet))
        return refuse(QStringLiteral("The subnet octet must be a number from 0 to 255."));
    // The texts are captured by value, but the TiaPortal by reference, so it must outlive the
    // work.
    runWork([&openness = m_openness, project, oldNr, newNr,
             octet](QTextStream& out, JobContext&) -> std::optional<QString> {
        TiaOpennessToolBox toolbox(openness, out);
        const OpenProject chosen = resolve(toolbox, project);
        // Throws when no device name holds the old number, so the text below is then never built.
        toolbox.RenameDevicesIn(chosen, oldNr, newNr, octet);
        QString done = QStringLiteral("The devices of %1 carry %2 in place of %3")
                           .arg(QDir::toNativeSeparators(chosen.path), newNr, oldNr);
        if (!octet.isEmpty())
            done += QStringLiteral(" and lie on the subnet 172.17.%1").arg(octet);
        return done + QStringLiteral(". Save the project in TIA Portal to keep the change.");
    });
}
