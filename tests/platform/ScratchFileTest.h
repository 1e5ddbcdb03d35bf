#pragma once
// Fixture base for tests of one file on disk: a fresh folder of the running
// test's own (so parallel test processes never share one), removed afterwards,
// and whole-file reads and writes of the file for checking its bytes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/CString.h"

class ScratchFileTest : public ::testing::Test {
protected:
    explicit ScratchFileTest(const char* fileName)
        : m_dir(std::filesystem::temp_directory_path() / ("kolm-" + Suffix())), m_filePath(m_dir / fileName),
          m_path(CString::FromUtf8(m_filePath.string()))
    {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    ~ScratchFileTest() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    void Put(const std::string& bytes) const { std::ofstream(m_filePath, std::ios::binary) << bytes; }
    std::string Bytes() const
    {
        std::ifstream in(m_filePath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    const std::filesystem::path m_dir;
    const std::filesystem::path m_filePath;
    const CString m_path;

private:
    static std::string Suffix()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(test->test_suite_name()) + "-" + std::to_string(::getpid()) + "-" + test->name();
    }
};
