/*
 * Turns a change of selection into enabled and disabled buttons. on_treeSelect disables them all
 * and starts a new generation; for one machine startChecks then queues a folder walk and a probe
 * on m_checks, and for several checkSeveral searches at once on the calling thread. Workers touch
 * no button themselves: handBack queues their changes to the context object's thread. The
 * generation in projectFileResults() ties this together, as workers and queued changes compare
 * their number with it and give up when it has moved on.
 */
#include "SelectionToolbar.h"

#include "network/MachineAddress.h"
#include "network/PingAddress.h"
#include "projectfiles/ProjectSearch.h"

#include <QAbstractButton>

namespace {

// A walk and a probe for the present selection, and room for stale ones still stopping:
// arrowing through a list must not start a full walk per row.
constexpr int MaxParallelChecks = 4;

} // namespace

SelectionToolbar::SelectionToolbar(QWidget* window, SelectedMachines selection,
                                   const SelectionButtons& buttons, MachineStore store,
                                   ProjectFolderSource projectFolder, QObject* parent)
    : QObject(parent), m_context(window), m_selection(std::move(selection)),
      m_GetSettingbutton(buttons.GetSettingbutton), m_OpenSCbutton(buttons.OpenSCbutton),
      m_OpenDrawingbutton(buttons.OpenDrawingbutton), m_OpenTiabutton(buttons.OpenTiabutton),
      m_RetrieveTiaButton(buttons.RetrieveTiaButton), m_ArchiveTiaButton(buttons.ArchiveTiaButton),
      m_store(std::move(store)), m_projectFolder(std::move(projectFolder)), m_probe(&probeInUse)
{
    m_checks.setMaxThreadCount(MaxParallelChecks);
}

SelectionToolbar::~SelectionToolbar()
{
    // Running walks stop at their next folder once their generation is past.
    projectFileResults().startGeneration();
    // Drops the checks still queued, so that the wait below is only for those already running. The
    // wait has no time limit, and the new generation above is what lets a long walk end early.
    m_checks.clear();
    m_checks.waitForDone();
}

bool SelectionToolbar::waitForChecks(int milliseconds)
{
    return m_checks.waitForDone(milliseconds);
}

void SelectionToolbar::on_treeSelect()
{
    // Everything starts disabled, so a check that gives up without an answer leaves no button
    // enabled from the previous selection.
    for (QAbstractButton* button : {m_OpenSCbutton, m_GetSettingbutton, m_OpenDrawingbutton,
                                    m_OpenTiabutton, m_RetrieveTiaButton, m_ArchiveTiaButton}) {
        if (button)
            button->setEnabled(false);
    }
    const ProjectFileResults::Generation generation = projectFileResults().startGeneration();
    // Checks of earlier selections that have not started yet are no longer wanted.
    m_checks.clear();
    const Machines selected = m_selection();
    if (selected.size() == 1) {
        startChecks(generation, selected.first());
        return;
    }
    // With nothing selected both loops there run zero times and all buttons stay disabled.
    checkSeveral(selected);
}

// Starts no new generation, so a probe still running for the same machine can change these buttons
// again afterwards. An empty cell says nothing and changes nothing; text other than "Online"
// disables both.
void SelectionToolbar::followHmiCell(const QString& cell)
{
    if (cell.isEmpty() || m_selection().size() != 1)
        return;
    const bool answers = cell == QLatin1String("Online");
    for (QAbstractButton* button : {m_GetSettingbutton, m_OpenSCbutton}) {
        if (button)
            button->setEnabled(answers);
    }
}

void SelectionToolbar::checkSeveral(const Machines& selected)
{
    // Sm@rt Client acts on the one chosen machine, so it stays disabled here.
    for (const Machine& machine : selected) {
        // One machine with a project is enough to enable the button, so the search stops at the
        // first hit. Each call walks the project folder on the calling thread.
        if (TIAV19Exists(m_projectFolder(), machine.drawingNr)) {
            if (m_ArchiveTiaButton)
                m_ArchiveTiaButton->setEnabled(true);
            break;
        }
    }
    for (const Machine& machine : selected) {
        if (TIAV19ZAPExists(m_projectFolder(), machine.drawingNr)) {
            if (m_RetrieveTiaButton)
                m_RetrieveTiaButton->setEnabled(true);
            break;
        }
    }
}

void SelectionToolbar::startChecks(ProjectFileResults::Generation generation,
                                   const Machine& machine)
{
    // The tasks capture copies of what they need, not this or the machine reference, which may be
    // gone when they run. The project folder is read while capturing, so still on the calling
    // thread.
    const QString& drawingNr = machine.drawingNr;
    // The drawing, project and archive checks share one walk; the drawing is published and
    // each button set as its own check would.
    m_checks.start([context = m_context, generation, drawingNr, folder = m_projectFolder(),
                    drawingButton = m_OpenDrawingbutton, projectButton = m_OpenTiabutton,
                    archiveButton = m_ArchiveTiaButton, retrieveButton = m_RetrieveTiaButton] {
        ProjectFileResults& results = projectFileResults();
        // The task may have waited in the queue while the selection changed; leaving here saves
        // the whole walk.
        if (!results.isCurrent(generation))
            return;
        const ProjectScan scan = scanProjectFolder(
            folder, drawingNr, {SearchKind::Drawing, SearchKind::Project, SearchKind::Archive},
            [&results, generation] { return !results.isCurrent(generation); });
        // A stopped walk returns what it had so far, so its partial result must not be taken for
        // an answer.
        if (!results.isCurrent(generation))
            return;
        const bool drawing = !scan.drawingPath.isEmpty();
        // The generation is passed along because it can still change after the test above;
        // publishDrawing compares it again under its lock.
        if (drawing)
            results.publishDrawing(scan.drawingPath, generation);
        const bool project = !scan.projects.isEmpty();
        // Opening and archiving both depend on a project being found, retrieving on an archive.
        handBack(context, generation,
                 {{drawingButton, drawing},
                  {projectButton, project},
                  {archiveButton, project},
                  {retrieveButton, !scan.archives.isEmpty()}});
    });

    m_checks.start([context = m_context, generation, drawingNr, octet = machine.octet,
                    storeId = machine.storeId, store = m_store, probe = m_probe,
                    settingsButton = m_GetSettingbutton, clientButton = m_OpenSCbutton] {
        if (!projectFileResults().isCurrent(generation))
            return;
        // Without a usable octet there is no address to probe, so the buttons are disabled
        // outright; followHmiCell may have enabled them meanwhile.
        if (!subnetOctetOf(octet)) {
            handBack(context, generation, {{clientButton, false}, {settingsButton, false}});
            return;
        }
        std::optional<store::Value> slave;
        try {
            slave = store.GetSlaveNumber(drawingNr, storeId);
        } catch (const StoreError&) {
            // A failed store read gives no answer about the HMI, so the buttons stay as they are.
            return;
        }
        const std::optional<QString> address = deviceAddress(octet, slave, DeviceKind::HMI);
        if (!address)
            return;
        if (probe(*address))
            handBack(context, generation, {{settingsButton, true}, {clientButton, true}});
        else
            handBack(context, generation, {{clientButton, false}, {settingsButton, false}});
    });
}

void SelectionToolbar::handBack(QObject* context, ProjectFileResults::Generation generation,
                                ButtonChanges changes)
{
    QMetaObject::invokeMethod(
        context,
        [generation, changes] {
            // Tested once more when the change is carried out, since another selection may have
            // come while it waited in the event queue.
            if (!projectFileResults().isCurrent(generation))
                return;
            for (const auto& [button, enabled] : changes) {
                // The QPointer is null once its button has been destroyed, or if there never was
                // one.
                if (button)
                    button->setEnabled(enabled);
            }
        },
        Qt::QueuedConnection);
}
