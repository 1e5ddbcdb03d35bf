// What the benchmarks of the whole program share: the shipped files it needs
// at start-up and a main that runs the benchmarks under an offscreen Qt, or
// under the platform QT_QPA_PLATFORM names (xcb under Xvfb draws as on screen).
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include <QApplication>

// The files the program needs at start-up, from the build's program folder.
inline void CopyShippedFiles(const std::filesystem::path& to)
{
    for (const char* file : {"XYZ1NM.STD", "V2.STD", "libVENKEng.so"})
        std::filesystem::copy_file(std::filesystem::path(KOLM_PROGRAM_DIR) / file, to / file);
}

inline int RunOffscreenBenchmarks(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
