// The example plant as a newcomer tries it: the shipped CSV imported with dorvik-cli, the
// project folder on examples/plant, each machine of the simulator README's table selected, and
// each one edited and saved.
#include "AppFixture.h"
#include "DorvikCli.h"
#include "JobsInTests.h"
#include "PlantNetwork.h"
#include "projectfiles/SelectionToolbar.h"
#include "register/EditMachineWindow.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

const QString Plant = QStringLiteral(DORVIK_SOURCE_DIR "/examples/plant");

struct PromisedMachine
{
    QStringList stored; // drawing nr, name, group, subnet, slave
    QStringList buttons;
};

// The rows of the table under "## The example plant" in tiasim/README.md.
QList<PromisedMachine> promisedMachines()
{
    QFile readme(QStringLiteral(DORVIK_SOURCE_DIR "/tiasim/README.md"));
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf(QStringLiteral("## The example plant"));
    if (section < 0)
        return {};
    QList<PromisedMachine> machines;
    const QStringList lines = text.mid(section).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!line.startsWith(QStringLiteral("| ")) || line.startsWith(QStringLiteral("| Drawing")))
            continue;
        QStringList cells = line.split(QLatin1Char('|'));
        for (QString& cell : cells)
            cell = cell.trimmed();
        // Leading and trailing "|" leave empty cells at both ends.
        PromisedMachine machine{cells.mid(1, 5), {}};
        if (cells[6] != QLatin1String("none"))
            machine.buttons = cells[6].split(QStringLiteral(", "));
        machines.append(machine);
    }
    return machines;
}

QStringList enabledButtons(const MachineToolbar* toolbar)
{
    QStringList texts;
    for (const QToolButton* button : toolbar->buttons()) {
        if (button->isEnabled())
            texts.append(button->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    return texts;
}

// The list row that shows drawingNr; the row count when none does.
int rowOf(const MachineListModel* list, const QString& drawingNr)
{
    int row = 0;
    while (row < list->rowCount() && list->cell(row, MachineListModel::DrawingNr) != drawingNr)
        ++row;
    return row;
}

class ExamplePlantTest : public AppFixture
{
protected:
    QString localAppData() const { return home.filePath(QStringLiteral("local")); }

    void importPlant() const
    {
        const CliResult imported =
            runDorvikCli({QStringLiteral("import-csv"), Plant + QStringLiteral("/machines.csv")},
                         localAppData());
        ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    }

    void startOnPlant()
    {
        nlohmann::ordered_json settings = {{"LocalProjectPath", Plant.toStdString()}};
        writeSettingsFile(QByteArray::fromStdString(settings.dump()));
        ASSERT_TRUE(startApp());
    }

    // Every stored machine with its identity and each column as stored, types included.
    std::vector<std::string> storedMachines() const
    {
        std::vector<std::string> machines;
        for (const MachineRecord& m : app->store().SelectMachines()) {
            QString shown;
            QDebug(&shown) << m.id << m.DrawingNr << m.Name << m.ipAdres << m.Extra1 << m.Extra2
                           << m.Extra3 << m.Tags << m.SlaveNumber;
            machines.push_back(shown.toStdString());
        }
        return machines;
    }
};

TEST_F(ExamplePlantTest, ImportedMachinesEnableTheButtonsTheSimulatorReadmePromises)
{
    // Selecting a machine pings its panel: only where that ping cannot leave this machine.
    SKIP_WITHOUT_PLANT_NETWORK();
    const QList<PromisedMachine> promised = promisedMachines();
    ASSERT_EQ(promised.size(), 5);

    ASSERT_NO_FATAL_FAILURE(importPlant());
    const QStringList listed =
        QString::fromUtf8(
            runDorvikCli({QStringLiteral("machines"), QStringLiteral("list")}, localAppData()).out)
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(listed.size(), promised.size());
    for (qsizetype i = 0; i < listed.size(); ++i) {
        // machines list: DrawingNr, Name, ipAdres, Extra1-3, Tags, SlaveNumber
        const QStringList fields = listed[i].split(QLatin1Char('\t'));
        EXPECT_EQ((QStringList{fields[0], fields[1], fields[6], fields[2], fields[7]}),
                  promised[i].stored);
    }

    ASSERT_NO_FATAL_FAILURE(startOnPlant());
    auto* checks = root()->findChild<SelectionToolbar*>();
    ASSERT_NE(checks, nullptr);
    MachineListModel* list = root()->machines();
    for (const PromisedMachine& machine : promised) {
        const QString& drawingNr = machine.stored[0];
        const int row = rowOf(list, drawingNr);
        ASSERT_LT(row, list->rowCount()) << drawingNr.toStdString();
        root()->tree()->selectionModel()->setCurrentIndex(root()->tree()->model()->index(row, 0),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        QApplication::processEvents();
        ASSERT_TRUE(checks->waitForChecks(10000));
        QApplication::processEvents();
        EXPECT_EQ(enabledButtons(root()->toolbar()), machine.buttons) << drawingNr.toStdString();
    }
}

// A newcomer's first Edit > Save must not meet a rule the example's own numbers break.
TEST_F(ExamplePlantTest, EveryMachineSavesUnchangedFromTheEditWindow)
{
    ASSERT_NO_FATAL_FAILURE(importPlant());
    ASSERT_NO_FATAL_FAILURE(startOnPlant());
    const std::vector<std::string> imported = storedMachines();
    MachineListModel* list = root()->machines();
    QStringList drawingNrs;
    for (int row = 0; row < list->rowCount(); ++row)
        drawingNrs.append(list->cell(row, MachineListModel::DrawingNr));
    ASSERT_EQ(drawingNrs.size(), 5);
    for (const QString& drawingNr : drawingNrs) {
        // A save may reload the list: the row is found anew each time.
        const int row = rowOf(list, drawingNr);
        ASSERT_LT(row, list->rowCount()) << drawingNr.toStdString();
        // Chosen without the view's selection, which would ping the machine's panel.
        const Machine machine{drawingNr, list->cell(row, MachineListModel::MachineName),
                              list->cell(row, MachineListModel::IpAdres), list->row(row).storeId,
                              list->row(row).id};
        EditMachineWindow* edit = EditRow(root(), {machine}, list, app->store());
        ASSERT_NE(edit, nullptr) << drawingNr.toStdString();
        waitForJobs(jobRunner());
        QSignalSpy ended(edit, &EditMachineWindow::saveEnded);
        edit->save_settings();
        waitForJobs(jobRunner());
        const bool saved = ended.count() == 1 && ended[0][0].toBool();
        EXPECT_TRUE(saved) << drawingNr.toStdString() << " was not saved";
        for (const RecordingDialogs::Shown& shown : dialogs.messages)
            ADD_FAILURE() << drawingNr.toStdString() << ": " << shown.title.toStdString() << ": "
                          << shown.text.toStdString();
        dialogs.messages.clear();
    }
    EXPECT_EQ(storedMachines(), imported);
}

} // namespace
