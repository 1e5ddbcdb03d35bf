/*
 * Checks that Sleep and the tick counter agree in milliseconds, and that a second thread reports a
 * non-zero id unlike the caller's.
 */
#include <gtest/gtest.h>

#include <thread>

#include "WinTypes.h"

TEST(WinTypesTest, SleepAndTickCountAgree)
{
    const DWORD start = GetTickCount();
    Sleep(30);
    // Unsigned subtraction stays right even if the counter wraps between the two readings.
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(WinTypesTest, ThreadIdsDiffer)
{
    DWORD other = 0;
    std::thread([&other] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, GetCurrentThreadId());
}
