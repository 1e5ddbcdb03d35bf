#pragma once
// Hands work to the user-interface thread, in place of sending and posting window
// messages across threads. Capture values, never pointers into the caller's stack
// for posted work.
#include <functional>

class QObject;

// True on the thread that runs the application's event loop (or when there is no application).
bool IsUiThread();

// Runs fn on the UI thread and waits for it; runs it directly when called there.
// The UI thread must not block waiting for the caller (it processes events while it waits).
void RunOnUiThread(std::function<void()> fn);

// Queues fn to run on the UI thread and returns at once.
void PostToUiThread(std::function<void()> fn);

// For what a worker shows and need not wait for (a status text, a progress
// step): runs fn directly on the UI thread; from another thread queues it and
// returns at once. Queued work is dropped when `context` (a UI-thread object)
// goes first. Work queued by one thread keeps its order, also with that
// thread's RunOnUiThread calls.
void ShowOnUiThread(QObject* context, std::function<void()> fn);
