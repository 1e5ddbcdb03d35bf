#pragma once
// File calls that note what a power cut would keep of them. A change of a
// folder's names (a file made, renamed, linked, exchanged or removed; a folder made)
// is on the disk only once every folder it touches has been flushed after
// it: a rename between two folders needs both. A file's content is on the
// disk once the file was flushed, through any descriptor of it (SQLite writes
// a file the calls made, and the program flushes it when SQLite is done).
// After(n) replays the calls and tells, for
// a power cut after the first n steps, what each name changed by the calls
// then holds.

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/ReplaceFile.h"

class FolderFlushReplay {
public:
    // What a name holds after the power cut.
    struct Held {
        std::string file;    // "made N" for the Nth file made by the calls, "was <path>" for a file that was there
        bool whole = false;  // the content was flushed (a file that was there counts as whole)
        bool operator==(const Held&) const = default;
    };

    explicit FolderFlushReplay(const ReplaceFileCalls& real = SystemReplaceFileCalls()) : m_real(real)
    {
        calls = real;
        calls.createFile = [this](const std::string& path, mode_t mode) {
            const int fd = m_real.createFile(path, mode);
            if (fd >= 0) {
                const std::string file = "made " + std::to_string(++m_made);
                m_fileOf[Inode(fd)] = file;
                Change({FolderOfPath(path)}, {{path, file}});
            }
            return fd;
        };
        calls.syncFile = [this](int fd) {
            const bool synced = m_real.syncFile(fd);
            const auto made = m_fileOf.find(Inode(fd));
            if (synced && made != m_fileOf.end())
                m_events.push_back({Event::FileSync, {}, {}, made->second});
            return synced;
        };
        const auto move = [this](const std::string& from, const std::string& to) {
            Change({FolderOfPath(from), FolderOfPath(to)}, {{to, Live(from)}, {from, ""}});
        };
        calls.rename = [this, move](const std::string& from, const std::string& to) {
            if (!m_real.rename(from, to))
                return false;
            move(from, to);
            return true;
        };
        calls.renameNoReplace = [this, move](const std::string& from, const std::string& to) {
            if (!m_real.renameNoReplace(from, to))
                return false;
            move(from, to);
            return true;
        };
        calls.link = [this](const std::string& from, const std::string& to) {
            if (!m_real.link(from, to))
                return false;
            Change({FolderOfPath(to)}, {{to, Live(from)}});
            return true;
        };
        calls.exchange = [this](const std::string& one, const std::string& other) {
            if (!m_real.exchange(one, other))
                return false;
            Change({FolderOfPath(one), FolderOfPath(other)}, {{one, Live(other)}, {other, Live(one)}});
            return true;
        };
        calls.syncFolder = [this](const std::string& folder) {
            const bool synced = m_real.syncFolder(folder);
            if (synced)
                m_events.push_back({Event::FolderSync, {folder}, {}, {}});
            return synced;
        };
        calls.remove = [this](const std::string& path) {
            const int error = errno;
            m_real.remove(path);
            Change({FolderOfPath(path)}, {{path, ""}});
            errno = error;
        };
        calls.makeFolder = [this](const std::string& folder) {
            if (!m_real.makeFolder(folder))
                return false;
            Change({FolderOfPath(folder)}, {{folder, "folder"}});
            return true;
        };
    }
    FolderFlushReplay(const FolderFlushReplay&) = delete;
    FolderFlushReplay& operator=(const FolderFlushReplay&) = delete;

    // The steps noted so far: each call that changed a folder's names or
    // flushed a folder or a file made by the calls.
    int Steps() const { return int(m_events.size()); }

    // Every name changed in the first `steps` steps that a power cut then
    // keeps changed, with what it holds; an empty file: the name is gone.
    std::map<std::string, Held> After(int steps) const
    {
        std::map<std::string, Held> names;
        for (int i = 0; i < steps; ++i) {
            const Event& change = m_events[std::size_t(i)];
            if (change.kind != Event::Change || !Durable(i, steps))
                continue;
            for (const auto& [name, file] : change.names)
                names[name] = {file, false};
        }
        for (auto& [name, held] : names)
            held.whole = held.file.starts_with("was ") || Flushed(held.file, steps);
        return names;
    }

    ReplaceFileCalls calls;

private:
    struct Event {
        enum Kind { Change, FolderSync, FileSync } kind;
        std::vector<std::string> folders;                        // touched, or flushed
        std::vector<std::pair<std::string, std::string>> names;  // name and the file it holds now
        std::string file;                                        // flushed
    };

    // A file as the system tells it apart from others while it exists: a
    // later file may reuse the number, and is then noted anew when made.
    static std::pair<dev_t, ino_t> Inode(int fd)
    {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? std::pair(st.st_dev, st.st_ino) : std::pair<dev_t, ino_t>();
    }

    // The file the name holds now, calls so far applied.
    std::string Live(const std::string& name) const
    {
        for (auto event = m_events.rbegin(); event != m_events.rend(); ++event)
            for (const auto& [changed, file] : event->names)
                if (changed == name)
                    return file;
        return "was " + name;
    }

    void Change(std::vector<std::string> folders, std::vector<std::pair<std::string, std::string>> names)
    {
        m_events.push_back({Event::Change, std::move(folders), std::move(names), {}});
    }

    bool Durable(int change, int steps) const
    {
        for (const std::string& folder : m_events[std::size_t(change)].folders) {
            bool flushed = false;
            for (int i = change + 1; i < steps && !flushed; ++i)
                flushed = m_events[std::size_t(i)].kind == Event::FolderSync &&
                          m_events[std::size_t(i)].folders.front() == folder;
            if (!flushed)
                return false;
        }
        return true;
    }

    bool Flushed(const std::string& file, int steps) const
    {
        for (int i = 0; i < steps; ++i)
            if (m_events[std::size_t(i)].kind == Event::FileSync && m_events[std::size_t(i)].file == file)
                return true;
        return false;
    }

    const ReplaceFileCalls m_real;
    int m_made = 0;
    std::map<std::pair<dev_t, ino_t>, std::string> m_fileOf;
    std::vector<Event> m_events;
};
