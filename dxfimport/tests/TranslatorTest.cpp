/*
 * Drives the drawing translator through its factory against fake host objects and checks what an
 * opening returns, keeps and posts. Tests create a translator, may point the fake application at
 * an empty kit folder, call OpenDrawing and then read the translator's model and the records of
 * the fakes. The results told apart are 0 for a loaded drawing, -1 for a file that is not there
 * and -2 for a drawing object that was made but failed. Messages and kit requests add up over a
 * test, so the expected counts depend on the order of the openings.
 */
#include "FakeHost.h"
#include "dxfimport/AcadModel.h"
#include "dxfimport/DXFToKestrum.h"
#include "dxfimport/DXFToKestrumIds.h"
#include "dxfimport/IDXFToKestrumFactory.h"
#include "kscore/Units.h"
#include "kscore/Value.h"
#include "kscore/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

std::string Fixture(const char* name)
{
    return std::string(KS_TEST_DATA_DIR) + "/" + name;
}

// Translators get pointers to these members. They live in the test body, so they are gone before
// the members are destroyed. m_Context takes the address of m_Application and is declared after
// it.
class TranslatorTest : public ::testing::Test
{
protected:
    // The nokit folder stays empty, so a kit looked for there cannot start.
    void SetUp() override { fs::create_directories(m_Folder / "nokit"); }

    // A file of the given name and content in the test's folder.
    LongFileName MakeFile(const std::string& name, const std::string& content)
    {
        const fs::path path = m_Folder / name;
        // Binary mode keeps each \n as one byte. The unnamed stream closes at the end of this
        // statement, so the file is complete before its name is returned.
        std::ofstream(path, std::ios::binary) << content;
        return LongFileName(AString(path.string()));
    }

    // A translator made the way the host makes one, through the factory.
    std::unique_ptr<DXFToKestrum> Create(IDXFHostContext* context)
    {
        auto* factory =
            static_cast<IDXFToKestrumFactory*>(DllGetFactoryInterface(IID_IDXFToKestrumFactory));
        // EXPECT, because the ASSERT macros work only in functions that return void.
        EXPECT_NE(nullptr, factory);
        std::unique_ptr<DXFToKestrum> translator(
            static_cast<DXFToKestrum*>(factory->CreateTranslator(&m_Editor, &m_Target, context)));
        // The translator must stay usable after this reference is given up; the unique_ptr alone
        // owns it.
        factory->Release();
        return translator;
    }

    std::string NoKitDirectory() const { return (m_Folder / "nokit").string(); }

    kstest::TempFolder m_Folder{"dxf_translator"};
    kstest::FakeApplication m_Application;
    kstest::FakeContext m_Context{&m_Application};
    kstest::FakeTarget m_Target;
    kstest::FakeEditor m_Editor;
    kstest::FakeDesign m_Design;
};

TEST_F(TranslatorTest, ConstructionReadiesUnitsAndValues)
{
    const std::unique_ptr<DXFToKestrum> made = Create(&m_Context);
    DXFToKestrum& translator = *made;
    EXPECT_TRUE(Units::IsInitialized());
    EXPECT_EQ(&m_Application, Units::GetApplication());
    EXPECT_TRUE(Value::IsInitialized());
    EXPECT_EQ(&m_Application, Value::GetApplication());
    // Creation alone makes no drawing; the model appears with OpenDrawing.
    EXPECT_EQ(nullptr, translator.GetModel());
    EXPECT_EQ(nullptr, translator.GetProject());
    EXPECT_EQ(DXFToKestrum::k_ImportByScript, translator.GetImportMethod());
    EXPECT_TRUE(translator.IsUndoable());
    EXPECT_FALSE(translator.ReportModelError());
    // Checked last, so that it also covers the ReportModelError call, which must stay silent
    // without a model.
    EXPECT_TRUE(m_Application.m_Messages.m_Posted.empty());
}

TEST_F(TranslatorTest, MissingFileGivesMinusOneAndKeepsTheDrawing)
{
    const std::unique_ptr<DXFToKestrum> made = Create(&m_Context);
    DXFToKestrum& translator = *made;
    m_Application.m_KitDirectory = NoKitDirectory();
    // A failed first opening still leaves a drawing object, which the second opening must not
    // touch.
    ASSERT_EQ(-2, translator.OpenDrawing(&m_Context.m_Project, &m_Design,
                                         MakeFile("first.dxf", "0\nEOF\n")));
    const AcadModel* first = translator.GetModel();
    ASSERT_NE(nullptr, first);
    const std::size_t posted = m_Application.m_Messages.m_Posted.size();

    const LongFileName missing(AString((m_Folder / "missing.dxf").string()));
    // Null project and design differ from the first call, so the checks below can tell that the
    // arguments are stored even though the opening fails.
    EXPECT_EQ(-1, translator.OpenDrawing(nullptr, nullptr, missing));
    EXPECT_EQ(first, translator.GetModel());
    EXPECT_EQ(posted, m_Application.m_Messages.m_Posted.size()) << "no message";
    EXPECT_EQ(1, m_Application.m_KitDirectoryAsked) << "not asked for a missing file";
    EXPECT_EQ(missing.FilePath(), translator.GetFileName().FilePath());
    EXPECT_EQ(nullptr, translator.GetProject());
}

TEST_F(TranslatorTest, KitThatCannotStartPostsOneMessage)
{
    const std::unique_ptr<DXFToKestrum> made = Create(&m_Context);
    DXFToKestrum& translator = *made;
    m_Application.m_KitDirectory = NoKitDirectory();
    const LongFileName file = MakeFile("drawing.dxf", "0\nEOF\n");
    ASSERT_EQ(-2, translator.OpenDrawing(&m_Context.m_Project, &m_Design, file));
    // ASSERT, since the next line indexes the first message.
    ASSERT_EQ(1u, m_Application.m_Messages.m_Posted.size());
    const kstest::PostedMessage& m = m_Application.m_Messages.m_Posted[0];
    EXPECT_EQ(1, m.m_Severity);
    EXPECT_EQ(0, m.m_Category);
    EXPECT_EQ(24541, m.m_Id);
    EXPECT_EQ(9000, m.m_HelpContext);
    EXPECT_EQ(6, m.m_ElementType);
    EXPECT_EQ(&m_Context.m_Project, m.m_Project);
    EXPECT_EQ(1u, m.m_ArgCount);
    EXPECT_EQ(translator.GetModel()->GetErrorMessage().ToUtf8(), m.m_Text);
    // A position of 0 means the text starts with this prefix; the error detail after it is left
    // open.
    EXPECT_EQ(0u, m.m_Text.find("Unable to initialize OpenDWG Toolkit!\nOpenDWG Error "));
    EXPECT_EQ(win::GetModuleHandleOf(reinterpret_cast<const void*>(&DllGetFactoryInterface)),
              m.m_ResourceHandle)
        << "posted in the library's own module state";
    // The switch to the library's module state must be undone once the message is posted.
    EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState());
    EXPECT_EQ(1, m_Application.m_Desktop.m_Refreshes);
    EXPECT_EQ(&m_Context.m_Project, m_Application.m_Desktop.m_LastProject);
    EXPECT_EQ(&m_Design, translator.GetDesign());

    // Each opening asks for the kit directory again and replaces the drawing object.
    const AcadModel* first = translator.GetModel();
    EXPECT_EQ(-2, translator.OpenDrawing(&m_Context.m_Project, &m_Design, file));
    EXPECT_EQ(2, m_Application.m_KitDirectoryAsked);
    // The old pointer is compared, not followed. The inequality needs the new drawing to be made
    // before the old one is freed, as an allocator may hand out a freed address again.
    EXPECT_NE(first, translator.GetModel());
    // The same failure is posted again on each opening, not just once per translator.
    EXPECT_EQ(2u, m_Application.m_Messages.m_Posted.size());
}

TEST_F(TranslatorTest, TranslatorWithoutContextPostsNothing)
{
    // Without a host context the kit is looked for in the current folder.
    const fs::path here = fs::current_path();
    // The current folder belongs to the whole process, so it is put back before any result is
    // checked.
    fs::current_path(m_Folder / "nokit");
    // The host application is known from an earlier translator.
    ASSERT_NE(nullptr, Create(&m_Context));
    const std::unique_ptr<DXFToKestrum> made = Create(nullptr);
    DXFToKestrum& translator = *made;
    const int result = translator.OpenDrawing(nullptr, nullptr, MakeFile("a.dxf", "0\nEOF\n"));
    fs::current_path(here);
    EXPECT_EQ(-2, result);
    EXPECT_EQ(AcadModel::k_KitNotStarted, translator.GetModel()->GetErrorCode());
    fs::current_path(KS_KIT_DIR);
    // The same translator recovers from its failed start once the current folder holds the kit.
    const int inKitDirectory = translator.OpenDrawing(
        nullptr, nullptr, LongFileName(AString(Fixture("layers_100x40.dxf"))));
    fs::current_path(here);
    EXPECT_EQ(0, inKitDirectory);
    // Even a direct post goes nowhere: the application known from the earlier translator does not
    // stand in for the missing context.
    translator.PostDesktopMessage(24541, AString("nowhere to go"));
    EXPECT_TRUE(m_Application.m_Messages.m_Posted.empty());
    EXPECT_EQ(0, m_Application.m_Desktop.m_Refreshes);
}
TEST_F(TranslatorTest, DamagedThenGoodDrawing)
{
    const std::unique_ptr<DXFToKestrum> made = Create(&m_Context);
    DXFToKestrum& translator = *made;
    // The kit folder keeps the fake's default here, so the kit starts and the file itself is what
    // fails. The result is -2 as for a kit failure; only the model's error code separates the two.
    const LongFileName damaged(AString(Fixture("damaged_dwg.dxf")));
    ASSERT_EQ(-2, translator.OpenDrawing(&m_Context.m_Project, &m_Design, damaged));
    ASSERT_EQ(1u, m_Application.m_Messages.m_Posted.size());
    EXPECT_EQ(0u, m_Application.m_Messages.m_Posted[0].m_Text.find("Errors detected in file  \"" +
                                                                   Fixture("damaged_dwg.dxf") +
                                                                   "\"!\nOpenDWG Error "));
    const AcadModel* failed = translator.GetModel();
    ASSERT_NE(nullptr, failed);
    EXPECT_EQ(AcadModel::k_FileError, failed->GetErrorCode()) << "the failed drawing stays";

    const LongFileName good(AString(Fixture("layers_100x40.dxf")));
    EXPECT_EQ(0, translator.OpenDrawing(&m_Context.m_Project, &m_Design, good));
    EXPECT_EQ(1u, m_Application.m_Messages.m_Posted.size()) << "no further message";
    EXPECT_NE(failed, translator.GetModel());
    EXPECT_TRUE(translator.GetModel()->IsLoaded());
    // One request for each opening, the failed one included.
    EXPECT_EQ(2, m_Application.m_KitDirectoryAsked);
    EXPECT_FALSE(translator.ReportModelError());
}

TEST_F(TranslatorTest, KitOpensTheFileThatExists)
{
    const std::unique_ptr<DXFToKestrum> made = Create(&m_Context);
    std::ifstream fixture(Fixture("layers_100x40.dxf"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string content((std::istreambuf_iterator<char>(fixture)),
                              std::istreambuf_iterator<char>());
    // Names as the file system has them: UTF-8 bytes, and text beyond Latin-1.
    const LongFileName names[] = {
        MakeFile("pl\xC3\xA4ne \xE2\x82\xAC.dxf", content),
        LongFileName(AString::FromUtf8((m_Folder / "\xE4\xB8\xAD.dxf").string())),
    };
    // The second name was built before its file existed; existence is asked only in the loop.
    std::ofstream((m_Folder / "\xE4\xB8\xAD.dxf"), std::ios::binary) << content;
    for (const LongFileName& name : names)
    {
        // Stops here if the name does not lead to the file, which OpenDrawing would otherwise
        // report as -1.
        ASSERT_TRUE(name.Exists()) << name.GetFileSystemPath();
        EXPECT_EQ(0, made->OpenDrawing(nullptr, nullptr, name)) << name.GetFileSystemPath();
        // The drawing must hold the very path the file system knows, byte for byte.
        EXPECT_EQ(std::optional<std::string>(name.GetFileSystemPath()),
                  made->GetModel()->GetFileName());
    }
    EXPECT_TRUE(m_Application.m_Messages.m_Posted.empty());
}
} // namespace
