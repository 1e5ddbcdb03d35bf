/*
 * Checks the exact text WriteLog leaves in log.log: the layout of a line at each level, the level
 * below which nothing is written, long and Chinese messages, and two threads logging at once. The
 * fixture points KOLM_HOME at its scratch folder, so the log lands there, and gives SetLogClock a
 * fixed time and id, so whole lines can be compared. The thread test drops that fixed clock and
 * matches its lines against a pattern instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Log.h"
#include "ScratchFileTest.h"

namespace {

class LogTest : public ScratchFileTest {
protected:
    LogTest() : ScratchFileTest("log.log") {}

    void SetUp() override
    {
        setenv("KOLM_HOME", m_dir.c_str(), 1);
        SetLogClock(
            [] {
                std::tm t{};
                // tm_year counts from 1900 and tm_mon from 0, so these fields give 2024-03-03, not
                // February.
                t.tm_year = 2024 - 1900;
                t.tm_mon = 2;
                t.tm_mday = 3;
                t.tm_hour = 9;
                t.tm_min = 5;
                t.tm_sec = 1;
                return t;
            },
            [] { return DWORD(4712); });
    }
    void TearDown() override
    {
        SetLogClock({}, {});
        unsetenv("KOLM_HOME");
    }
};

}  // namespace

TEST_F(LogTest, LineFormatPerLevel)
{
    WriteLog(3, u"index is zero!");
    WriteLog(1, u"%s %d", u"opened", 2);
    WriteLog(2, u"w");
    // Level 4 has no word of its own: the id follows the tab directly.
    WriteLog(4, u"no level");
    EXPECT_EQ(Bytes(), "2024-03-03 09:05:01\tERROR 4712  index is zero!\r\n"
                       "2024-03-03 09:05:01\tINFO 4712  opened 2\r\n"
                       "2024-03-03 09:05:01\tWARN 4712  w\r\n"
                       "2024-03-03 09:05:01\t4712  no level\r\n");
}

TEST_F(LogTest, LevelBelowOneWritesNothing)
{
    WriteLog(0, u"zero");
    WriteLog(-2, u"negative");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "log.log"));
}

TEST_F(LogTest, LongAndChineseMessagesAreWrittenInFull)
{
    const CString longText(u'x', 5000);
    WriteLog(3, u"%s", longText);
    WriteLog(3, u"数据库 %s", u"错误");
    const std::string prefix = "2024-03-03 09:05:01\tERROR 4712  ";
    // The file is GBK, two bytes for each Chinese character: 数 becomes CA FD.
    EXPECT_EQ(Bytes(),
              prefix + std::string(5000, 'x') + "\r\n" + prefix + "\xCA\xFD\xBE\xDD\xBF\xE2 \xB4\xED\xCE\xF3\r\n");
}

TEST_F(LogTest, ThreadsLoseAndInterleaveNoLine)
{
    // With the fixed clock both threads would log 4712 and the last check would fail.
    SetLogClock({}, {});
    constexpr int kLines = 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                WriteLog(3, u"thread %d line %d", t, i);
        });
    for (std::thread& t : threads)
        t.join();

    // The pattern ends in \r because getline takes off only the \n.
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\tERROR (\d+)  thread (\d) line (\d+)\r)");
    std::istringstream in(Bytes());
    std::map<int, int> next;  // thread -> next expected line number
    std::map<int, std::string> ids;
    int count = 0;
    for (std::string text; std::getline(in, text); ++count) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        const int t = std::stoi(m[2]);
        // A new entry in next starts at 0, so a lost, repeated or reordered line of one thread
        // fails here; how the two threads mix is left open.
        EXPECT_EQ(std::stoi(m[3]), next[t]++);
        if (ids[t].empty())
            ids[t] = m[1];
        EXPECT_EQ(ids[t], m[1].str());
    }
    EXPECT_EQ(count, 2 * kLines);
    EXPECT_NE(ids[0], ids[1]);
}
