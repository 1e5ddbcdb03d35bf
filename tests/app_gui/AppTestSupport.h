#pragma once
// Shared set-up of the program tests: one QApplication (offscreen) and a
// temporary program folder named by KOLM_HOME.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/platform_gui/QtTestApp.h"

// A fresh folder used as the program folder for one test; KOLM_HOME points to it
// until the object is destroyed.
class ProgramFolder {
public:
    // withFiles: copy these files of the build's program folder into it.
    explicit ProgramFolder(std::initializer_list<const char*> withFiles)
    {
        m_path = std::filesystem::temp_directory_path() /
                 ("kolm_app_gui_" + std::to_string(::getpid()) + "_" + std::to_string(s_counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
        for (const char* file : withFiles)
            std::filesystem::copy_file(std::filesystem::path(KOLM_PROGRAM_DIR) / file, m_path / file);
        ::setenv("KOLM_HOME", m_path.c_str(), 1);
    }
    ~ProgramFolder()
    {
        ::unsetenv("KOLM_HOME");
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    static inline int s_counter = 0;
    std::filesystem::path m_path;
};
