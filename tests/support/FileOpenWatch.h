#pragma once
// Which files of a folder are opened, by this process or any other, while the
// watch lasts (inotify's IN_OPEN): a check that code leaves certain files
// unopened, which no result of the code itself could show.

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

class FileOpenWatch {
public:
    explicit FileOpenWatch(const std::filesystem::path& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd < 0 || inotify_add_watch(m_fd, folder.c_str(), IN_OPEN) < 0)
            throw std::runtime_error("cannot watch " + folder.string());
    }
    ~FileOpenWatch() { ::close(m_fd); }
    FileOpenWatch(const FileOpenWatch&) = delete;
    FileOpenWatch& operator=(const FileOpenWatch&) = delete;

    // The names of the files opened since the watch began; the folder's own
    // openings (a listing) are not among them.
    std::set<std::string> Opened()
    {
        alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0)
                    m_opened.insert(event->name);
                p += sizeof(inotify_event) + event->len;
            }
        return m_opened;
    }

private:
    int m_fd;
    std::set<std::string> m_opened;
};
