#pragma once
// Shared set-up of the program tests: one QApplication (offscreen) and a
// temporary program folder named by KOLM_HOME.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QString>

#include "tests/platform_gui/QtTestApp.h"

// The files the program ships beside itself.
inline const std::initializer_list<const char*> kShippedFiles = {"XYZ1NM.STD", "V2.STD", "libVENKEng.so"};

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

// Runs a shell command to its end: what it wrote to its output, and its exit
// code (-1 when it could not start or did not exit).
struct CommandRun {
    std::string output;
    int exitCode = -1;
};
inline CommandRun RunCommand(const std::string& command)
{
    CommandRun run;
    FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;)
        run.output.append(buffer, n);
    const int status = ::pclose(child);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The text of a PDF file as pdftotext reads it; empty where pdftotext is not
// installed.
inline std::string PdfText(const QString& pdf)
{
#ifdef KOLM_PDFTOTEXT
    return RunCommand(std::string(KOLM_PDFTOTEXT) + " '" + pdf.toStdString() + "' -").output;
#else
    (void)pdf;
    return {};
#endif
}
