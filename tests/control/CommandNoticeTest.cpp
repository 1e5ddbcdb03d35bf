// The user interface hears of every change of what the commands may do, so
// that it shows them as they are at once: a test begun by a command or by
// the instrument's key, its reading, its end or stop.

#include "tests/control/TestControlFixture.h"

namespace {

struct Notice {
    bool canStart;
    bool canStop;
    bool testRunning;
};

class CommandNotice : public TestControlEndToEnd {
protected:
    CommandNotice()
    {
        ui.onUpdateCommands = [this] {
            std::lock_guard lock(m_mutex);
            m_notices.push_back({control->CanStartTest(), control->CanStopTest(), control->TestRunning()});
        };
    }
    ~CommandNotice() override { control->Shutdown(); }

    std::vector<Notice> NoticesFrom(size_t from)
    {
        std::lock_guard lock(m_mutex);
        return std::vector<Notice>(m_notices.begin() + static_cast<long>(std::min(from, m_notices.size())),
                                   m_notices.end());
    }
    size_t Count()
    {
        std::lock_guard lock(m_mutex);
        return m_notices.size();
    }
    // Back to listening, and a notice came that shows the commands as they
    // are now (it may come a moment after the state it tells of).
    void ExpectSettledAndTold(size_t from)
    {
        const auto until = std::chrono::steady_clock::now() + kWait;
        auto told = [&] {
            const std::vector<Notice> notices = NoticesFrom(from);
            return control->ListenerRunning() && !control->Busy() && !notices.empty() && notices.back().canStart &&
                   !notices.back().canStop;
        };
        while (!told() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(told()) << "the last notice does not show the commands as they are";
        // While the test ran, the commands were told they were off and Stop on.
        const std::vector<Notice> notices = NoticesFrom(from);
        EXPECT_TRUE(
            std::any_of(notices.begin(), notices.end(), [](const Notice& n) { return !n.canStart && n.canStop; }));
    }

    std::mutex m_mutex;
    std::vector<Notice> m_notices;
};

TEST_F(CommandNotice, EveryTestTellsTheCommandsWhenTheyChange)
{
    Connect();
    size_t from = Count();
    RunToListening([&] { control->OnSingleTest(); });
    ExpectSettledAndTold(from);
    // A single test's commands come back with its reading, before its thread has ended.
    const std::vector<Notice> single = NoticesFrom(from);
    EXPECT_TRUE(std::any_of(single.begin(), single.end(), [](const Notice& n) { return n.canStart && n.testRunning; }));

    from = Count();
    const size_t shown = ui.StatusCount();
    sim.Configure([](SimInstrument& s) { s.trigger = 1; });
    ASSERT_TRUE(ui.WaitForStatus("Testing", shown));
    ASSERT_TRUE(ui.WaitForStatus("Listening", shown + 1));
    ExpectSettledAndTold(from);

    from = Count();
    control->OnContinuousTest();
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return !u.appended.empty(); }));
    control->OnStopTest();
    ExpectSettledAndTold(from);
}

}  // namespace
