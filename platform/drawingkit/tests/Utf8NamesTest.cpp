// Names of R2007 and later drawings, stored as UTF-8, delivered in the drawing's code page.
#include "KitFixtures.h"

#include <map>

using namespace kittest;

namespace
{

// A drawing of version `acadVer` and code page `page` whose layer, line type and block names are
// not ASCII; an entity in a block and one in model space name their layers, and an INSERT its
// block. "Kabel" has no layer record: the kit makes one for it.
std::string MakeDrawing(const std::string& acadVer, const std::string& page)
{
    return "0 SECTION\n2 HEADER\n9 $ACADVER\n1 " + acadVer + "\n9 $DWGCODEPAGE\n3 " + page +
           "\n0 ENDSEC\n"
           "0 SECTION\n2 TABLES\n0 TABLE\n2 LAYER\n"
           "0 LAYER\n5 10\n2 Медь\n62 1\n6 Линия\n"
           "0 LAYER\n5 11\n2 Plan é中\n62 2\n6 CONTINUOUS\n"
           "0 ENDTAB\n0 ENDSEC\n"
           "0 SECTION\n2 BLOCKS\n0 BLOCK\n5 20\n2 Блок\n8 0\n10 0\n20 0\n30 0\n"
           "0 LINE\n5 21\n8 Медь\n10 0\n20 0\n11 1\n21 1\n0 ENDBLK\n5 22\n8 0\n0 ENDSEC\n"
           "0 SECTION\n2 ENTITIES\n"
           "0 LINE\n5 30\n8 Plan é中\n10 0\n20 0\n11 2\n21 2\n"
           "0 INSERT\n5 31\n2 Блок\n8 Kabel😀\n10 5\n20 5\n"
           "0 ENDSEC\n0 EOF\n";
}

std::string LayerName(OdtDrawing* drawing, OdtHandle handle)
{
    OdtLayer layer{};
    EXPECT_EQ(odtGetLayerByHandle(drawing, handle, &layer), 1);
    return layer.name ? layer.name : "";
}

TEST(Utf8Names, DeliveredInTheDrawingsCodePage)
{
    struct Case
    {
        const char* m_Name;
        const char* m_AcadVer;
        const char* m_Page;
        std::string m_Copper; // the names as the kit delivers them
        std::string m_LineType;
        std::string m_Plan;
        std::string m_Cable;
        std::string m_Block;
    };
    const Case cases[] = {
        {"r2010_in_ansi_1251", "AC1024", "ANSI_1251", "\xcc\xe5\xe4\xfc", "\xcb\xe8\xed\xe8\xff",
         "Plan \\U+00E9\\U+4E2D", "Kabel\\U+D83D\\U+DE00", "\xc1\xeb\xee\xea"},
        {"r2007_in_ansi_1252", "AC1021", "ANSI_1252", "\\U+041C\\U+0435\\U+0434\\U+044C",
         "\\U+041B\\U+0438\\U+043D\\U+0438\\U+044F", "Plan \xe9\\U+4E2D", "Kabel\\U+D83D\\U+DE00",
         "\\U+0411\\U+043B\\U+043E\\U+043A"},
        {"r2018_in_ansi_936", "AC1032", "ANSI_936", "\xa7\xae\xa7\xd6\xa7\xd5\xa7\xee",
         "\xa7\xad\xa7\xda\xa7\xdf\xa7\xda\xa7\xf1", "Plan \xa8\xa6\xd6\xd0",
         "Kabel\\U+D83D\\U+DE00", "\xa7\xa2\xa7\xdd\xa7\xe0\xa7\xdc"},
        // An unknown page maps nothing: only ASCII stays as it is.
        {"r2010_in_undefined", "AC1024", "NO_SUCH_PAGE", "\\U+041C\\U+0435\\U+0434\\U+044C",
         "\\U+041B\\U+0438\\U+043D\\U+0438\\U+044F", "Plan \\U+00E9\\U+4E2D",
         "Kabel\\U+D83D\\U+DE00", "\\U+0411\\U+043B\\U+043E\\U+043A"},
        // Older drawings keep their bytes.
        {"r2004_untouched", "AC1018", "ANSI_1251", "Медь", "Линия", "Plan é中", "Kabel😀", "Блок"},
    };
    for (const Form form : {Form::k_TextLf, Form::k_Binary})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_Name) + " " + FormName(form));
            Loaded drawing(LoadPairs(ParsePairs(MakeDrawing(c.m_AcadVer, c.m_Page)), form));
            ASSERT_TRUE(drawing);
            std::map<std::string, std::string> lineTypes;
            for (const OdtLayer& layer : ListLayers(drawing.get()))
                lineTypes[layer.name] = layer.linetype;
            EXPECT_EQ(lineTypes.size(), 4u);
            EXPECT_EQ(lineTypes.count(c.m_Copper), 1u);
            EXPECT_EQ(lineTypes[c.m_Copper], c.m_LineType);
            EXPECT_EQ(lineTypes.count(c.m_Plan), 1u);
            EXPECT_EQ(lineTypes.count(c.m_Cable), 1u);

            // Entities find their layers, the INSERT its block, under the same names.
            const std::vector<Entity> model = ListEntities(drawing.get());
            ASSERT_EQ(model.size(), 2u);
            EXPECT_EQ(LayerName(drawing.get(), model[0].m_Header.layer), c.m_Plan);
            EXPECT_EQ(LayerName(drawing.get(), model[1].m_Header.layer), c.m_Cable);
            const OdtHandle blockHandle = model[1].m_Data.insert.blockheader;
            OdtBlockHeader block{};
            ASSERT_EQ(odtGetBlockHeaderByHandle(drawing.get(), blockHandle, &block), 1);
            EXPECT_EQ(std::string(block.name), c.m_Block);
            const std::vector<Entity> inBlock = ListEntities(drawing.get(), blockHandle);
            ASSERT_EQ(inBlock.size(), 3u);
            EXPECT_EQ(std::string(inBlock[0].m_Data.block.name), c.m_Block);
            EXPECT_EQ(LayerName(drawing.get(), inBlock[1].m_Header.layer), c.m_Copper);
        }
}

TEST(Utf8Names, BytesThatAreNoUtf8StayAsTheyAre)
{
    // A lone 0xE9, an overlong slash and a cut sequence: read as the page reads them.
    const std::string name = "A\xe9"
                             "B\xc0\xaf"
                             "C\xe4\xb8";
    Loaded drawing(LoadPairs(ParsePairs("0 SECTION\n2 HEADER\n9 $ACADVER\n1 AC1027\n"
                                        "0 ENDSEC\n0 SECTION\n2 ENTITIES\n0 LINE\n8 " +
                                        name + "\n0 ENDSEC\n0 EOF\n"),
                             Form::k_TextLf));
    ASSERT_TRUE(drawing);
    const std::vector<Entity> model = ListEntities(drawing.get());
    ASSERT_EQ(model.size(), 1u);
    EXPECT_EQ(LayerName(drawing.get(), model[0].m_Header.layer), name);
}

} // namespace
