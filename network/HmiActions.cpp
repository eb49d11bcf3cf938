/*
 * Opens a machine's HMI in the web browser or in a VNC viewer. Both actions get the address from
 * the same helper, which also gives the reason when there is none. The browser is opened directly
 * by the caller; the viewer goes through the job runner, where a first step finds and probes the
 * address and a second step starts the program. A store that cannot be read ends in an error box
 * for the browser and in a notice of the job for the viewer.
 */
#include "HmiActions.h"

#include "MachineAddress.h"
#include "SmartClient.h"
#include "platform/ProgramNames.h"
#include "register/MachineStore.h"
#include "register/StoreErrorBox.h"
#include "ui/Desktop.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

using platform::smartClientProgram;

namespace {

const QString InfoTitle = QStringLiteral("Info");

// The HMI address of one machine, or why there is none. Throws StoreError when the store
// cannot be read.
std::optional<QString> hmiAddress(const Machine& machine, const MachineStore& store,
                                  QString* whyNone)
{
    // Checked apart from the slave number because deviceAddress() refuses either one with the same
    // empty result, and the user should learn which is missing.
    if (!subnetOctetOf(machine.octet)) {
        *whyNone = QStringLiteral("No Ip adres");
        return std::nullopt;
    }
    const std::optional<store::Value> slave =
        store.GetSlaveNumber(machine.drawingNr, machine.storeId);
    // The octet has passed by now, so an empty result means the slave number is absent or not a
    // whole number 0-9.
    const std::optional<QString> address = deviceAddress(machine.octet, slave, DeviceKind::HMI);
    if (!address)
        *whyNone = QStringLiteral("No slave number");
    return address;
}

} // namespace

void OpenHmiWebserver(QWidget* parent, const std::optional<Machine>& machine,
                      const MachineStore& store)
{
    if (!machine)
        return;
    try {
        QString whyNone;
        // whyNone is filled whenever no address comes back, so the else branch has a text to show.
        if (const std::optional<QString> address = hmiAddress(*machine, store, &whyNone)) {
            const QUrl page = hmiWebPage(*address);
            if (!ui::desktop().openUrl(page))
                ui::showError(parent, QStringLiteral("Get HMI settings"),
                              QStringLiteral("No web browser could be started for %1.\nInstall a "
                                             "web browser (and xdg-utils on Linux), or open "
                                             "the address in one yourself.")
                                  .arg(page.toString()));
        } else
            ui::showInformation(parent, InfoTitle, whyNone);
    } catch (const StoreError& error) {
        showStoreError(parent, store, error);
    }
}

void OpenSmartClient(QWidget* parent, const Machines& machines, const MachineStore& store,
                     const Probe& probe, JobRunner& runner)
{
    // The window may be closed while a job still runs; the pointer then turns null instead of
    // dangling, and the box gets no parent.
    const QPointer<QWidget> window = parent;
    for (const Machine& machine : machines) {
        // Filled by the job, used on the runner's thread: the viewer is started from there.
        auto answering = std::make_shared<QString>();
        const QString title = QStringLiteral("Sm@rt Client ") + machine.label();
        // The job holds its own copies of the machine, the store object and the probe, because it
        // may run after this function has returned and its references are gone. The shared string
        // carries the result from the first step to the second.
        runner.start(
            {title, QStringLiteral("smart-client:") + machine.drawingNr,
             [machine, store, probe, answering](JobContext& context) {
                 QString whyNone;
                 std::optional<QString> address;
                 // StoreError is caught inside the job, so the failure is told through its context
                 // and does not leave the step as an exception.
                 try {
                     address = hmiAddress(machine, store, &whyNone);
                 } catch (const StoreError& error) {
                     context.tell({Notice::Kind::Error, QStringLiteral("Error"),
                                   storeErrorText(store, error)});
                     return;
                 }
                 if (!address) {
                     context.tell({Notice::Kind::Information, InfoTitle, whyNone});
                     return;
                 }
                 context.progress(QStringLiteral("Probing the HMI at ") + *address);
                 // The address is handed on only after an answer. On each other path the string
                 // stays empty, and that is the sign for the second step to start nothing.
                 if (probe(*address))
                     *answering = *address;
                 else
                     context.tell({Notice::Kind::Information, InfoTitle,
                                   QStringLiteral("The panel of %1 at %2 does not answer; Sm@rt "
                                                  "Client was not started.")
                                       .arg(machine.label(), *address)});
             },
             [answering, window] {
                 // An empty string needs no message here, since the first step has already told
                 // the reason.
                 QString reason;
                 if (!answering->isEmpty() &&
                     !ui::desktop().startDetached(smartClientProgram(), {*answering}, &reason))
                     ui::showError(window, QStringLiteral("Sm@rt Client"),
                                   QStringLiteral("The viewer %1 could not be started: %2\n"
                                                  "Install a VNC viewer, or connect to %3 with "
                                                  "one yourself.")
                                       .arg(QDir::toNativeSeparators(smartClientProgram()), reason,
                                            *answering));
             }});
    }
}
