#pragma once
// How a pane holds the document still while it reads the records it was given:
// the view passes a function that takes the document's lock. An empty function
// means the records change only on the UI thread. The lock is not recursive:
// never call a pane's refresh while holding it (the refresh runs on the UI
// thread, which takes it too), and never take it twice.
#include <functional>
#include <mutex>

using DocumentLock = std::function<std::unique_lock<std::mutex>()>;

inline std::unique_lock<std::mutex> LockDocument(const DocumentLock& lock)
{
    return lock ? lock() : std::unique_lock<std::mutex>();
}
