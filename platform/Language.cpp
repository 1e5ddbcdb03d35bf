/*
 * Defines the language flag shared by all threads, 0 until something stores to it.
 */
#include "Language.h"

std::atomic<int> g_english{0};
