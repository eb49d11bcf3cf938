// Each small window and the chooser at the display scale of this run (QT_SCALE_FACTOR) and at
// two text sizes: every label, button, radio button and entry gets the room it asks for, inside
// the window, and no two of them overlap.
#include "ui/WindowFit.h"
#include "JobsInTests.h"
#include "RecordingDialogs.h"
#include "app/AboutWindow.h"
#include "app/SettingsWindow.h"
#include "app/Theme.h"
#include "history/HistoryWindow.h"
#include "projectfiles/MultipleChoice.h"
#include "register/AddMachineWindow.h"
#include "register/CopyRegisterWindow.h"
#include "register/EditMachineWindow.h"
#include "ui/SelectedRows.h"
#include "ui/WindowPlacement.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Dialog
{
    const char* name;
    QSize minimum;
    std::function<QWidget*()> open;
};

class WindowFitTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        m_oldSheet = qApp->styleSheet();
        Theme theme;
        QString error;
        ASSERT_TRUE(theme.load(QStringLiteral(DORVIK_BUNDLE_DIR "/theme"), &error))
            << error.toStdString();
        theme.set_theme(QStringLiteral("light"));
        qApp->setStyleSheet(qApp->styleSheet() +
                            QStringLiteral("\nQWidget { font-size: %1pt; }").arg(GetParam()));
        store.FirstStartSql();
        store.InsertMachine(QStringLiteral("12345678"), QStringLiteral("Egg transfer"),
                            QStringLiteral("5"), QVariant::fromValue<qint64>(1),
                            QStringLiteral("Not started"), QStringLiteral("Not started"),
                            QStringLiteral("Not started"), QStringLiteral("Chicks"),
                            QStringLiteral("1"));
        list.appendRow(
            {QStringLiteral("12345678"), QStringLiteral("Egg transfer"), QStringLiteral("5")},
            {QStringLiteral("Chicks")});
        tree->setModel(&list);
        mainWindow.setGeometry(100, 80, 900, 600);
        mainWindow.show();
    }
    void TearDown() override { qApp->setStyleSheet(m_oldSheet); }

    QList<Dialog> dialogs()
    {
        return {
            {"Add machine",
             {450, 120},
             [this] {
                 return NewRow(&mainWindow, &list, store);
             }},
            {"Edit",
             {450, 120},
             [this] {
                 tree->selectionModel()->select(list.index(0, 0), QItemSelectionModel::Select |
                                                                      QItemSelectionModel::Rows);
                 return EditRow(&mainWindow, selectedMachines(tree), &list, store);
             }},
            {"Global Settings",
             {320, 110},
             [this] {
                 return new SettingsWindow(
                     &mainWindow, QStringLiteral("/srv/plant/commissioning/line 1/projects"),
                     QStringLiteral("postgresql://dorvik@plant-db/plant1"),
                     [](const QString&, const QString&) { return true; });
             }},
            {"About",
             {220, 100},
             [this] {
                 return new AboutWindow(&mainWindow);
             }},
            {"Copy register to server",
             {420, 120},
             [this] {
                 return new CopyRegisterWindow(&mainWindow, store, QString());
             }},
            {"History",
             {300, 200},
             [this] {
                 return new HistoryWindow(&mainWindow, store, WatchSettings{});
             }},
        };
    }

    // Each window shown, checked and closed.
    void forEachShown(const std::function<void(QWidget*, const Dialog&)>& check)
    {
        for (const Dialog& dialog : dialogs()) {
            SCOPED_TRACE(dialog.name);
            QWidget* window = dialog.open();
            ASSERT_NE(window, nullptr);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            check(window, dialog);
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Shown, active, and with the machine that Edit reads from the register; null when it did
    // not become active.
    QPointer<QWidget> openActive(const Dialog& dialog)
    {
        QPointer<QWidget> window = dialog.open();
        if (!window)
            return window;
        window->show();
        window->activateWindow();
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }))
            return nullptr;
        waitForJobs(jobRunner());
        return window;
    }

    QTemporaryDir dir;
    MachineStore store{dir.filePath(QStringLiteral("Dorvik.db"))};
    RecordingDialogs recorded;
    QWidget mainWindow;
    QTreeView* tree = new QTreeView(&mainWindow);
    MachineListModel list;

private:
    QString m_oldSheet;
};

QRect inWindow(const QWidget* item, const QWidget* window)
{
    return QRect(item->mapTo(window, QPoint(0, 0)), item->size());
}

// Labels, buttons, radio buttons and entries of a shown window: each inside it, given its size
// hint (entries: the digits they are for), none overlapping another.
void expectItemsFit(QWidget* window, QSize minimum)
{
    EXPECT_GE(window->width(), minimum.width());
    EXPECT_GE(window->height(), minimum.height());
    QList<QWidget*> items;
    for (QWidget* item : window->findChildren<QWidget*>()) {
        if (item->isVisible() &&
            (qobject_cast<QLabel*>(item) || qobject_cast<QAbstractButton*>(item) ||
             qobject_cast<QLineEdit*>(item)))
            items.append(item);
    }
    ASSERT_FALSE(items.isEmpty());
    for (QWidget* item : items) {
        const std::string name =
            (item->objectName().isEmpty() ? item->property("text").toString() : item->objectName())
                .toStdString();
        EXPECT_TRUE(window->rect().contains(inWindow(item, window))) << name;
        EXPECT_GE(item->height(), item->sizeHint().height()) << name;
        auto* entry = qobject_cast<QLineEdit*>(item);
        // A spin box's entry is as wide as its range needs.
        if (entry && qobject_cast<QAbstractSpinBox*>(entry->parentWidget()))
            continue;
        if (entry) {
            // The address entries show 3 and 1 digits; the others at least 8 characters.
            const int digits = entry->objectName() == QLatin1String("slaveNrEntry")   ? 1
                               : entry->objectName() == QLatin1String("ipAdresEntry") ? 3
                                                                                      : 8;
            EXPECT_GE(entry->width(), entryWidthForDigits(entry, digits)) << name;
        } else {
            EXPECT_GE(item->width(), item->sizeHint().width()) << name;
        }
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        for (qsizetype j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(inWindow(items[i], window).intersects(inWindow(items[j], window)))
                << items[i]->objectName().toStdString() << " "
                << items[i]->property("text").toString().toStdString() << " / "
                << items[j]->objectName().toStdString() << " "
                << items[j]->property("text").toString().toStdString();
    }
}

TEST_P(WindowFitTest, EveryItemGetsItsRoomAndNoneOverlapsAnother)
{
    forEachShown(
        [](QWidget* window, const Dialog& dialog) { expectItemsFit(window, dialog.minimum); });
}

// Escape closes every small window, whichever of its items has the focus.
TEST_P(WindowFitTest, EscapeClosesEveryWindow)
{
    for (const Dialog& dialog : dialogs()) {
        SCOPED_TRACE(dialog.name);
        const QPointer<QWidget> window = openActive(dialog);
        ASSERT_NE(window, nullptr);
        QWidget* focused = window->focusWidget() ? window->focusWidget() : window.data();
        QTest::keyClick(focused, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

// Tab walks each window's items as they are laid out: down the entries, across the address,
// to the group, then the buttons left to right, and back to the start.
TEST_P(WindowFitTest, TabFollowsTheLayout)
{
    const QMap<QString, QStringList> expected = {
        // The group is one stop: the arrow keys choose within it.
        {"Add machine",
         {"drawingNrEntry", "machineNameEntry", "ipAdresEntry", "slaveNrEntry", "Cold", "addButton",
          "closeButton"}},
        {"Edit",
         {"drawingNrEntry", "machineNameEntry", "ipAdresEntry", "slaveNrEntry", "Cold",
          "saveButton", "cancelButton"}},
        {"Global Settings",
         {"localProjectPathEntry", "browseButton", "registerThisComputerButton",
          "registerConnectionEntry", "saveSettingsButton"}},
        {"About", {"aboutCloseButton"}},
        {"Copy register to server", {"connectionEntry", "copyButton"}},
        {"History",
         {"historyMachine", "historyFilter", "historyExport", "historyList", "availabilityList",
          "timelineView", "watchPeriod", "historyDays", "watchNotices"}},
    };
    for (const Dialog& dialog : dialogs()) {
        SCOPED_TRACE(dialog.name);
        const QPointer<QWidget> window = openActive(dialog);
        ASSERT_NE(window, nullptr);
        QStringList walked;
        QWidget* start = window->focusWidget();
        ASSERT_NE(start, nullptr);
        // Edit opens with the focus on the window itself, so that no entry has it yet.
        if (start == window) {
            QTest::keyClick(window, Qt::Key_Tab);
            start = window->focusWidget();
        }
        for (QWidget* focused = start; walked.size() < 20;) {
            walked.append(focused->objectName());
            QTest::keyClick(focused, Qt::Key_Tab);
            focused = window->focusWidget();
            if (!focused || focused == start)
                break;
        }
        EXPECT_EQ(walked, expected.value(QString::fromLatin1(dialog.name)))
            << walked.join(u' ').toStdString();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(WindowFitTest, TheChooserFitsItsOptions)
{
    bool seen = false;
    QTimer::singleShot(0, &mainWindow, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("chooser") && window->isVisible()) {
                seen = true;
                expectItemsFit(window, QSize());
                window->close();
            }
        }
    });
    const QString answer = ask_multiple_choice_question(
        &mainWindow, QStringLiteral("Several projects found, which one do you want to open?"),
        QStringList{QStringLiteral("/srv/plant/Projects/1002/1002.ap19 (2024-03-01 10:00)"),
                    QStringLiteral("/srv/plant/Projects/1002_before_rebuild/"
                                   "1002_before_rebuild.ap18 (2023-11-20 16:45)")});
    EXPECT_TRUE(seen);
    EXPECT_TRUE(answer.isEmpty());
}

// At the theme's text size, on every screen and scale of the runs.
class WindowOnScreenTest : public WindowFitTest
{
};

// Every small window and a chooser of long paths open inside the screen's available area with
// room for the frame; the chooser's long options give way in the middle, keeping the file name
// and time, and show the whole option as tooltip.
TEST_P(WindowOnScreenTest, EveryWindowOpensInsideTheScreen)
{
    const QRect available = mainWindow.screen()->availableGeometry();
    const auto expectInside = [&](const QWidget* window) {
        // The corner is the frame's; the frame adds its borders and title bar to the size.
        const QRect framed(window->pos(), window->size().grownBy(ui::FrameAllowance));
        EXPECT_TRUE(available.contains(framed))
            << "window " << framed.x() << "," << framed.y() << " " << framed.width() << "x"
            << framed.height() << " on " << available.width() << "x" << available.height();
    };
    forEachShown([&](QWidget* window, const Dialog&) { expectInside(window); });

    const QString deep = QStringLiteral("/srv/plant/commissioning/line 1/projects/") +
                         QString(200, QLatin1Char('x')) + QStringLiteral("/10010002.ap19");
    const QStringList options = {deep + QStringLiteral(" (2024-03-01 10:00:00)"),
                                 deep + QStringLiteral(" (2023-11-20 16:45:00)")};
    bool seen = false;
    QTimer::singleShot(0, &mainWindow, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QLatin1String("chooser") || !window->isVisible())
                continue;
            seen = true;
            expectInside(window);
            const QList<QRadioButton*> radios = window->findChildren<QRadioButton*>();
            ASSERT_EQ(radios.size(), 2);
            for (qsizetype i = 0; i < radios.size(); ++i) {
                EXPECT_TRUE(radios[i]->text().endsWith(QStringLiteral("/10010002.ap19") +
                                                       options[i].right(22)))
                    << radios[i]->text().toStdString();
                EXPECT_TRUE(radios[i]->text().startsWith(QStringLiteral("/srv")));
                EXPECT_EQ(radios[i]->toolTip(), options[i]);
            }
            window->close();
        }
    });
    EXPECT_TRUE(ask_multiple_choice_question(&mainWindow, QStringLiteral("Which project?"), options)
                    .isEmpty());
    EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(ThemeTextSize, WindowOnScreenTest, ::testing::Values(10),
                         [](const auto& test) { return std::to_string(test.param) + "pt"; });
INSTANTIATE_TEST_SUITE_P(TextSizes, WindowFitTest, ::testing::Values(10, 16),
                         [](const auto& test) { return std::to_string(test.param) + "pt"; });

} // namespace
