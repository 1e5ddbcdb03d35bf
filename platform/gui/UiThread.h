#pragma once
// Hands work to the user-interface thread, in place of sending and posting window
// messages across threads. Capture values, never pointers into the caller's stack
// for posted work.
#include <functional>

// True on the thread that runs the application's event loop (or when there is no application).
bool IsUiThread();

// Runs fn on the UI thread and waits for it; runs it directly when called there.
// The UI thread must not block waiting for the caller (it processes events while it waits).
void RunOnUiThread(std::function<void()> fn);

// Queues fn to run on the UI thread and returns at once.
void PostToUiThread(std::function<void()> fn);
