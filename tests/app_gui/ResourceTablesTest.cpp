// The English library must hold every resource of the program's own tables under the same ids.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "AppTestSupport.h"
#include "platform/gui/ResourceModule.h"
#include "resources/ResourceIds.h"
#include "resources/zh/ChineseResources.h"

namespace {

// Strings and dialog texts are sets, so the order of the tables does not matter. The menu is a
// list, so the same entries in another order or at another depth compare unequal.
struct Ids {
    std::set<UINT> strings;
    std::vector<std::pair<int, UINT>> menu;
    std::set<std::pair<UINT, UINT>> dialogTexts;
};

Ids IdsOf(const ResourceTables& t)
{
    Ids ids;
    for (const ResString& s : t.strings)
        ids.strings.insert(s.id);
    for (const ResMenu& m : t.menus)
        for (const ResMenuEntry& e : m.entries)
            ids.menu.emplace_back(e.depth, e.id);
    for (const ResDialogText& d : t.dialogTexts)
        ids.dialogTexts.emplace(d.dialog, d.control);
    return ids;
}

TEST(ResourceTablesTest, EnglishLibraryMatchesTheProgramsIds)
{
    SetProgramResources(ChineseResourceTables());
    // Loading the library changes what CurrentResources() returns, while ProgramResources() still
    // gives the Chinese tables set above; that lets both be read side by side.
    ASSERT_TRUE(LoadResourceLibrary(CString::FromUtf8(KOLM_PROGRAM_DIR "/libVENKEng.so")));
    const Ids chinese = IdsOf(ProgramResources());
    const Ids english = IdsOf(CurrentResources());
    EXPECT_EQ(chinese.strings, english.strings);
    EXPECT_EQ(chinese.menu, english.menu) << "same items in the same places";
    EXPECT_EQ(chinese.dialogTexts, english.dialogTexts);
    EXPECT_EQ(LoadResString(IDS_IDLE_MESSAGE), CString(u"Ready"));
    EXPECT_EQ(LoadDialogText(IDD_ABOUTBOX, IDC_ABOUT_VERSION), CString(u"Version: 1.60.0"));
    // The two tables differ in this text, 1.60.0 in the library and 1.60.1 in the program, so the
    // same lookup shows which of them is in use.
    UseProgramResources();
    EXPECT_EQ(LoadDialogText(IDD_ABOUTBOX, IDC_ABOUT_VERSION), CString(u"Version: 1.60.1"));
    EXPECT_FALSE(LoadResourceLibrary(u"/nonexistent/libVENKEng.so"));
}

}  // namespace
