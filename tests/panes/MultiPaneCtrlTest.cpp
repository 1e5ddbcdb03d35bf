// The pane control: close buttons reach the owner, and hiding the last tab of a
// group removes the group and every parent left empty, never the root.
#include <gtest/gtest.h>

#include <memory>

#include <QTabWidget>

#include "PaneTestSupport.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/MultiPaneCtrl.h"

namespace {

class PaneCtrlFixture : public ::testing::Test, public MultiPaneCtrlNotify {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ctrl = std::make_unique<MultiPaneCtrl>();
        for (int i = 0; i < 4; ++i) {
            windows.push_back(std::make_unique<QWidget>());
            SetControlId(windows.back().get(), UINT(2025 + i));
            tabs.push_back(PaneTab{windows.back().get(), CString(u"Pane"), -1});
        }
    }
    void TearDown() override
    {
        ctrl.reset();
        windows.clear();
    }

    // Hides the closed tab the way the view does: remove it, then drop the group if it is left empty.
    void OnTabCloseButtonClicked(MultiPaneCtrl* control, MultiPaneNode* group) override
    {
        closedIds.push_back(int(GetControlId(group->tabs[std::size_t(group->activeTab)].window)));
        control->RemoveTab(group, group->activeTab);
        if (group->TabCount() == 0)
            control->RemoveEmptyPaneGroups(group);
    }

    std::unique_ptr<MultiPaneCtrl> ctrl;
    std::vector<std::unique_ptr<QWidget>> windows;
    std::vector<PaneTab> tabs;
    std::vector<int> closedIds;
};

TEST_F(PaneCtrlFixture, CloseButtonReportsTheGroupWithTheClosedTabActive)
{
    MultiPaneNode& root = ctrl->Root();
    for (const PaneTab& tab : tabs)
        root.AddTab(tab);
    ctrl->SetNotify(this);
    ctrl->Update();
    ctrl->show();

    QTabWidget* strip = ctrl->TabWidgetOf(&root);
    ASSERT_NE(strip, nullptr);
    emit strip->tabCloseRequested(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(closedIds, std::vector<int>{2027});
    EXPECT_EQ(ctrl->TabControlIds(), (std::vector<UINT>{2025, 2026, 2028}));
    EXPECT_TRUE(windows[2]->isHidden());

    // The strip shown now is a new one; closing through it works the same way.
    emit ctrl->TabWidgetOf(&root)->tabCloseRequested(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(closedIds, (std::vector<int>{2027, 2025}));
}

TEST_F(PaneCtrlFixture, EmptiedGroupsAndParentsGoButTheRootStays)
{
    // root: [A: 2025] [B: [C: 2026]]
    MultiPaneNode& root = ctrl->Root();
    root.splitFlag = 1;
    MultiPaneNode* a = root.AddChild();
    MultiPaneNode* c = root.AddChild()->AddChild();
    a->AddTab(tabs[0]);
    c->AddTab(tabs[1]);
    ctrl->SetNotify(this);
    ctrl->Update();

    emit ctrl->TabWidgetOf(c)->tabCloseRequested(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(root.ChildCount(), 1);
    EXPECT_EQ(root.Child(0), a);

    emit ctrl->TabWidgetOf(a)->tabCloseRequested(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(root.HasChildren());
    EXPECT_TRUE(ctrl->TabControlIds().empty());

    // A pane shown again goes to the first tab group, which is now the root.
    ASSERT_EQ(ctrl->FirstTabGroup(), &root);
    ctrl->AddTab(ctrl->FirstTabGroup(), tabs[0]);
    EXPECT_EQ(ctrl->TabControlIds(), std::vector<UINT>{2025});
    EXPECT_EQ(ctrl->TabWidgetOf(&root)->indexOf(windows[0].get()), 0);
}

TEST_F(PaneCtrlFixture, DestroyingTheControlLeavesThePaneWindowsToTheirOwner)
{
    ctrl->Root().AddTab(tabs[0]);
    ctrl->Update();
    ctrl->RemoveTab(&ctrl->Root(), 0);
    ctrl->Root().AddTab(tabs[1]);
    ctrl->Update();
    ctrl.reset();
    // Both windows still exist (the fixture deletes them; the leak and use-after-free checks watch).
    EXPECT_EQ(windows[0]->parentWidget(), nullptr);
    EXPECT_EQ(windows[1]->parentWidget(), nullptr);
}

}  // namespace
