/*
 * Checks what a user can do with a machine's project files: the context menu of a row, the chooser
 * that asks which of several files to take, opening a drawing and creating one folder per row.
 * RecordingDesktop and RecordingDialogs record what would have been opened or said, so the tests
 * can read it back. ask_multiple_choice_question blocks until its chooser has ended, so the tests
 * queue their clicks with whenOpen before they call it. The found drawing travels through the
 * shared projectFileResults(), so its path outlives a single test.
 */
#include "projectfiles/ProjectFileActions.h"
#include "ProjectTree.h"
#include "RecordingDesktop.h"
#include "RecordingDialogs.h"
#include "projectfiles/ItemMenu.h"
#include "projectfiles/MultipleChoice.h"
#include "projectfiles/ProjectFileResults.h"
#include "ui/MachineListModel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Modification time of the files made here, in seconds since 1970; the entries given to the
// chooser count microseconds.
constexpr qint64 T = 1700000000;

QStringList entryTexts(const QMenu& menu)
{
    // Separators are written as "-", so their place in the menu is compared too.
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Row 21 has a pdf and an ap19, row 22 only a zap19, and row 23 no file but "9" in its third
// field, which brings the two HMI entries. The same menu is clicked three times, so each click
// must also remove what the one before it added and leave the four fixed entries alone.
TEST(ItemMenu, OffersWhatTheRowUnderThePointerHas)
{
    ProjectTree files;
    files.file(QStringLiteral("d/21.pdf"), T);
    files.file(QStringLiteral("d/21.ap19"), T);
    files.file(QStringLiteral("22.zap19"), T);
    MachineListModel list;
    list.appendRow({"21", "Both files", "", "", "", ""}, {});
    list.appendRow({"22", "Nothing but an archive", "", "", "", ""}, {});
    list.appendRow({"23", "Subnet, HMI switched off", "9", "", "", ""}, {});
    QMenu menu;
    menu.addAction(QStringLiteral("Edit"));
    menu.addAction(QStringLiteral("Delete"));
    menu.addAction(QStringLiteral("Ping"));
    menu.addSeparator();
    ItemMenu items(&menu, &list, [&] { return files.root(); });

    const QStringList fixed = {"Edit", "Delete", "Ping", "-"};
    items.on_RightClick(0);
    EXPECT_EQ(entryTexts(menu), fixed + QStringList({"Drawing", "Tia portal", "Archive"}));
    // The right click also publishes the path of the drawing it found, which is where
    // OpenDrawingNetwork takes it from.
    EXPECT_EQ(projectFileResults().GlobalDrawingPath(), files.shown(QStringLiteral("d/21.pdf")));
    items.on_RightClick(1);
    EXPECT_EQ(entryTexts(menu), fixed + QStringList({"Retrieve"}));
    items.on_RightClick(2);
    EXPECT_EQ(entryTexts(menu), fixed + QStringList({"Get HMI settings", "Sm@rt Client"}));
}

// Gives each test a visible window to own its choosers, and helpers that find an open chooser and
// work it as a user would.
class ChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setGeometry(100, 40, 801, 601);
        window.show();
    }
    // Searches the visible top-level widgets by object name, because a question that is still
    // waiting has not returned anything to hold on to. A negative index takes the last chooser
    // found, other values count from the first. The result is nullptr when none is open or the
    // index is past the end, as QList::value then gives a default value.
    QWidget* chooserAt(int index = -1) const
    {
        QList<QWidget*> open;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("chooser") && widget->isVisible())
                open.append(widget);
        }
        if (open.isEmpty())
            return nullptr;
        return index < 0 ? open.last() : open.value(index);
    }
    // Runs act once the chooser is waiting.
    void whenOpen(std::function<void()> act) { QTimer::singleShot(0, &window, std::move(act)); }
    // Options count from 0 in the order they were passed in; the chooser must have more than
    // option of them, as at() needs a valid index.
    static void choose(QWidget* chooser, int option)
    {
        chooser->findChildren<QRadioButton*>().at(option)->click();
    }
    // findChild returns the first match, so this counts on the submitting button being the first
    // or only push button.
    static void submit(QWidget* chooser) { chooser->findChild<QPushButton*>()->click(); }

    // Also the context object of the timers in whenOpen: one that has not fired when the window is
    // destroyed never runs its act.
    QWidget window;
};

TEST_F(ChooserTest, ShowsEachEntryWithItsTimeAndReturnsTheNewestUnlessAnotherIsChosen)
{
    window.setGeometry(40, 40, 401, 301);
    // The expected texts hold for UTC only. tzset makes the C library take up the changed
    // variable, so it is needed after the switch and again after the old zone is put back.
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "UTC");
    tzset();
    // Microseconds since 1970, newest first. The first is 07:08:09 plus 123 microseconds, and the
    // chooser's text leaves the 123 out.
    const ProjectFileEntries entries = {{QStringLiteral("/p/new.ap19"), 1709622489000123},
                                        {QStringLiteral("/p/mid.ap19"), 1709622400000000},
                                        {QStringLiteral("/p/old.ap17"), 1709600000000000}};
    whenOpen([&] {
        QWidget* chooser = chooserAt();
        ASSERT_NE(chooser, nullptr);
        // A titled dialog of the window, which stays above it and can be moved.
        EXPECT_FALSE(chooser->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(chooser->windowType(), Qt::Dialog);
        EXPECT_EQ(chooser->parentWidget(), &window);
        // Top-left at the centre, halves cut to whole pixels: 401 / 2 and 301 / 2.
        EXPECT_EQ(chooser->pos(), QPoint(window.x() + 200, window.y() + 150));
        EXPECT_EQ(chooser->findChild<QLabel*>()->text(), QStringLiteral("Which project?"));
        QStringList texts;
        // The star marks the checked button, so this list also proves that the newest entry, and
        // no other, is preselected.
        for (const QRadioButton* radio : chooser->findChildren<QRadioButton*>())
            texts.append(radio->text() + (radio->isChecked() ? QStringLiteral(" *") : QString()));
        EXPECT_EQ(texts, (QStringList{"/p/new.ap19 (2024-03-05 07:08:09) *",
                                      "/p/mid.ap19 (2024-03-05 07:06:40)",
                                      "/p/old.ap17 (2024-03-05 00:53:20)"}));
        // Submitted without a click on an option, so the preselected entries[0] is the answer.
        submit(chooser);
    });
    EXPECT_EQ(ask_multiple_choice_question(&window, QStringLiteral("Which project?"), entries),
              entries[0]);

    whenOpen([&] {
        QWidget* chooser = chooserAt();
        ASSERT_NE(chooser, nullptr);
        // An empty question gives a chooser without a label.
        EXPECT_EQ(chooser->findChild<QLabel*>(), nullptr);
        // The later of two clicks counts, so entries[2] is returned and not entries[1].
        choose(chooser, 1);
        choose(chooser, 2);
        submit(chooser);
    });
    EXPECT_EQ(ask_multiple_choice_question(&window, QString(), entries), entries[2]);
    EXPECT_EQ(chooserAt(), nullptr);
    qputenv("TZ", oldZone);
    tzset();
}

// The questions nest: while the outer one waits, its timer asks the inner one, whose timer then
// answers the outer first. The outer call lies below the inner one on the stack and can return
// only after it, yet it must still give "b" from its own chooser.
TEST_F(ChooserTest, AChooserOpenedWhileAnotherWaitsGetsItsOwnAnswer)
{
    QString inner;
    whenOpen([&] {
        QWidget* outer = chooserAt();
        ASSERT_NE(outer, nullptr);
        whenOpen([&, outer] {
            choose(outer, 1);
            submit(outer);
            // The outer chooser has just been submitted, so the one found now must be the inner.
            // Choosing option 2 depends on that, as the outer has only two options.
            QWidget* second = chooserAt();
            ASSERT_NE(second, nullptr);
            choose(second, 2);
            submit(second);
        });
        inner = ask_multiple_choice_question(&window, QString(), QStringList{"x", "y", "z"});
    });
    EXPECT_EQ(ask_multiple_choice_question(&window, QString(), QStringList{"a", "b"}),
              QStringLiteral("b"));
    EXPECT_EQ(inner, QStringLiteral("z"));
}

// In each case "b" is chosen before the chooser is ended, so Escape and closing must drop a choice
// already made and return an empty string.
TEST_F(ChooserTest, ReturnSubmitsWhileEscapeOrClosingCancels)
{
    const struct
    {
        const char* how;
        std::function<void(QWidget*)> end;
        QString answer;
    } cases[] = {
        {"Return", [](QWidget* c) { QTest::keyClick(c, Qt::Key_Return); }, "b"},
        {"Enter", [](QWidget* c) { QTest::keyClick(c, Qt::Key_Enter); }, "b"},
        {"Escape", [](QWidget* c) { QTest::keyClick(c, Qt::Key_Escape); }, QString()},
        {"close", [](QWidget* c) { c->close(); }, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        whenOpen([&] {
            QWidget* chooser = chooserAt();
            ASSERT_NE(chooser, nullptr);
            choose(chooser, 1);
            c.end(chooser);
        });
        EXPECT_EQ(ask_multiple_choice_question(&window, QString(), QStringList{"a", "b"}),
                  c.answer);
        EXPECT_EQ(chooserAt(), nullptr);
    }
}

// A chooser normally has its top-left corner at the window's centre. With that centre ten pixels
// from the right edge, the bottom edge or both, it would reach off the screen unless it is moved
// back.
TEST_F(ChooserTest, StaysInsideTheScreenWhenTheWindowCentreIsNearAnEdge)
{
    const QRect area = window.screen()->availableGeometry();
    // One long text and four options make the chooser far larger than the ten pixels left beside
    // the centre.
    const QStringList options = {QStringLiteral("a rather long option text that takes room"),
                                 QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    for (const QPoint& centre :
         {area.bottomRight() - QPoint(10, 10), QPoint(area.right() - 10, area.center().y()),
          QPoint(area.center().x(), area.bottom() - 10)}) {
        // A rectangle of 201 by 101 at the origin has its centre at (100, 50), so moving it by
        // centre - (100, 50) puts the window's centre exactly on centre.
        window.setGeometry(QRect(QPoint(), QSize(201, 101)).translated(centre - QPoint(100, 50)));
        QRect shown;
        whenOpen([&] {
            QWidget* chooser = chooserAt();
            ASSERT_NE(chooser, nullptr);
            // Taken while the chooser is still open. frameGeometry includes the title bar and
            // borders, so these must fit on the screen as well.
            shown = chooser->frameGeometry();
            submit(chooser);
        });
        ask_multiple_choice_question(&window, QStringLiteral("Which one?"), options);
        EXPECT_TRUE(area.contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    }
}

// Choosers of jobs that run side by side cascade instead of hiding each other.
TEST_F(ChooserTest, ChoosersOpenAtOnceCascade)
{
    const QRect area = window.screen()->availableGeometry();
    // Near the top-left corner there is room for the whole cascade, so the rule that keeps
    // choosers on the screen does not disturb the steps.
    window.setGeometry(QRect(area.topLeft() + QPoint(20, 20), QSize(400, 300)));
    QList<QWidget*> open;
    // openChooser hands back the chooser without waiting for the answer, which goes to the
    // callback; that is how three can be open at once.
    for (int job = 0; job < 3; ++job)
        open.append(openChooser(&window, QStringLiteral("Retrieve %1: choose the archive").arg(job),
                                QString(), {QStringLiteral("a"), QStringLiteral("b")},
                                [](std::optional<int>) {}));
    ASSERT_FALSE(open.contains(nullptr));
    // The size of the step is left open: it must lead right and down, and be the same from the
    // second chooser to the third.
    const QPoint step = open[1]->pos() - open[0]->pos();
    EXPECT_GT(step.x(), 0);
    EXPECT_GT(step.y(), 0);
    EXPECT_EQ(open[2]->pos() - open[1]->pos(), step);
    for (QWidget* chooser : open)
        chooser->close();
}

// Cancelling ends the waiting question with an empty answer, and its effect on the window lasts.
// No click is queued for the second question, so if that one did show a chooser, the call would
// not return.
TEST_F(ChooserTest, ClosingTheWindowCancelsItsWaitingAndLaterChoosers)
{
    QString answer = QStringLiteral("unset");
    whenOpen([&] { cancelChoosers(&window); });
    answer = ask_multiple_choice_question(&window, QString(), QStringList{"a", "b"});
    EXPECT_EQ(answer, QString());
    EXPECT_EQ(chooserAt(), nullptr);
    // Later choosers of the closing window end at once, without showing.
    EXPECT_EQ(ask_multiple_choice_question(&window, QString(), QStringList{"a", "b"}), QString());
}

// Nothing is queued to answer a chooser, so the calls returning at all is part of the check.
TEST_F(ChooserTest, NoOptionsShowNothing)
{
    EXPECT_EQ(ask_multiple_choice_question(&window, QString(), QStringList()), QString());
    EXPECT_EQ(ask_multiple_choice_question(&window, QString(), ProjectFileEntries()),
              ProjectFileEntry());
}

TEST(OpenDrawingNetwork, OpensTheFoundDrawingAsOneDocumentAndNothingWithoutOne)
{
    RecordingDesktop desktop;
    RecordingDialogs dialogs;
    // The results are shared by the whole program; an empty path clears any drawing that an
    // earlier test left there.
    projectFileResults().publishDrawing(QString());
    OpenDrawingNetwork(nullptr);
    EXPECT_TRUE(desktop.documents.isEmpty());
    projectFileResults().publishDrawing(QStringLiteral("/plant/E drawings/Line 3 rev B.pdf"));
    OpenDrawingNetwork(nullptr);
    EXPECT_EQ(desktop.documents, QStringList{"/plant/E drawings/Line 3 rev B.pdf"});
    // Neither the missing drawing nor the one that opened brings up a message.
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Without a program for PDF files the user learns what is missing.
    desktop.opens = false;
    OpenDrawingNetwork(nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Drawing"));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QStringLiteral("No program for PDF files could be started for ") +
        QDir::toNativeSeparators(QStringLiteral("/plant/E drawings/Line 3 rev B.pdf"))))
        << dialogs.messages[0].text.toStdString();
}

// target is the tree that folders are created in and list holds the rows. dialogs.files is the
// queue of answers for the folder dialog; with nothing queued the dialog counts as cancelled.
class CreateFoldersTest : public ::testing::Test
{
protected:
    // Lists files as well as folders, sorted by name, so anything unexpected in the target shows
    // up.
    QStringList created() const
    {
        return QDir(target.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    ProjectTree target;
    MachineListModel list;
    RecordingDialogs dialogs;
};

TEST_F(CreateFoldersTest, CancelledCreatesNothingAndAChosenFolderGetsOneFolderPerRowOnce)
{
    list.appendRow({"0123", "Washer", "", "", "", ""}, {});
    list.appendRow({"0456", "Egg transfer", "5", "", "", ""}, {});

    CreateFolderStruct(nullptr, list, QStringLiteral("/projects"));
    EXPECT_EQ(dialogs.chooserTitles.size(), 1);
    EXPECT_TRUE(created().isEmpty());

    // The second run meets the folders of the first and must neither add others nor report the
    // existing ones.
    for (int run = 0; run < 2; ++run) {
        dialogs.files.push_back(target.root());
        CreateFolderStruct(nullptr, list, QStringLiteral("/projects"));
        EXPECT_EQ(created(), (QStringList{"0123 Washer", "0456 Egg transfer"}));
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Only the last of the seven rows can have its folder. The others hold path separators, "..", a
// colon or a null character, or meet a file of the same name. They must not keep "5 Fine" from
// being made, and a single message names them all.
TEST_F(CreateFoldersTest, RowsWhoseFolderWouldLandElsewhereAreSkippedAndListedOnce)
{
    // The chosen folder lies one level below the root, so a folder made beside it would show in
    // the root's listing.
    const QString chosen = target.path(QStringLiteral("chosen"));
    target.folderAt(QStringLiteral("chosen"));
    // This file already has the name that row 3 needs, so no folder can be made for it.
    target.file(QStringLiteral("chosen/3 Blocked"), T);
    list.appendRow({"1", "../../escaped", "", "", "", ""}, {});
    list.appendRow({"..", "x", "", "", "", ""}, {});
    list.appendRow({"2", "C:evil", "", "", "", ""}, {});
    list.appendRow({"C:", "x", "", "", "", ""}, {});
    list.appendRow({"3", "Blocked", "", "", "", ""}, {});
    // The length 8 counts "cut", the null character and "here", 3 + 1 + 4. Without it the string
    // would end after "cut" and be a harmless name.
    list.appendRow({"4", QString::fromUtf8("cut\0here", 8), "", "", "", ""}, {});
    list.appendRow({"5", "Fine", "", "", "", ""}, {});
    dialogs.files.push_back(chosen);

    CreateFolderStruct(nullptr, list, QString());

    EXPECT_EQ(QDir(chosen).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"5 Fine"});
    EXPECT_EQ(QDir(target.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"chosen"});
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().title, QStringLiteral("Create folders"));
    const QString text = dialogs.messages.first().text;
    for (const char* row : {"1 ../../escaped", ".. x", "2 C:evil", "C: x", "3 Blocked", "4 cut"})
        EXPECT_TRUE(text.contains(QLatin1String(row))) << row << "\n" << qPrintable(text);
    EXPECT_FALSE(text.contains(QLatin1String("5 Fine")));
}

} // namespace
