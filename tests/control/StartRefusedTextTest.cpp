// The box of a refused start says what the start had done before the cause
// met it: a set kept aside is named (and what took the working file's place
// only once something did), and "nothing has been changed" only when nothing was.

#include <gtest/gtest.h>

#include "control/StartBoxTexts.h"
#include "platform/Language.h"

namespace {

TEST(StartRefusedTextTest, NamesTheSetKeptBeforeTheRefusalAndSaysNothingChangedOnlyWhenNothingWas)
{
    const int english = g_english.exchange(1);
    using Kind = WorkingDatabaseDamage::Kind;
    const CString set(u"/home/p/profiles/KOLM_tmp_unreadable_20261216100007.db");
    const struct {
        const char* name;
        std::vector<WorkingDatabaseDamage> kept;
        bool namesTheSet;
        bool saysPlaced;
    } cases[] = {
        {"nothing kept", {}, false, false},
        {"kept, its place not taken yet", {{Kind::LogNotOwn, set, true, false, true, false, false}}, true, false},
        {"kept, its place taken", {{Kind::LogInPart, set, true, false, true, true, true}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartResult refused;
        refused.refused = RefusalCause::NoRoom;
        refused.kept = c.kept;
        const std::string text = StartRefusedText(refused).ToUtf8();
        EXPECT_EQ(c.namesTheSet, text.find("\"profiles/KOLM_tmp_unreadable_20261216100007.db\"") != std::string::npos)
            << text;
        EXPECT_EQ(c.saysPlaced, text.find("put what SQLite proves of them in its place") != std::string::npos) << text;
        EXPECT_EQ(!c.namesTheSet, text.find("Nothing has been changed.") != std::string::npos) << text;
    }
    g_english = english;
}

}  // namespace
