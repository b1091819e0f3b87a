// Blocks, block references and handles: an R12 drawing without handles, nesting and bad references.
#include "KitFixtures.h"

#include <algorithm>
#include <set>

using namespace kittest;

namespace
{

// R12 style: no handles, no BLOCK_RECORD table, blocks found by name.
const char* const k_R12Blocks = R"(
0 SECTION
2 HEADER
9 $ACADVER
1 AC1009
0 ENDSEC
0 SECTION
2 TABLES
0 TABLE
2 LAYER
70 1
0 LAYER
2 0
70 0
62 7
0 LAYER
2 Pads
70 0
62 2
0 ENDTAB
0 ENDSEC
0 SECTION
2 BLOCKS
0 BLOCK
8 0
2 $MODEL_SPACE
70 0
10 0
20 0
30 0
0 ENDBLK
8 0
0 BLOCK
8 0
2 PART
70 0
10 1
20 2
30 0
0 LINE
8 0
10 0
20 0
11 1
21 1
0 ENDBLK
8 0
0 BLOCK
8 0
2 OUTER
70 0
10 0
20 0
30 0
0 INSERT
8 Pads
2 part
10 5
20 5
41 2
42 2
0 INSERT
8 0
2 OUTER
10 0
20 0
0 ENDBLK
8 0
0 BLOCK
8 0
2 LOOP_A
0 INSERT
8 0
2 LOOP_B
0 ENDBLK
0 BLOCK
8 0
2 LOOP_B
0 INSERT
8 0
2 LOOP_A
0 ENDBLK
0 ENDSEC
0 SECTION
2 ENTITIES
0 INSERT
8 Pads
2 OUTER
10 10
20 20
30 0
41 -1
42 1
43 1
50 90
70 3
71 2
44 10
45 5
0 INSERT
8 0
2 NOWHERE
10 0
20 0
0 INSERT
8 0
2 LOOP_A
0 ENDSEC
0 EOF
)";

// Fixture for the tests that must hold in every form a drawing can be written in. Each TEST_P
// hands GetParam() to LoadPairs, so one list of pairs is checked once per form. The plain TESTs
// below share the name but not this class, and run once.
class Blocks : public ::testing::TestWithParam<Form>
{
};

// Follows the references from model space into OUTER and from there into PART, checking at each
// step that the handle in an INSERT leads to the block it names.
TEST_P(Blocks, InsertFieldsAndNestedBlocks)
{
    Loaded drawing(LoadPairs(ParsePairs(k_R12Blocks), GetParam()));
    ASSERT_TRUE(drawing);
    const auto inserts = ListEntities(drawing.get());
    // The section holds three INSERTs, of OUTER, NOWHERE and LOOP_A in that order; the indexes
    // below rely on it.
    ASSERT_EQ(inserts.size(), 3u);
    const OdtInsertData& outer = inserts[0].m_Data.insert;
    EXPECT_EQ(outer.pt0[0], 10.0);
    EXPECT_EQ(outer.pt0[1], 20.0);
    EXPECT_EQ(outer.xscale, -1.0);
    EXPECT_EQ(outer.yscale, 1.0);
    // The file gives 90 in degrees and the record holds radians, about 1.5708. The conversion may
    // round, so this is not an exact comparison like its neighbours.
    EXPECT_DOUBLE_EQ(outer.rotation, 3.14159265358979323846 / 2); // 90 degrees
    // Columns come from group 70 and rows from group 71, so the unequal values 3 and 2 would
    // reveal a swap.
    EXPECT_EQ(outer.numcols, 3);
    EXPECT_EQ(outer.numrows, 2);
    EXPECT_EQ(outer.colspacing, 10.0);
    EXPECT_EQ(outer.rowspacing, 5.0);

    OdtBlockHeader block{};
    ASSERT_EQ(odtGetBlockHeaderByHandle(drawing.get(), outer.blockheader, &block), 1)
        << LastErrorText();
    EXPECT_STREQ(block.name, "OUTER");
    const auto outerList = ListEntities(drawing.get(), outer.blockheader);
    // BLOCK first, ENDBLK last; the INSERT of OUTER inside OUTER is cut, the nested one kept.
    ASSERT_EQ(outerList.size(), 4u);
    EXPECT_EQ(outerList.front().m_Header.kind, ODT_KIND_BLOCK);
    EXPECT_STREQ(outerList.front().m_Data.block.name, "OUTER");
    EXPECT_EQ(outerList.back().m_Header.kind, ODT_KIND_ENDBLK);
    // Index 0 is the BLOCK entity, so the block's first INSERT is at index 1.
    const OdtInsertData& nested = outerList[1].m_Data.insert;
    EXPECT_EQ(nested.xscale, 2.0);
    // Cutting a reference zeroes only the handle. The INSERT itself stays in the list, which is
    // why the list has four entries and not three.
    EXPECT_EQ(outerList[2].m_Data.insert.blockheader, 0u); // would insert itself

    // Block names are found without case.
    ASSERT_EQ(odtGetBlockHeaderByHandle(drawing.get(), nested.blockheader, &block), 1);
    // The INSERT says "part", but the header reports the spelling of the BLOCK record.
    EXPECT_STREQ(block.name, "PART");
    EXPECT_EQ(block.base[0], 1.0);
    EXPECT_EQ(block.base[1], 2.0);
    const auto part = ListEntities(drawing.get(), nested.blockheader);
    ASSERT_EQ(part.size(), 3u);
    EXPECT_EQ(part[0].m_Data.block.pt0[1], 2.0); // the BLOCK record carries the base point
    EXPECT_EQ(part[1].m_Header.kind, ODT_KIND_LINE);

    // An INSERT of an unknown block is still delivered, with handle 0, so callers must test the
    // handle before looking it up.
    EXPECT_EQ(inserts[1].m_Data.insert.blockheader, 0u); // names no block
    EXPECT_EQ(odtGetBlockHeaderByHandle(drawing.get(), 0, &block), 0);
}

// Either link of the loop may be the one that is cut: the test fixes that the walk ends, not
// where.
TEST_P(Blocks, CycleOfTwoBlocksIsCutOnce)
{
    Loaded drawing(LoadPairs(ParsePairs(k_R12Blocks), GetParam()));
    ASSERT_TRUE(drawing);
    // Model space -> LOOP_A -> LOOP_B -> LOOP_A: following the references must end.
    OdtHandle next = ListEntities(drawing.get())[2].m_Data.insert.blockheader;
    // The cap turns an uncut loop into a failure instead of a hang: the walk would stop at depth
    // 10 with a handle that is not 0.
    int depth = 0;
    while (next != 0 && depth < 10)
    {
        const auto list = ListEntities(drawing.get(), next);
        // Each loop block lists BLOCK, INSERT and ENDBLK, so index 1 is its reference, cut or not.
        ASSERT_EQ(list.size(), 3u);
        next = list[1].m_Data.insert.blockheader;
        ++depth;
    }
    EXPECT_EQ(next, 0u);
    // At least one step means the INSERT in model space kept its reference. Cutting LOOP_A's link
    // gives depth 1, cutting LOOP_B's gives 2.
    EXPECT_GE(depth, 1);
}

// Puts every handle it meets into a set and counts the records alongside. A handle used twice
// enters the set once, so the two totals agree only when all handles differ.
TEST_P(Blocks, OwnHandlesAreUniqueAndNonZero)
{
    Loaded drawing(LoadPairs(ParsePairs(k_R12Blocks), GetParam()));
    ASSERT_TRUE(drawing);
    std::set<OdtHandle> handles;
    std::size_t records = 0;
    for (const OdtLayer& layer : ListLayers(drawing.get()))
    {
        handles.insert(layer.handle);
        ++records;
    }
    OdtHandle model = 0;
    ASSERT_EQ(odtGetSpaceBlockHandle(drawing.get(), &model, ODT_MODEL_SPACE), 1);
    std::vector<OdtHandle> blocks = {model};
    // The vector is also the work list and grows inside the loop. An index with size() read afresh
    // survives the reallocation that push_back may cause; iterators would not.
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        // A block header and the BLOCK entity that opens its list are counted as two records, so
        // they need different handles.
        handles.insert(blocks[i]);
        ++records;
        for (const Entity& entity : ListEntities(drawing.get(), blocks[i]))
        {
            handles.insert(entity.m_Header.handle);
            ++records;
            const OdtHandle inner = entity.m_Data.insert.blockheader;
            // A block reached through two INSERTs must be queued once, or its handles would be
            // counted again and look like duplicates.
            if (entity.m_Header.kind == ODT_KIND_INSERT && inner &&
                std::find(blocks.begin(), blocks.end(), inner) == blocks.end())
                blocks.push_back(inner);
        }
    }
    EXPECT_EQ(handles.size(), records);
    EXPECT_EQ(handles.count(0), 0u);
    // Every entity's layer handle finds its layer.
    for (const Entity& entity : ListEntities(drawing.get()))
    {
        OdtLayer layer{};
        EXPECT_EQ(odtGetLayerByHandle(drawing.get(), entity.m_Header.layer, &layer), 1);
    }
}

// FormName supplies the last part of each test's name, so it must return a different name for each
// form, made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllForms, Blocks, ::testing::ValuesIn(k_AllForms),
                         [](const ::testing::TestParamInfo<Form>& info)
                         { return FormName(info.param); });

// A chain of blocks each inserting the next, deeper than anyone draws: the references stop at
// a bounded depth so that callers that recurse into blocks stay bounded too.
TEST(Blocks, DeepNestingIsBounded)
{
    // Far above the upper bound checked below, so the walk has to end at the kit's limit and not
    // at the end of the chain.
    const int chain = 500;
    const std::string text = BlockChain(chain);
    Loaded drawing(LoadPairs(ParsePairs(text), Form::k_TextLf));
    ASSERT_TRUE(drawing);
    OdtHandle next = ListEntities(drawing.get())[0].m_Data.insert.blockheader;
    int depth = 0;
    while (next != 0)
    {
        const auto list = ListEntities(drawing.get(), next);
        ASSERT_GE(list.size(), 2u);
        // A block without an INSERT has ENDBLK at index 1, and that ends the walk just as a zero
        // handle does.
        next = list[1].m_Header.kind == ODT_KIND_INSERT ? list[1].m_Data.insert.blockheader : 0;
        ++depth;
    }
    // The range leaves the exact limit open: it may change without touching this test as long as
    // it stays within 32 to 64.
    EXPECT_GE(depth, 32);
    EXPECT_LE(depth, 64);
}

// Handles in the file stay; records without one get handles the file does not use.
TEST(Blocks, FileHandlesKeptAndDuplicatesReplaced)
{
    // Both layers claim handle A, one LINE uses the largest 64-bit handle and the other has none.
    const char* const text = R"(
0 SECTION
2 TABLES
0 TABLE
2 LAYER
0 LAYER
5 A
2 First
0 LAYER
5 A
2 Second
0 ENDTAB
0 ENDSEC
0 SECTION
2 ENTITIES
0 LINE
5 FFFFFFFFFFFFFFFF
8 Second
0 LINE
8 First
0 ENDSEC
0 EOF
)";
    Loaded drawing(LoadPairs(ParsePairs(text), Form::k_TextLf));
    ASSERT_TRUE(drawing);
    const auto layers = ListLayers(drawing.get());
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].handle, 0xAu);
    // The first record to use a handle keeps it; the later one gets a new handle.
    EXPECT_NE(layers[1].handle, 0xAu);
    EXPECT_NE(layers[1].handle, 0u);
    const auto lines = ListEntities(drawing.get());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].m_Header.handle, 0xFFFFFFFFFFFFFFFFu);
    // Counting on from the highest handle in the file would wrap from FFFFFFFFFFFFFFFF to 0, which
    // means no handle.
    EXPECT_NE(lines[1].m_Header.handle, 0u);
    OdtLayer layer{};
    // The LINE names its layer as text, so it must lead to the replaced handle. Handle A would
    // find "First" instead.
    ASSERT_EQ(odtGetLayerByHandle(drawing.get(), lines[0].m_Header.layer, &layer), 1);
    EXPECT_STREQ(layer.name, "Second");
}

} // namespace
