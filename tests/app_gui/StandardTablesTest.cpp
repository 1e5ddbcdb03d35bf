/*
 * Loads the standard tables from a temporary program folder into the global arrays and checks
 * single entries, first with the shipped files, then with small files written by the test. The
 * arrays belong to the process and keep their values between loads, which the second test uses by
 * setting an entry beforehand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/StandardTables.h"
#include "platform/ScriptedMessageBox.h"

namespace {

CString FolderOf(const ProgramFolder& folder) { return CString::FromUtf8(folder.Path().string() + "/"); }

// The shipped files are generated from the CIE tables; values from those tables.
TEST(StandardTablesTest, ShippedTablesLoadTheCieValues)
{
    // 401 wavelengths of three 4-byte floats: 401 * 3 * 4 = 4812. An index is the wavelength less
    // 380, so 555 nm is entry 175 and 780 nm entry 400.
    EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(KOLM_PROGRAM_DIR) / "XYZ1NM.STD"), 4812u);
    ProgramFolder folder({"XYZ1NM.STD", "V2.STD"});
    ScriptedMessageBox boxes;
    ASSERT_TRUE(LoadStandardTables({FolderOf(folder)}));
    EXPECT_FLOAT_EQ(g_stdX[0], 0.001368f);
    EXPECT_FLOAT_EQ(g_stdY[0], 0.000039f);
    EXPECT_FLOAT_EQ(g_stdZ[0], 0.006450001f);
    EXPECT_FLOAT_EQ(g_stdX[175], 0.5120501f);  // 555 nm
    EXPECT_FLOAT_EQ(g_stdY[175], 1.0f);
    EXPECT_FLOAT_EQ(g_stdX[400], 0.00004150994f);
    EXPECT_FLOAT_EQ(g_stdZ[400], 0.0f);
    EXPECT_FLOAT_EQ(g_stdV2[0], 0.000589f);
    EXPECT_FLOAT_EQ(g_stdV2[127], 1.0f);  // 507 nm
    EXPECT_FLOAT_EQ(g_stdV2[400], 0.000000139f);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST(StandardTablesTest, CountLineIsIgnoredAndShortFilesKeepTheRest)
{
    ProgramFolder folder({});
    {
        // Two records of x, y, z only.
        std::ofstream xyz(folder.Path() / "XYZ1NM.STD", std::ios::binary);
        const unsigned char bytes[] = {
            0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40,  // 1, 2, 3
            0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0xA0, 0x40, 0x00, 0x00, 0xC0, 0x40,  // 4, 5, 6
        };
        // Both streams close at the end of this block, which flushes them before the load reads
        // the files.
        xyz.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        std::ofstream v2(folder.Path() / "V2.STD", std::ios::binary);
        v2 << "NUM:3\r\n";
        for (int i = 0; i < 401; ++i)
            v2 << 380 + i << "  " << (i == 400 ? "0.25" : "0.5") << "\r\n";
    }
    // Entry 2 is the first one past the two records, so a load that cleared the arrays would lose
    // this 7.
    g_stdX[2] = 7.0f;
    ScriptedMessageBox boxes;
    ASSERT_TRUE(LoadStandardTables({FolderOf(folder)}));
    EXPECT_FLOAT_EQ(g_stdX[0], 1.0f);
    EXPECT_FLOAT_EQ(g_stdZ[1], 6.0f);
    EXPECT_FLOAT_EQ(g_stdX[2], 7.0f) << "beyond a short file the entries keep their values";
    EXPECT_FLOAT_EQ(g_stdV2[399], 0.5f);
    EXPECT_FLOAT_EQ(g_stdV2[400], 0.25f) << "401 lines whatever the count says";
}

}  // namespace
