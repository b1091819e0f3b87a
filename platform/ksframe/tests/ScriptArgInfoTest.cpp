/*
 * Checks that a block argument exports with its name and contents, and that other arguments fail
 * without touching the target.
 */
#include "ksframe/ScriptArgInfo.h"

#include <gtest/gtest.h>

namespace
{

TEST(ScriptArgInfoTest, ExportsOnlyABlock)
{
    io::CBlock options("options");
    options.SetString("FileName", "a.dxf");
    const ScriptArgInfo argument(options);
    io::CBlock exported;
    ASSERT_TRUE(argument.ExportVariant(exported, false));
    EXPECT_EQ(AString("options"), exported.GetName());
    AString file;
    EXPECT_EQ(io::k_ReadOk, exported.GetString("FileName", file));
    EXPECT_EQ(AString("a.dxf"), file);

    // Covers an empty argument, a text and a number; the text equals the file name above, yet is
    // not taken for a block.
    for (const ScriptArgInfo& other :
         {ScriptArgInfo(), ScriptArgInfo(ScriptArgInfo::Value(AString("a.dxf"))),
          ScriptArgInfo(ScriptArgInfo::Value(3))})
    {
        // A named target makes an unwanted overwrite visible.
        io::CBlock untouched("kept");
        EXPECT_FALSE(other.ExportVariant(untouched, false));
        EXPECT_EQ(AString("kept"), untouched.GetName());
        EXPECT_THROW(other.ExportVariant(untouched, true), io::ReadError);
    }
}

} // namespace
