/*
 * Runs a CommandManager without a main window, with small command tables and lambdas as handlers.
 * A command's QAction, its handler, its update handler and the refusal are tied together by the
 * command id. UpdateAll brings the actions up to date, while Execute and an action's trigger run a
 * command only if it is allowed at that moment. Menu and toolbar built from the tables share the
 * same actions.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "QtTestApp.h"
#include "platform/gui/CommandManager.h"

namespace {

// Each row holds a level, a command id and a text. Level 0 opens a popup and level 1 adds to it;
// id 0 with no text is a separator.
constexpr ResMenuEntry kMenu[] = {
    {0, 0, "&File"},   {1, 100, "&Open...\tCtrl+O"}, {1, 0, nullptr}, {1, 101, "E&xit"},
    {0, 0, "&Window"}, {1, 102, "Parameter"},        {1, 103, "TCM"},
};
// Id 0 is a separator here too.
constexpr UINT kButtons[] = {100, 0, 102};

TEST(CommandManagerTest, CommandsWithoutAHandlerAreDisabledAndUpdateHandlersDecide)
{
    EnsureQtApp();
    CommandManager commands;
    int opened = 0;
    bool shown = true;
    bool testing = false;
    commands.SetHandler(100, [&] { ++opened; });
    commands.SetUpdateHandler(100, [&](CCmdUI& ui) { ui.Enable(!testing); });
    commands.SetHandler(102, [&] { shown = !shown; });
    commands.SetUpdateHandler(102, [&](CCmdUI& ui) { ui.SetCheck(shown); });
    commands.Action(103);

    commands.UpdateAll();
    EXPECT_TRUE(commands.Action(100)->isEnabled());
    EXPECT_FALSE(commands.Action(103)->isEnabled()) << "no handler";
    EXPECT_TRUE(commands.Action(102)->isChecked());

    EXPECT_TRUE(commands.Execute(100));
    EXPECT_EQ(opened, 1);
    testing = true;
    // UpdateAll has not run since testing changed, so Execute has to ask the update handler itself
    // and can't rely on the action's last state.
    EXPECT_FALSE(commands.Execute(100)) << "disabled by its update handler";
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(commands.Execute(103));

    // The handler turns shown from true to false, and the check mark has to follow without another
    // UpdateAll.
    commands.Action(102)->trigger();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(commands.Action(102)->isChecked()) << "check mark follows the update handler";
}

// The refusal has the last word over the update handler, in the idle pass
// and for every way a command is given, and lets the others run.
TEST(CommandManagerTest, ARefusedCommandIsDisabledAndDoesNotRun)
{
    EnsureQtApp();
    CommandManager commands;
    int opened = 0;
    int toggled = 0;
    bool busy = false;
    commands.SetHandler(100, [&] { ++opened; });
    // Enables the command every time, so only the refusal can be what disables it below.
    commands.SetUpdateHandler(100, [](CCmdUI& ui) { ui.Enable(TRUE); });
    commands.SetHandler(102, [&] { ++toggled; });
    commands.SetRefusal([&](UINT id) { return busy && id == 100; });

    busy = true;
    commands.UpdateAll();
    EXPECT_FALSE(commands.Action(100)->isEnabled());
    EXPECT_TRUE(commands.Action(102)->isEnabled());
    EXPECT_FALSE(commands.Execute(100));
    // A click queued before the idle pass disabled the action.
    commands.Action(100)->setEnabled(true);
    // QAction ignores a trigger while disabled, so enabling it first is what lets the click
    // through to be refused. The action must end up disabled again.
    commands.Action(100)->trigger();
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(commands.Action(100)->isEnabled());
    EXPECT_TRUE(commands.Execute(102));
    EXPECT_EQ(toggled, 1);

    busy = false;
    commands.UpdateAll();
    EXPECT_TRUE(commands.Action(100)->isEnabled());
    EXPECT_TRUE(commands.Execute(100));
    EXPECT_EQ(opened, 1);
}

TEST(CommandManagerTest, MenuAndToolBarComeFromTheTables)
{
    EnsureQtApp();
    CommandManager commands;
    QMenuBar bar;
    QToolBar toolBar;
    commands.BuildMenuBar(&bar, ResMenu{128, kMenu});
    // Two images of 32 by 32 side by side, one for each real button; the separator has none.
    QImage strip(64, 32, QImage::Format_RGB32);
    strip.fill(Qt::red);
    commands.BuildToolBar(&toolBar, ResToolBar{128, kButtons}, strip, 32);

    const QList<QAction*> popups = bar.actions();
    // Stops the test here if the count is wrong, before the list is indexed.
    ASSERT_EQ(popups.size(), 2);
    EXPECT_EQ(popups[0]->text(), "&File");
    const QList<QAction*> file = popups[0]->menu()->actions();
    ASSERT_EQ(file.size(), 3);
    // Compares pointers: the menu must hold the manager's own action, since a copy would miss
    // later changes of state.
    EXPECT_EQ(file[0], commands.Action(100));
    EXPECT_EQ(file[0]->text(), "&Open...\tCtrl+O");
    EXPECT_TRUE(file[1]->isSeparator());
    EXPECT_EQ(file[2], commands.Action(101));

    const QList<QAction*> buttons = toolBar.actions();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0], commands.Action(100)) << "the toolbar shares the menu's action";
    EXPECT_TRUE(buttons[1]->isSeparator());
    EXPECT_FALSE(buttons[2]->icon().isNull());
}

TEST(CommandManagerTest, AcceleratorKeys)
{
    // With FVIRTKEY the key is a virtual key code, which for letters and digits equals the ASCII
    // code of the capital or digit.
    EXPECT_EQ(CommandManager::QtKeyOf(ResAccel{FVIRTKEY | FCONTROL, 'S', 1}), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(CommandManager::QtKeyOf(ResAccel{FVIRTKEY, VK_SPACE, 1}), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(CommandManager::QtKeyOf(ResAccel{FVIRTKEY | FSHIFT | FALT, '5', 1}),
              QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_5));
}

}  // namespace
