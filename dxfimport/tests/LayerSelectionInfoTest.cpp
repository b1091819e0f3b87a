#include "dxfimport/LayerSelectionInfo.h"
#include "kscore/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

void ExpectSameRecord(const LayerSelectionInfo& expected, const LayerSelectionInfo& actual)
{
    EXPECT_EQ(expected.GetSource(), actual.GetSource());
    EXPECT_EQ(expected.GetDisplaySource(), actual.GetDisplaySource());
    EXPECT_EQ(expected.GetImport(), actual.GetImport());
    EXPECT_EQ(expected.GetDest(), actual.GetDest());
    EXPECT_EQ(expected.GetDestSelected(), actual.GetDestSelected());
    EXPECT_EQ(expected.GetLayerType(), actual.GetLayerType());
    EXPECT_EQ(expected.GetPaint(), actual.GetPaint());
}

void ExpectSameMap(const LayerSelectionMap& expected, const LayerSelectionMap& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (auto e = expected.begin(), a = actual.begin(); e != expected.end(); ++e, ++a)
    {
        EXPECT_EQ(e->first, a->first);
        ExpectSameRecord(e->second, a->second);
    }
}

LayerSelectionInfo MakeRecord(const char* name, int type, bool flags)
{
    LayerSelectionInfo record(AString(name), AString::FromUtf8(name), flags,
                              AString(std::string("design ") + name), type, !flags);
    record.SetDestSelected(flags);
    return record;
}

// Keys that differ only in case, an upper-case Z, a lower-case a, a non-ASCII name and the
// first and last layer types.
LayerSelectionMap MakeMap()
{
    LayerSelectionMap map;
    for (const LayerSelectionInfo& record :
         {MakeRecord("a", k_LastLayerType, true), MakeRecord("Z", 3, false),
          MakeRecord("A", k_FirstLayerType, false), MakeRecord("\xc3\x84tzung", 4, true)})
        map.emplace(record.GetDisplaySource(), record);
    return map;
}

std::vector<std::string> BlockNames(const io::CBlock& block)
{
    std::vector<std::string> names;
    for (const auto& item : block.GetItems())
        names.push_back(item->GetName().ToUtf8());
    return names;
}

TEST(LayerSelectionInfoTest, DefaultsAndBlockName)
{
    const LayerSelectionInfo record;
    ExpectSameRecord(LayerSelectionInfo(AString(), AString(), false, AString(), -1, false), record);
    EXPECT_FALSE(record.GetDestSelected());
    EXPECT_EQ(AString("LayerSelectionInfo"), record.GetBlockName());
    EXPECT_EQ(io::k_ReadOk, record.GetStatus());
    EXPECT_EQ(AString("undefined"), LayerTypeNames[0]);
    EXPECT_EQ(AString("etching"), LayerTypeNames[4 - k_FirstLayerType]);
    EXPECT_EQ(AString("generic"), LayerTypeNames[k_LayerTypeCount - 1]);
}

TEST(LayerSelectionInfoTest, RecordTravelsAsItsSevenKeys)
{
    const LayerSelectionInfo record = MakeRecord("Kupfer", 14, true);
    io::CBlock block("Kupfer");
    LayerSelectionInfo written = record;
    EXPECT_EQ(io::k_ReadOk, written.DoDataExchange(block, false));
    EXPECT_EQ((std::vector<std::string>{"source", "display_source", "import", "dest",
                                        "dest_selected", "layer_type", "paint"}),
              BlockNames(block));
    AString type;
    EXPECT_EQ(io::k_ReadOk, block.GetString("layer_type", type));
    EXPECT_EQ(AString("silkscreen"), type);

    LayerSelectionInfo read;
    EXPECT_EQ(io::k_ReadOk, read.DoDataExchange(block, true));
    ExpectSameRecord(record, read);
}

TEST(LayerSelectionInfoTest, StatusKeepsTheLastFailure)
{
    struct Case
    {
        const char* m_Name;
        const char* m_Key; // the key taken out or spoilt
        bool m_WrongType;  // replaced by a value of another type, else removed
        io::ReadError m_Status;
    };
    const Case cases[] = {
        // A missing key is the block's first failure; every later key answers it.
        {"first_key_missing", "source", false, io::k_ReadNotFound},
        {"last_key_missing", "paint", false, io::k_ReadNotFound},
        {"flag_of_wrong_type", "import", true, io::k_ReadWrongType},
        {"type_name_unknown", "layer_type", true, io::k_ReadBadValue},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        LayerSelectionInfo record = MakeRecord("x", 2, true);
        io::CBlock full("x");
        record.DoDataExchange(full, false);
        io::CBlock block("x");
        for (const auto& item : full.GetItems())
            if (item->GetName() != AString(c.m_Key))
                block.AddItem(item);
            else if (c.m_WrongType)
                block.SetString(c.m_Key, "no such thing");
        LayerSelectionInfo read;
        EXPECT_EQ(c.m_Status, read.DoDataExchange(block, true));
        EXPECT_EQ(c.m_Status, read.GetStatus());
        // Keys before the failure are read, the failing one and, once the block is bad, those
        // after it keep their defaults.
        if (std::string(c.m_Key) == "paint")
            EXPECT_TRUE(read.GetDestSelected());
        if (std::string(c.m_Key) == "source")
            EXPECT_EQ(-1, read.GetLayerType());
        if (std::string(c.m_Key) == "layer_type")
        {
            EXPECT_EQ(-1, read.GetLayerType());
            EXPECT_FALSE(read.GetPaint()); // read: the block is still good
            EXPECT_TRUE(read.GetDestSelected());
        }
        // The next exchange starts over.
        EXPECT_EQ(io::k_ReadOk, read.DoDataExchange(full, true));
        ExpectSameRecord(record, read);
    }
}

TEST(LayerSelectionInfoTest, MapRoundTripsInKeyOrder)
{
    const LayerSelectionMap map = MakeMap();
    io::CBlock options("options");
    options.SetString("FileName", "a.dxf");
    LayerSelectionMap copy = map;
    EXPECT_EQ(0, ExchangeLayerInfoBlock_G(options, false, "LayerInfo", &copy, 0));

    // Upper case before lower case, by code unit.
    const io::CBlock* sub = static_cast<const io::CBlock*>(options.FindItem("LayerInfo"));
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ((std::vector<std::string>{"A", "Z", "a", "\xc3\x84tzung"}), BlockNames(*sub));

    // Through the file form as the script recorder keeps it.
    kstest::TempFolder folder("dxf_layerinfo");
    const std::string path = (folder / "script.json").string();
    std::string error;
    ASSERT_TRUE(options.SaveToFile(path, error)) << error;
    io::CBlock loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path, error)) << error;

    LayerSelectionMap read = {{"stale", LayerSelectionInfo()}};
    EXPECT_EQ(0, ExchangeLayerInfoBlock_G(loaded, true, "LayerInfo", &read, 0));
    ExpectSameMap(map, read);
}

TEST(LayerSelectionInfoTest, ReadingSkipsWhatIsNoRecord)
{
    io::CBlock options("options");
    LayerSelectionMap map = MakeMap();
    ExchangeLayerInfoBlock_G(options, false, "LayerInfo", &map, 0);
    io::CBlock sub;
    ASSERT_EQ(io::k_ReadOk, options.GetBlock("LayerInfo", sub));
    sub.SetInt("plain value", 3);
    io::CBlock spoilt("spoilt");
    spoilt.SetInt("source", 7); // a negative result: the record is skipped
    sub.AddBlock(spoilt);
    io::CBlock sparse("sparse");
    sparse.SetString("source", "s"); // missing keys keep their defaults
    sub.AddBlock(sparse);
    options.AddBlock(sub);

    LayerSelectionMap read;
    EXPECT_EQ(1, ExchangeLayerInfoBlock_G(options, true, "LayerInfo", &read, 0));
    ASSERT_EQ(map.size() + 1, read.size());
    ASSERT_TRUE(read.count("sparse"));
    EXPECT_EQ(AString("s"), read.at("sparse").GetSource());
    EXPECT_EQ(-1, read.at("sparse").GetLayerType());
    EXPECT_FALSE(read.count("spoilt"));

    // The block's item name is the key, whatever display_source says.
    io::CBlock twice("options");
    io::CBlock records("LayerInfo");
    io::CBlock first("k");
    first.SetString("source", "s");
    first.SetString("display_source", "other");
    records.AddBlock(first);
    twice.AddBlock(records);
    LayerSelectionMap keyed;
    EXPECT_EQ(0, ExchangeLayerInfoBlock_G(twice, true, "LayerInfo", &keyed, 0));
    ASSERT_TRUE(keyed.count("k"));
    EXPECT_EQ(AString("other"), keyed.at("k").GetDisplaySource());
}

TEST(LayerSelectionInfoTest, UnreadableSubBlockLeavesTheMap)
{
    const LayerSelectionMap map = MakeMap();
    io::CBlock none("options");
    none.SetInt("LayerInfo", 1); // a value, not a block
    LayerSelectionMap kept = map;
    EXPECT_EQ(2, ExchangeLayerInfoBlock_G(none, true, "LayerInfo", &kept, 0));
    ExpectSameMap(map, kept);
    EXPECT_THROW(ExchangeLayerInfoBlock_G(none, true, "LayerInfo", &kept, 1), io::ReadError);

    // An earlier failed query of the block leaves the sub-block unread.
    io::CBlock bad("options");
    LayerSelectionMap written = map;
    ExchangeLayerInfoBlock_G(bad, false, "LayerInfo", &written, 0);
    bool absent = false;
    bad.GetBool("AutoDetectClosed", absent);
    EXPECT_EQ(2, ExchangeLayerInfoBlock_G(bad, true, "LayerInfo", &kept, 0));
    ExpectSameMap(map, kept);
}

TEST(LayerSelectionInfoTest, TypeOutsideTheTableIsLeftOut)
{
    LayerSelectionMap map = MakeMap();
    for (int type : {22, -2})
    {
        map.insert_or_assign("bad", MakeRecord("bad", type, true));
        io::CBlock options("options");
        EXPECT_EQ(1, ExchangeLayerInfoBlock_G(options, false, "LayerInfo", &map, 0));
        const io::CBlock* sub = static_cast<const io::CBlock*>(options.FindItem("LayerInfo"));
        ASSERT_NE(nullptr, sub);
        EXPECT_EQ(nullptr, sub->FindItem("bad"));
        EXPECT_EQ(map.size() - 1, sub->GetItems().size());
    }
}

// The counters are process-wide and never reset, so this one test owns them in this program; it
// asks for the new-layer sequences first, from counters at 0.
TEST(LayerSelectionInfoTest, ColorAndStylePickers)
{
    const std::vector<int> styles = {4,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12,
                                     13, 14, 15, 16, 17, 18, 19, 20, 4, 4,  2};
    const std::vector<std::uint32_t> colors = {
        0x3F3F3F, 0x00007F, 0x007F00, 0x7F0000, 0x7F7F00, 0x7F007F, 0x007F7F, 0x0000FF,
        0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x00003F, 0x003F00, 0x3F0000,
        0x3F3F00, 0x3F003F, 0x003F3F, 0x7F7F7F, 0x3F3F3F, 0x00007F, 0x007F00};
    // The counters live for the process and other tests of this program create layers too:
    // first bring both back to where a fresh process starts (style counter 0, colour entry 0),
    // by the values that tell where they stand.
    bool styleAtZero = false;
    for (int i = 0; i < 21 && !styleAtZero; ++i)
        styleAtZero = GetNextLayerStyle_G(-1) == 20; // counter 20
    ASSERT_TRUE(styleAtZero);
    GetNextLayerStyle_G(-1); // counter 0
    bool colorAtZero = false;
    for (int i = 0; i < 20 && !colorAtZero; ++i)
        colorAtZero = GetNextLayerColor_G(-1) == 0x7F7F7F; // entry 0
    ASSERT_TRUE(colorAtZero);
    for (std::size_t i = 0; i < styles.size(); ++i)
    {
        EXPECT_EQ(styles[i], GetNextLayerStyle_G(-1)) << i;
        EXPECT_EQ(colors[i], GetNextLayerColor_G(-1)) << i;
    }

    struct Case
    {
        int m_Index;
        std::uint32_t m_Color;
        int m_Style;
    };
    const Case fixed[] = {
        {0, 0x7F7F7F, 4},  {1, 0x3F3F3F, 4},   {2, 0x00007F, 2},
        {5, 0x7F7F00, 5},  {19, 0x003F3F, 19}, {20, 0x7F7F7F, 20},
        {21, 0x3F3F3F, 4}, {22, 0x00007F, 4},  {25, 0x7F7F00, 4},
    };
    for (const Case& c : fixed)
    {
        EXPECT_EQ(c.m_Color, GetNextLayerColor_G(c.m_Index)) << c.m_Index;
        EXPECT_EQ(c.m_Style, GetNextLayerStyle_G(c.m_Index)) << c.m_Index;
    }
    // Those calls moved the style counter (23 + 9 calls: 32 mod 21 = 11) but not the colour's.
    EXPECT_EQ(12, GetNextLayerStyle_G(-1));
    EXPECT_EQ(0x7F0000u, GetNextLayerColor_G(-1));
}

} // namespace
