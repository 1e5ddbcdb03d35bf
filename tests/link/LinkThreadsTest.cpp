// One link shared by several threads: commands run one at a time, each with its
// own whole exchange, and the accessors answer while a command runs.

#include "tests/link/LinkFixture.h"

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class LinkThreads : public LinkFixture {};

TEST_F(LinkThreads, CommandsFromSeveralThreadsNeverInterleave)
{
    sim.Configure([](SimInstrument& s) {
        s.integrationUs = 250000;
        s.autoIntegration = 1;
    });
    constexpr int kRounds = 15;
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            float ms = 0;
            int autoFlag = 0;
            if (link.ReadIntegrationTime(ms, autoFlag) != 0 || ms != 250.0f || autoFlag != 1)
                ++failures;
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            std::array<BYTE, CMeterLink::kSysDataBytes> block{};
            if (link.ReadSysData(block) != 0 || block[20] != 0xBE)
                ++failures;
        }
    });
    // The accessors do not wait for the exchanges.
    threads.emplace_back([&] {
        while (!done) {
            if (link.PortName() != CString::FromUtf8(sim.Path()) || link.Framed() != 0 || link.PortCount() != 0)
                ++failures;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    threads[0].join();
    threads[1].join();
    done = true;
    threads[2].join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(sim.Requests().size(), 2u * kRounds);
}

}  // namespace
