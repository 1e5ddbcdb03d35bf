#pragma once
// A test peer's wait for a state another thread reaches.

#include <chrono>
#include <functional>
#include <thread>

// Looks at `condition` every 2 ms until it holds; false once `timeoutMs`
// passed without it.
inline bool PollUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
