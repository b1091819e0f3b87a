#include "kscore/Block.h"
#include "kscore/Streamio.h"
#include "kscore/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

namespace
{

// A block holding every kind of item, with names that sort otherwise than they were added.
io::CBlock MakeSample()
{
    io::CBlock block("options");
    block.SetString("FileName", AString::FromUtf8("/tmp/Pläne/\xe4\xb8\xad.dxf"));
    block.SetDouble("Scale", 0.1);
    block.SetBool("Union", true);
    block.SetInt("Digits", -7);
    block.SetDouble("Whole", 3.0);
    io::CBlock sub("LayerInfo");
    io::CBlock z("Z");
    z.SetString("source", "Z");
    io::CBlock a("a");
    a.SetString("source", "a");
    sub.AddBlock(z);
    sub.AddBlock(a);
    block.AddBlock(sub);
    return block;
}

// Item names in order, sub-blocks in brackets.
std::string Outline(const io::CBlock& block)
{
    std::string text;
    for (const auto& item : block.GetItems())
    {
        text += item->GetName().ToUtf8();
        if (item->IsBlock())
            text += "[" + Outline(static_cast<const io::CBlock&>(*item)) + "]";
        text += ";";
    }
    return text;
}

void ExpectSameAsSample(const io::CBlock& block)
{
    EXPECT_EQ(AString("options"), block.GetName());
    EXPECT_EQ("FileName;Scale;Union;Digits;Whole;LayerInfo[Z[source;];a[source;];];",
              Outline(block));
    AString file;
    double scale = 0, whole = 0;
    bool unite = false;
    int digits = 0;
    EXPECT_EQ(io::k_ReadOk, block.GetString("FileName", file));
    EXPECT_EQ(AString::FromUtf8("/tmp/Pläne/\xe4\xb8\xad.dxf"), file);
    EXPECT_EQ(io::k_ReadOk, block.GetDouble("Scale", scale));
    EXPECT_EQ(0.1, scale);
    EXPECT_EQ(io::k_ReadOk, block.GetBool("Union", unite));
    EXPECT_TRUE(unite);
    EXPECT_EQ(io::k_ReadOk, block.GetInt("Digits", digits));
    EXPECT_EQ(-7, digits);
    // A double with no fraction stays a double.
    EXPECT_EQ(io::k_ReadOk, block.GetDouble("Whole", whole));
    EXPECT_EQ(io::k_ReadWrongType, io::CBlock(block).GetInt("Whole", digits));
    EXPECT_TRUE(block.IsGood());
}

TEST(BlockTest, FirstFailedQueryMakesTheStatusAndLaterQueriesAnswerIt)
{
    struct Case
    {
        const char* m_Name;
        const char* m_FailingKey;
        io::ReadError m_Expected;
    };
    const Case cases[] = {
        {"absent_key", "Missing", io::k_ReadNotFound},
        {"wrong_type", "FileName", io::k_ReadWrongType},
        {"block_asked_as_value", "LayerInfo", io::k_ReadWrongType},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        const io::CBlock block = MakeSample();
        int value = 5;
        EXPECT_EQ(c.m_Expected, block.GetInt(c.m_FailingKey, value));
        EXPECT_EQ(5, value);
        EXPECT_FALSE(block.IsGood());
        // A key that is there is no longer read, nor is a sub-block.
        bool unite = false;
        io::CBlock sub;
        EXPECT_EQ(c.m_Expected, block.GetBool("Union", unite));
        EXPECT_FALSE(unite);
        EXPECT_EQ(c.m_Expected, block.GetBlock("LayerInfo", sub));
        EXPECT_TRUE(sub.GetItems().empty());
    }
    // An int serves as a double; a value is no sub-block.
    io::CBlock block = MakeSample();
    double digits = 0;
    EXPECT_EQ(io::k_ReadOk, block.GetDouble("Digits", digits));
    EXPECT_EQ(-7.0, digits);
    io::CBlock sub;
    EXPECT_EQ(io::k_ReadNoBlock, block.GetBlock("Scale", sub));
    block.ResetStatus();
    EXPECT_EQ(io::k_ReadOk, block.GetBlock("LayerInfo", sub));
    EXPECT_EQ("Z[source;];a[source;];", Outline(sub));
}

TEST(BlockTest, SameNameReplacesInPlaceAndCopiesAreDeep)
{
    io::CBlock block = MakeSample();
    block.SetInt("Scale", 2);
    EXPECT_EQ("FileName;Scale;Union;Digits;Whole;LayerInfo[Z[source;];a[source;];];",
              Outline(block));
    int scale = 0;
    EXPECT_EQ(io::k_ReadOk, block.GetInt("Scale", scale));
    EXPECT_EQ(2, scale);

    io::CBlock copy = block;
    io::CBlock sub;
    ASSERT_EQ(io::k_ReadOk, copy.GetBlock("LayerInfo", sub));
    sub.SetBool("extra", true);
    copy.AddBlock(sub);
    EXPECT_EQ("Z[source;];a[source;];extra;",
              Outline(*static_cast<const io::CBlock*>(copy.FindItem("LayerInfo"))));
    EXPECT_EQ("Z[source;];a[source;];",
              Outline(*static_cast<const io::CBlock*>(block.FindItem("LayerInfo"))));
}

TEST(BlockTest, FileFormRoundTrips)
{
    kstest::TempFolder folder("ks_block");
    const std::string path = (folder / "options.json").string();
    std::string error;
    ASSERT_TRUE(MakeSample().SaveToFile(path, error)) << error;
    io::CBlock read;
    ASSERT_TRUE(read.LoadFromFile(path, error)) << error;
    ExpectSameAsSample(read);

    // Doubles come back bit for bit, extremes included.
    io::CBlock numbers("n");
    const double values[] = {0.1 + 0.2, -0.0, 1e-310, std::numeric_limits<double>::max()};
    for (int i = 0; i < 4; ++i)
        numbers.SetDouble(AString(std::to_string(i)), values[i]);
    numbers.SetInt("min", std::numeric_limits<int>::min());
    std::string text;
    ASSERT_TRUE(numbers.ToText(text, error));
    io::CBlock back;
    ASSERT_TRUE(back.FromText(text, error)) << error;
    for (int i = 0; i < 4; ++i)
    {
        double value = 0;
        ASSERT_EQ(io::k_ReadOk, back.GetDouble(AString(std::to_string(i)), value));
        EXPECT_EQ(std::signbit(values[i]), std::signbit(value));
        EXPECT_EQ(values[i], value);
    }
    int min = 0;
    EXPECT_EQ(io::k_ReadOk, back.GetInt("min", min));
    EXPECT_EQ(std::numeric_limits<int>::min(), min);
}

TEST(BlockTest, UnreadableTextGivesItsLineAndLeavesTheBlock)
{
    struct Case
    {
        const char* m_Name;
        const char* m_Text;
        const char* m_ErrorStart;
    };
    const Case cases[] = {
        {"missing_comma", "{\"b\": {\n  \"x\": 1\n  \"y\": 2\n}}", "line 3"},
        {"unterminated", "{\"b\": {\n\"x\": \"abc\n", "line 2"},
        {"empty", "", "line 1"},
        {"trailing_text", "{\"b\": {}}\n\n x", "line 3"},
        {"not_one_block", "{\"a\": {}, \"b\": {}}", "line 1"},
        {"array_value", "{\"b\": {\"s\": {\"list\": [1]}}}", "b/s/list: array"},
        {"null_value", "{\"b\": {\"n\": null}}", "b/n: null"},
        {"int_out_of_range", "{\"b\": {\"i\": 4294967296}}", "b/i: the integer 4294967296"},
    };
    std::string deep = "{\"b\": ";
    for (int i = 0; i < 100000; ++i)
        deep += "{\"x\": ";
    deep += "{}" + std::string(100001, '}');
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({"nested_too_deep", deep.c_str(), "b/x/x"});
    for (const Case& c : all)
    {
        SCOPED_TRACE(c.m_Name);
        io::CBlock block = MakeSample();
        std::string error;
        EXPECT_FALSE(block.FromText(c.m_Text, error));
        EXPECT_EQ(0u, error.find(c.m_ErrorStart)) << error;
        ExpectSameAsSample(block);
    }

    kstest::TempFolder folder("ks_block_bad");
    const std::string path = (folder / "bad.json").string();
    std::ofstream(path) << "{\"b\": {\n\n  \"x\": tru\n}}";
    io::CBlock block;
    std::string error;
    EXPECT_FALSE(block.LoadFromFile(path, error));
    EXPECT_EQ(0u, error.find(path + ": line 3")) << error;
    EXPECT_FALSE(block.LoadFromFile((folder / "none.json").string(), error));
    EXPECT_NE(std::string::npos, error.find("cannot be opened")) << error;

    io::CBlock infinite("b");
    infinite.SetDouble("x", std::numeric_limits<double>::infinity());
    EXPECT_FALSE(infinite.SaveToFile(path, error));
    EXPECT_NE(std::string::npos, error.find("b/x")) << error;
}

TEST(BlockTest, ExchangeMovesFieldsBothWays)
{
    const AString names[] = {"off", "on", "auto"};
    io::CBlock block("b");
    AString text("t");
    bool flag = true;
    int number = 42;
    double real = 2.5;
    int mode = 1;
    EXPECT_EQ(io::k_ReadOk, io::DoDataExchange(block, "text", text, false));
    EXPECT_EQ(io::k_ReadOk, io::DoDataExchange(block, "flag", flag, false));
    EXPECT_EQ(io::k_ReadOk, io::DoDataExchange(block, "number", number, false));
    EXPECT_EQ(io::k_ReadOk, io::DoDataExchange(block, "real", real, false));
    EXPECT_EQ(io::k_ReadOk, io::DoDataExchangeEnum(block, "mode", mode, names, 0, 2, false));
    AString travelled;
    EXPECT_EQ(io::k_ReadOk, block.GetString("mode", travelled));
    EXPECT_EQ(AString("on"), travelled);

    AString text2;
    bool flag2 = false;
    int number2 = 0, mode2 = 0;
    double real2 = 0;
    EXPECT_EQ(io::k_ReadOk, io::DoDataExchange(block, "text", text2, true));
    EXPECT_EQ(io::k_ReadOk, io::DoDataExchange(block, "flag", flag2, true));
    EXPECT_EQ(io::k_ReadOk, io::DoDataExchange(block, "number", number2, true));
    EXPECT_EQ(io::k_ReadOk, io::DoDataExchange(block, "real", real2, true));
    EXPECT_EQ(io::k_ReadOk, io::DoDataExchangeEnum(block, "mode", mode2, names, 0, 2, true));
    EXPECT_EQ(text, text2);
    EXPECT_EQ(flag, flag2);
    EXPECT_EQ(number, number2);
    EXPECT_EQ(real, real2);
    EXPECT_EQ(mode, mode2);

    // Out of the bounds, or beyond the table whatever the bounds say.
    for (int bad : {-1, 3, 2})
    {
        int value = bad;
        const int last = bad == 2 ? 1 : 5;
        EXPECT_EQ(io::k_ReadBadValue,
                  io::DoDataExchangeEnum(block, "other", value, names, 0, last, false));
        EXPECT_EQ(nullptr, block.FindItem("other"));
    }
    block.SetString("mode", "sideways");
    EXPECT_EQ(io::k_ReadBadValue, io::DoDataExchangeEnum(block, "mode", mode2, names, 0, 2, true));
    EXPECT_EQ(1, mode2);
    EXPECT_THROW(io::DoDataExchange(block, "absent", number2, true, 1), io::ReadError);
}

// A small object that travels as a block.
class Sample : public io::CStreamio_block_object
{
public:
    AString GetBlockName() const override { return "Sample"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override
    {
        m_Status = io::DoDataExchange(block, "name", m_Name, reading);
        return m_Status;
    }
    AString m_Name;
};

TEST(BlockTest, StreamedObjectTravelsAsItsBlock)
{
    Sample sample;
    sample.m_Name = AString::FromUtf8("K\xc3\xa4se");
    const AString packed = sample.Pack();
    EXPECT_EQ(AString::FromUtf8("{\"Sample\":{\"name\":\"K\xc3\xa4se\"}}\n"), packed);
    Sample back;
    EXPECT_TRUE(back.Unpack(packed));
    EXPECT_EQ(sample.m_Name, back.m_Name);

    io::CString_ostream out;
    EXPECT_TRUE(sample.write(out));
    io::CString_istream in(out.GetText());
    Sample streamed;
    EXPECT_TRUE(streamed.read(in));
    EXPECT_EQ(sample.m_Name, streamed.m_Name);
    EXPECT_FALSE(streamed.Unpack("{\"Sample\": {\"name\": 3}}"));
    EXPECT_EQ(io::k_ReadWrongType, streamed.GetStatus());
    EXPECT_FALSE(streamed.BlockItem(std::make_shared<io::CBlock_value>("name", true)));
    EXPECT_GT(sample.BinarySize(out), 0u);
}

} // namespace
