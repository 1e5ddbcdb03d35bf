#pragma once
#include <atomic>

// Interface language chosen at start-up: 0 Chinese, 1 English.
extern std::atomic<int> g_english;
