#pragma once
// A temporary program folder for one test: KOLM_HOME points at it while the
// object lives, so the log, the settings and the profiles folder land there.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/CString.h"

class AppTestFolder {
public:
    AppTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kolm-app-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        const char* old = std::getenv("KOLM_HOME");
        m_hadHome = old != nullptr;
        if (m_hadHome)
            m_oldHome = old;
        setenv("KOLM_HOME", m_path.c_str(), 1);
    }
    ~AppTestFolder()
    {
        if (m_hadHome)
            setenv("KOLM_HOME", m_oldHome.c_str(), 1);
        else
            unsetenv("KOLM_HOME");
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    AppTestFolder(const AppTestFolder&) = delete;
    AppTestFolder& operator=(const AppTestFolder&) = delete;

    // Path of a file in the folder, as text for the code under test.
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    CString Path(const std::string& name) const { return CString(File(name)); }
    CString Folder() const { return CString(m_path.string() + "/"); }
    std::filesystem::path Root() const { return m_path; }
    // The names of every file in a folder of it (SQLite's side files too).
    std::set<std::string> NamesIn(const std::string& name) const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path / name))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::string Log() const
    {
        std::ifstream in(File("log.log"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool LogContains(const std::string& text) const { return Log().find(text) != std::string::npos; }

    void Write(const std::string& name, const std::string& content) const
    {
        std::ofstream(File(name), std::ios::binary) << content;
    }

private:
    std::filesystem::path m_path;
    bool m_hadHome = false;
    std::string m_oldHome;
};
