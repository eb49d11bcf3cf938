// The example plant as a newcomer tries it: the shipped CSV imported with dorvik-cli, the
// project folder on examples/plant, and each machine of the simulator README's table selected.
#include "AppFixture.h"
#include "DorvikCli.h"
#include "PlantNetwork.h"
#include "projectfiles/SelectionToolbar.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QToolButton>

#include <nlohmann/json.hpp>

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

class ExamplePlantTest : public AppFixture
{
};

TEST_F(ExamplePlantTest, ImportedMachinesEnableTheButtonsTheSimulatorReadmePromises)
{
    // Selecting a machine pings its panel: only where that ping cannot leave this machine.
    SKIP_WITHOUT_PLANT_NETWORK();
    const QList<PromisedMachine> promised = promisedMachines();
    ASSERT_EQ(promised.size(), 5);

    const QString localAppData = home.filePath(QStringLiteral("local"));
    const CliResult imported = runDorvikCli(
        {QStringLiteral("import-csv"), Plant + QStringLiteral("/machines.csv")}, localAppData);
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    const QStringList listed =
        QString::fromUtf8(
            runDorvikCli({QStringLiteral("machines"), QStringLiteral("list")}, localAppData).out)
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(listed.size(), promised.size());
    for (qsizetype i = 0; i < listed.size(); ++i) {
        // machines list: DrawingNr, Name, ipAdres, Extra1-3, Tags, SlaveNumber
        const QStringList fields = listed[i].split(QLatin1Char('\t'));
        EXPECT_EQ((QStringList{fields[0], fields[1], fields[6], fields[2], fields[7]}),
                  promised[i].stored);
    }

    nlohmann::ordered_json settings = {{"LocalProjectPath", Plant.toStdString()}};
    writeSettingsFile(QByteArray::fromStdString(settings.dump()));
    ASSERT_TRUE(startApp());
    auto* checks = root()->findChild<SelectionToolbar*>();
    ASSERT_NE(checks, nullptr);
    MachineListModel* list = root()->machines();
    for (const PromisedMachine& machine : promised) {
        const QString& drawingNr = machine.stored[0];
        int row = 0;
        while (row < list->rowCount() && list->cell(row, MachineListModel::DrawingNr) != drawingNr)
            ++row;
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

} // namespace
