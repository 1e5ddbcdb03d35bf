// Layout files: the exact bytes of the default arrangement, the shipped file,
// hidden panes, and damaged or inconsistent files.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include <QWidget>

#include "PaneTestSupport.h"
#include "panes/PaneLayout.h"
#include "platform/gui/ControlIds.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the value low byte first: 2027 is 0x7EB and becomes EB 07 00 00. The cast to unsigned
// keeps the shifts well defined for negative values.
void Int32(Bytes& b, int v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back((unsigned(v) >> (8 * i)) & 0xFF);
}

// The default arrangement written field by field: three panes with one child
// each (split flags 1, 0, 1), the tab group of the nine panes (active tab 0),
// then each pane's one share of 1.0 after its child.
Bytes DefaultLayoutBytes()
{
    // 1.0 as an eight-byte IEEE double, low byte first.
    const Bytes oneShare = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
    // A node with children has a split flag after its count; a tab group has its tab count there
    // instead. These fields take 3 * 5 + 3 * 4 = 27 bytes, so the pane ids start at offset 27.
    Bytes b = {0x01, 0x00, 0x00, 0x00, 0x01,  // root: childCount 1, splitFlag 1
               0x01, 0x00, 0x00, 0x00, 0x00,  // childCount 1, splitFlag 0
               0x01, 0x00, 0x00, 0x00, 0x01,  // childCount 1, splitFlag 1
               0x00, 0x00, 0x00, 0x00,        // childCount 0: a tab group
               0x09, 0x00, 0x00, 0x00,        // tabCount 9
               0x00, 0x00, 0x00, 0x00};       // activeTab 0
    // The ids 2025 … 2033 in tab order.
    for (unsigned id : {0x7E9u, 0x7EAu, 0x7EBu, 0x7ECu, 0x7EDu, 0x7EEu, 0x7EFu, 0x7F0u, 0x7F1u})
        Int32(b, int(id));
    // Shares follow the children they belong to, so the three nested nodes put theirs together at
    // the end. The whole file is 27 + 36 + 24 = 87 bytes.
    for (int i = 0; i < 3; ++i)
        b.insert(b.end(), oneShare.begin(), oneShare.end());
    return b;
}

// Nine pane windows with the control ids 2025 … 2033, and the trend pane 2034 that is never created.
class LayoutFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made.
        EnsureQtApp();
        ctrl = std::make_unique<MultiPaneCtrl>();
        // captions and images are parallel: entry i of both belongs to the pane with control id
        // 2025 + i.
        const char16_t* captions[] = {u"Parameter", u"Spectrogram", u"Data List", u"CIE",    u"CRI",
                                      u"CHROMA",    u"TM30",        u"SDCM",      u"Flicker"};
        const int images[] = {8, 9, 7, 11, 12, 13, 11, 10, 4};
        for (int i = 0; i < 9; ++i) {
            windows.push_back(std::make_unique<QWidget>());
            SetControlId(windows.back().get(), UINT(2025 + i));
            // The tab holds a plain pointer while windows keeps ownership. The widgets live on the
            // heap, so these pointers stay valid as the vector grows.
            tabs.push_back(PaneTab{windows.back().get(), CString(captions[i]), images[i]});
        }
    }
    void TearDown() override
    {
        // The control goes first, while the windows its tabs point to still exist. It does not
        // delete them, so clear() destroys each one once.
        ctrl.reset();
        windows.clear();
    }

    // Converts to int so that the tests can compare with plain lists of numbers.
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (UINT id : ctrl->TabControlIds())
            ids.push_back(int(id));
        return ids;
    }

    // Declared first and therefore destroyed last, after the control and the windows.
    TempProgramFolder folder;
    std::vector<std::unique_ptr<QWidget>> windows;
    std::vector<PaneTab> tabs;
    std::unique_ptr<MultiPaneCtrl> ctrl;
};

TEST(PaneLayoutPathTest, KitPrefixIsDroppedAndTheNameGetsItsExtension)
{
    TempProgramFolder folder;
    EXPECT_EQ(PaneLayoutPath(u"MultiPaneCtrl_VENK"), CString(folder.File("VENK.layout")));
    EXPECT_EQ(PaneLayoutPath(u"Default"), CString(folder.File("Default.layout")));
}

TEST_F(LayoutFixture, DefaultArrangementIsSavedAsTheDocumentedBytes)
{
    BuildDefaultPaneLayout(*ctrl, tabs);
    ASSERT_TRUE(SavePaneLayout(ctrl.get()));
    // SavePaneLayout takes no name: it writes VENK.layout, the file that loading finds under
    // MultiPaneCtrl_VENK.
    EXPECT_EQ(folder.Read("VENK.layout"), DefaultLayoutBytes());
}

TEST_F(LayoutFixture, ShippedDefaultLayoutHoldsTheDefaultArrangement)
{
    std::ifstream in(std::string(KOLM_SOURCE_DIR) + "/data/Default.layout", std::ios::binary);
    const Bytes shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be opened reads as no bytes and fails here too.
    EXPECT_EQ(shipped, DefaultLayoutBytes());

    // Puts the shipped bytes in the program folder, where they are used ahead of the copy beside
    // the executable.
    folder.Write("Default.layout", shipped);
    ASSERT_TRUE(RestoreDefaultLayout(ctrl.get(), tabs));
    EXPECT_EQ(Ids(), (std::vector<int>{2025, 2026, 2027, 2028, 2029, 2030, 2031, 2032, 2033}));
    const MultiPaneNode& root = ctrl->Root();
    ASSERT_EQ(root.ChildCount(), 1);
    EXPECT_EQ(root.splitFlag, 1);
    EXPECT_EQ(root.Child(0)->splitFlag, 0);
    ASSERT_EQ(root.Child(0)->Child(0)->ChildCount(), 1);
    const MultiPaneNode* group = root.Child(0)->Child(0)->Child(0);
    EXPECT_EQ(group->activeTab, 0);
    // The file stores ids alone; captions and images come back from the tabs passed in, matched by
    // id.
    EXPECT_EQ(group->tabs[2].caption, CString(u"Data List"));
    EXPECT_EQ(group->tabs[2].image, 7);
}

TEST_F(LayoutFixture, HiddenPaneIsOmittedAndStaysHiddenAfterLoading)
{
    BuildDefaultPaneLayout(*ctrl, tabs);
    int index = -1;
    MultiPaneNode* group = ctrl->FindTabGroup(2029, &index);
    ASSERT_NE(group, nullptr);
    ctrl->RemoveTab(group, index);
    ASSERT_TRUE(SavePaneLayout(ctrl.get()));

    Bytes expected = DefaultLayoutBytes();
    // Offset 19 is the low byte of the tab count, after three five-byte nodes and the group's
    // four-byte child count.
    expected[19] = 0x08;                                                           // tabCount 8
    // 2029 is the fifth id, so its four bytes are at offsets 43 … 46.
    expected.erase(expected.begin() + 27 + 4 * 4, expected.begin() + 27 + 5 * 4);  // no 2029
    EXPECT_EQ(folder.Read("VENK.layout"), expected);

    // Empties the control so that the ids found afterwards can only come from the file.
    ctrl->RemoveAll();
    ASSERT_TRUE(LoadPaneLayout(ctrl.get(), u"MultiPaneCtrl_VENK", tabs));
    EXPECT_EQ(Ids(), (std::vector<int>{2025, 2026, 2027, 2028, 2030, 2031, 2032, 2033}));
    EXPECT_TRUE(windows[4]->isHidden());
}

TEST_F(LayoutFixture, SplitGroupsAndActiveTabsSurviveSaveAndLoad)
{
    MultiPaneNode& root = ctrl->Root();
    root.splitFlag = 1;
    MultiPaneNode* left = root.AddChild();
    MultiPaneNode* right = root.AddChild();
    left->share = 0.25;
    right->share = 0.75;
    for (int i = 0; i < 4; ++i)
        left->AddTab(tabs[std::size_t(i)]);
    right->AddTab(tabs[8]);
    // A tab other than the first, so that a lost active tab would show as 0 after loading.
    left->activeTab = 2;
    ctrl->Update();
    ASSERT_TRUE(SavePaneLayout(ctrl.get()));

    // A second control has no state from the first. Being local, it is destroyed before TearDown
    // deletes the windows its tabs use.
    MultiPaneCtrl other;
    ASSERT_TRUE(LoadPaneLayout(&other, u"MultiPaneCtrl_VENK", tabs));
    ASSERT_EQ(other.Root().ChildCount(), 2);
    EXPECT_EQ(other.Root().splitFlag, 1);
    EXPECT_DOUBLE_EQ(other.Root().Child(0)->share, 0.25);
    EXPECT_DOUBLE_EQ(other.Root().Child(1)->share, 0.75);
    EXPECT_EQ(other.Root().Child(0)->activeTab, 2);
    EXPECT_EQ(other.Root().Child(1)->TabCount(), 1);
    EXPECT_EQ(other.TabControlIds(), (std::vector<UINT>{2025, 2026, 2027, 2028, 2033}));
}

TEST_F(LayoutFixture, MissingFileLeavesTheControlAsItIs)
{
    BuildDefaultPaneLayout(*ctrl, tabs);
    // A file that is absent fails without touching the panes, unlike a damaged one, which empties
    // the control.
    EXPECT_FALSE(LoadPaneLayout(ctrl.get(), u"MultiPaneCtrl_VENK", tabs));
    EXPECT_EQ(Ids().size(), 9u);
}

// The default arrangement ships with the program: a program folder holding
// only data files takes the one beside the executable.
TEST_F(LayoutFixture, DefaultLayoutFallsBackToTheOneBesideTheProgram)
{
    ASSERT_TRUE(RestoreDefaultLayout(ctrl.get(), tabs));
    EXPECT_EQ(Ids(), (std::vector<int>{2025, 2026, 2027, 2028, 2029, 2030, 2031, 2032, 2033}));
}

// Every damaged or inconsistent file fails and leaves the control without panes.
TEST_F(LayoutFixture, DamagedFilesFailAndEmptyTheControl)
{
    // Builds the bytes of one tab group: child count 0, the tab count, the active tab and the ids.
    auto group = [](std::initializer_list<int> ids, int active = 0) {
        Bytes b;
        Int32(b, 0);
        Int32(b, int(ids.size()));
        // The active tab is stored only when there are at least two tabs to choose from.
        if (ids.size() > 1)
            Int32(b, active);
        for (int id : ids)
            Int32(b, id);
        return b;
    };
    // Forty nested nodes of one child each, ending in a group without tabs: its eight zero bytes
    // are a child count and a tab count.
    Bytes deep;
    for (int i = 0; i < 40; ++i) {
        Int32(deep, 1);
        deep.push_back(0);
    }
    deep.insert(deep.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    Bytes nanShare = {0x01, 0x00, 0x00, 0x00, 0x01};
    const Bytes leaf = group({2025});
    nanShare.insert(nanShare.end(), leaf.begin(), leaf.end());
    // These bytes are a quiet NaN, placed where the root's single child has its share.
    nanShare.insert(nanShare.end(), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x7F});
    // 214748.37: the share times the splitter scale no longer fits an int.
    Bytes hugeShare = {0x01, 0x00, 0x00, 0x00, 0x01};
    hugeShare.insert(hugeShare.end(), leaf.begin(), leaf.end());
    hugeShare.insert(hugeShare.end(), {0x5C, 0x8F, 0xC2, 0xF5, 0xE2, 0x36, 0x0A, 0x41});
    Bytes shortFile = DefaultLayoutBytes();
    // Cuts into the last share, so everything before it still reads correctly and the failure
    // comes at the very end.
    shortFile.resize(shortFile.size() - 3);

    // The huge tab count is 0x40000000; at four bytes an id that makes 2^32 bytes, which a 32-bit
    // size would wrap to 0. The huge child count is 268435455.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"the never-created trend pane 2034", group({2025, 2034})},
        {"one pane twice", group({2025, 2026, 2025})},
        {"a negative tab count", Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"a huge tab count", Bytes{0, 0, 0, 0, 0x00, 0x00, 0x00, 0x40}},
        {"a huge child count", Bytes{0xFF, 0xFF, 0xFF, 0x0F, 0x01}},
        {"a tree deeper than any arrangement", deep},
        {"a share that is not a number", nanShare},
        {"a share too large for the splitter", hugeShare},
        {"a truncated file", shortFile},
        {"an empty file", Bytes{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fills the control again for each case, so its being empty afterwards is the work of the
        // failed load.
        BuildDefaultPaneLayout(*ctrl, tabs);
        folder.Write("VENK.layout", c.bytes);
        EXPECT_FALSE(LoadPaneLayout(ctrl.get(), u"MultiPaneCtrl_VENK", tabs));
        EXPECT_TRUE(Ids().empty());
        EXPECT_FALSE(ctrl->Root().HasChildren());
    }
}

TEST_F(LayoutFixture, GroupsThatReceiveNoTabAreRemovedAfterLoading)
{
    // Root split into an empty group and a split whose only child is empty, then a group with 2027.
    Bytes b = {0x03, 0x00, 0x00, 0x00, 0x01};
    // The first child: no children and no tabs.
    Int32(b, 0);
    Int32(b, 0);
    // The second child: a split with flag 0 around an empty group, followed by that group's share
    // of 1.0.
    Int32(b, 1);
    b.push_back(0);
    Int32(b, 0);
    Int32(b, 0);
    b.insert(b.end(), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    // The third child: a group with one tab, hence no active tab field.
    Int32(b, 0);
    Int32(b, 1);
    Int32(b, 2027);
    // The root's three shares, 0.25 each. They add up to 0.75, and the file still loads.
    for (int i = 0; i < 3; ++i)
        b.insert(b.end(), {0, 0, 0, 0, 0, 0, 0xD0, 0x3F});
    folder.Write("VENK.layout", b);
    ASSERT_TRUE(LoadPaneLayout(ctrl.get(), u"MultiPaneCtrl_VENK", tabs));
    // The second child goes as well: once its empty group is removed it has nothing left to hold.
    ASSERT_EQ(ctrl->Root().ChildCount(), 1);
    EXPECT_EQ(ctrl->Root().Child(0)->FindTab(2027), 0);
}

TEST_F(LayoutFixture, SaveWithoutControlOrWritableFolderFails)
{
    EXPECT_FALSE(SavePaneLayout(nullptr));
    // The last argument lets setenv replace a value already set. The layout path now leads to a
    // folder that does not exist, so the file cannot be created.
    setenv("KOLM_HOME", "/nonexistent-kolm-folder/", 1);
    BuildDefaultPaneLayout(*ctrl, tabs);
    EXPECT_FALSE(SavePaneLayout(ctrl.get()));
}

}  // namespace
