// View > "Plant wall" in the real window: its key clashes with none, `--wall` opens it at start,
// it shows the rows the list's filter keeps, a tile chosen on it is the row chosen in the list
// and Return opens that row's menu; F11 fills the screen and Escape steps back.
#include "network/PlantWallWindow.h"
#include "AppFixture.h"
#include "JobsInTests.h"
#include "app/MachineFilterField.h"
#include "app/MainWindow.h"
#include "app/PlantWallControl.h"
#include "network/PlantWall.h"
#include "ui/SelectedRows.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

class PlantWallWindowTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        addMachine("10010001", "Egg transfer", "1", "Transfer");
        addMachine("10010002", "Egg cooler", "2", "Cold");
        addMachine("10010003", "Tray transfer", "3", "Chicks");
    }
    PlantWallControl* control() const { return root()->findChild<PlantWallControl*>(); }
    PlantWall* wall() const { return control()->wallWindow()->wall(); }
    int tileOf(const QString& drawingNr) const
    {
        const auto& tiles = wall()->tiles();
        const auto found = std::ranges::find(tiles, drawingNr, &WallTile::drawingNr);
        return found == tiles.end() ? -1 : static_cast<int>(found - tiles.begin());
    }
};

// Every key sequence given to more than one of the widget's actions.
QStringList clashes(const QWidget* window)
{
    QHash<QKeySequence, QStringList> holders;
    for (const QAction* action : window->findChildren<QAction*>()) {
        // Reminders in the row menu; the window's own actions answer these keys.
        if (action->shortcutContext() == Qt::WidgetShortcut)
            continue;
        for (const QKeySequence& key : action->shortcuts())
            holders[key].append(action->objectName() + '/' + action->text());
    }
    QStringList found;
    for (auto it = holders.cbegin(); it != holders.cend(); ++it) {
        if (it.value().size() > 1)
            found.append(it.key().toString() + ": " + it.value().join(", "));
    }
    return found;
}

TEST_F(PlantWallWindowTest, TheViewMenuOpensTheWallOnAKeyOfItsOwn)
{
    ASSERT_TRUE(startApp());
    QAction* action = control()->wallAction();
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    EXPECT_TRUE(root()->findChild<QMenu*>(QStringLiteral("viewMenu"))->actions().contains(action));
    // Delete is both the key's action and the row menu's entry, as before the wall.
    QStringList known = clashes(root());
    known.removeIf([](const QString& clash) { return clash.startsWith(QLatin1String("Del")); });
    EXPECT_TRUE(known.isEmpty()) << qPrintable(known.join('\n'));

    QTest::keyClick(root(), Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(control()->wallWindow(), nullptr);
    EXPECT_TRUE(control()->wallWindow()->isVisible());
    EXPECT_TRUE(clashes(control()->wallWindow()).isEmpty());
    EXPECT_EQ(wall()->tiles().size(), 3u);
}

TEST_F(PlantWallWindowTest, StartedWithWallTheWallIsOpenAtOnce)
{
    app = std::make_unique<DorvikApplication>(paths());
    app->setStartOnWall(true);
    ASSERT_TRUE(app->start());
    waitForJobs(jobRunner());
    ASSERT_NE(control()->wallWindow(), nullptr);
    EXPECT_TRUE(control()->wallWindow()->isVisible());
    EXPECT_EQ(wall()->tiles().size(), 3u);
}

TEST_F(PlantWallWindowTest, ATileChosenIsTheRowChosenAndReturnOpensItsRowMenu)
{
    ASSERT_TRUE(startApp());
    control()->wallAction()->trigger();
    QTest::keyClicks(root()->filterField(), QStringLiteral("transfer"));
    ASSERT_EQ(wall()->tiles().size(), 2u);
    ASSERT_EQ(tileOf(QStringLiteral("10010002")), -1);

    QTest::mouseClick(wall()->viewport(), Qt::LeftButton, {},
                      wall()->tileRect(tileOf(QStringLiteral("10010003"))).center());
    std::optional<Machine> chosen = chosenMachine(root()->tree());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->drawingNr, QStringLiteral("10010003"));

    // Transfer comes before Chicks on the wall.
    QTest::keyClick(wall(), Qt::Key_Left);
    chosen = chosenMachine(root()->tree());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->drawingNr, QStringLiteral("10010001"));
    QMenu* rowMenu = root()->tree()->itemMenu();
    QTest::keyClick(wall(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([rowMenu] { return rowMenu->isVisible(); }));
    EXPECT_TRUE(rowMenu->actions().contains(root()->editRowAction));
    chosen = chosenMachine(root()->tree());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->drawingNr, QStringLiteral("10010001"));
    rowMenu->close();
}

TEST_F(PlantWallWindowTest, F11FillsTheScreenAndEscapeStepsBackThenCloses)
{
    ASSERT_TRUE(startApp());
    control()->wallAction()->trigger();
    PlantWallWindow* window = control()->wallWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::keyClick(wall(), Qt::Key_F11);
    EXPECT_TRUE(window->isFullScreen());
    QTest::keyClick(wall(), Qt::Key_Escape);
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(wall(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // Opened again, it is the same wall.
    control()->wallAction()->trigger();
    EXPECT_EQ(control()->wallWindow(), window);
    EXPECT_TRUE(window->isVisible());
}

} // namespace
