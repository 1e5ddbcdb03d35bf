#include <gtest/gtest.h>

#include "CString.h"

TEST(CStringTest, Utf8RoundTrip)
{
    const CString s = u8"测试 ok";
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s.ToUtf8(), std::string(reinterpret_cast<const char*>(u8"测试 ok")));
}
