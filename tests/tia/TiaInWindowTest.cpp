// The window's TIA buttons, wired at start-up with the backend loaded as the program loads it.
#include "../gui/AppFixture.h"
#include "app/MainWindow.h"
#include "tia/TiaBackend.h"
#include "tia/TiaWorkers.h"
#include "tiasim/SimControl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPluginLoader>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

void writeJson(const QString& path, const QJsonObject& json)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(json).toJson());
}

// Submits the window's file chooser, with its first (newest) entry, once it is up, and
// keeps its prompt.
void submitChooserWhenShown(QString* prompt)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, prompt] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("chooser") && widget->isVisible()) {
                *prompt = widget->findChild<QLabel*>()->text();
                widget->findChild<QPushButton*>()->click();
                timer->deleteLater();
                timer->stop();
                return;
            }
        }
    });
    timer->start(20);
}

bool waitUntilEnabled(const QAbstractButton* button)
{
    QElapsedTimer timer;
    timer.start();
    while (!button->isEnabled() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return button->isEnabled();
}

class TiaInWindow : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        QString error;
        ASSERT_TRUE(tia::loadTiaBackend(QStringLiteral(DORVIK_BUNDLE_DIR), &error))
            << error.toStdString();
        qputenv("TIA_SIM_JOURNAL", home.filePath(QStringLiteral("journal.jsonl")).toUtf8());
    }
    void TearDown() override
    {
        tiaWorkers().waitForAll();
        QPluginLoader loader(tia::backendFolder(QStringLiteral(DORVIK_BUNDLE_DIR)) +
                             QStringLiteral("/siemens_tia_scripting"));
        qobject_cast<tiasim::Control*>(loader.instance())->closeAllPortals();
        qunsetenv("TIA_SIM_JOURNAL");
        AppFixture::TearDown();
    }

    QList<QJsonObject> journal(const QString& call) const
    {
        QList<QJsonObject> found;
        QFile file(home.filePath(QStringLiteral("journal.jsonl")));
        if (!file.open(QIODevice::ReadOnly))
            return found;
        while (!file.atEnd()) {
            const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
            if (line.value(QStringLiteral("call")).toString() == call)
                found.append(line.value(QStringLiteral("args")).toObject());
        }
        return found;
    }
};

QString lib(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

} // namespace

TEST_F(TiaInWindow, RetrieveAndArchiveButtonsDriveTiaPortalForTheSelectedMachine)
{
    const QString plant = home.filePath(QStringLiteral("plant"));
    const QJsonObject project{{QStringLiteral("format"), QStringLiteral("dorvik-tia-sim-project")},
                              {QStringLiteral("name"), QStringLiteral("1001")}};
    writeJson(plant + QStringLiteral("/Archives/1001.zap19"),
              {{QStringLiteral("format"), QStringLiteral("dorvik-tia-sim-archive")},
               {QStringLiteral("project"), project}});
    writeJson(plant + QStringLiteral("/Projects/1001/1001.ap19"), project);
    writeSettingsFile(QJsonDocument(QJsonObject{{QStringLiteral("LocalProjectPath"), plant}})
                          .toJson(QJsonDocument::Compact));
    // No subnet: selecting the machine sends no probe anywhere.
    addMachine("1001", "Egg transfer", "", "Cold");
    ASSERT_TRUE(startApp());

    root()->tree()->selectionModel()->select(root()->tree()->model()->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    // Archive first: the retrieved copy would be a second project of the machine.
    ASSERT_TRUE(waitUntilEnabled(root()->toolbar()->ArchiveTiaButton));
    root()->toolbar()->ArchiveTiaButton->click();
    tiaWorkers().waitForAll();
    EXPECT_EQ(
        journal(QStringLiteral("archive")).value(0).value(QStringLiteral("target_directory_path")),
        lib(plant + QStringLiteral("/9) Archive")));
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().title, QStringLiteral("Archiving busy"));
    // The new archive is now a second one of the machine: the chooser asks, the newest wins.
    ASSERT_TRUE(waitUntilEnabled(root()->toolbar()->RetrieveTiaButton));
    QString prompt;
    submitChooserWhenShown(&prompt);
    root()->toolbar()->RetrieveTiaButton->click();
    tiaWorkers().waitForAll();
    EXPECT_EQ(
        journal(QStringLiteral("save_as")).value(0).value(QStringLiteral("target_directory_path")),
        lib(plant + QStringLiteral("/1001 Egg transfer/PLC")));
}
