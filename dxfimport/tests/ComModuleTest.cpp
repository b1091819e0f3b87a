/*
 * Drives the plug-in library through its exported Dll functions and checks factory lifetime,
 * object creation, resources and registration. The factory behind DllGetFactoryInterface is one
 * object for the whole process, and the first test compares absolute reference counts, so each
 * test has to give back each reference it takes. The class object route leads to a second,
 * separate singleton. The registration tests point the process-wide registry at a temporary file
 * and read that file back, so they check what was stored and not what is held in memory.
 */
#include "FakeHost.h"
#include "afx/ModuleState.h"
#include "dxfimport/DXFToKestrumIds.h"
#include "dxfimport/IDXFToKestrumFactory.h"
#include "win/DebugOutput.h"
#include "win/DllEntries.h"
#include "win/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// The caller owns one reference to the result and must release it. The static cast is right only
// because the same interface id is asked for; a refused request stays null through it.
IDXFToKestrumFactory* GetFactory()
{
    return static_cast<IDXFToKestrumFactory*>(DllGetFactoryInterface(IID_IDXFToKestrumFactory));
}

// The count is followed exactly: one for the library and one for each of two calls make three, and
// the AddRef and Release pair goes to four and back. The three pointers fetched next are all
// released, so the last two releases give two and one.
TEST(FactoryTest, OneFactoryWithCountedReferences)
{
    IDXFToKestrumFactory* first = GetFactory();
    ASSERT_NE(nullptr, first);
    IDXFToKestrumFactory* second = GetFactory();
    EXPECT_EQ(first, second);
    // The library's own reference and the two callers'.
    EXPECT_EQ(4u, first->AddRef());
    EXPECT_EQ(3u, first->Release());

    // Both interfaces and IUnknown answer from the same object.
    IUnknown* unused = DllGetFactoryInterface(IID_IUnusedDXF);
    IUnknown* unknown = DllGetFactoryInterface(IID_IUnknown);
    ASSERT_NE(nullptr, unused);
    EXPECT_EQ(unused, unknown) << "IUnknown is answered by the first interface";
    void* back = nullptr;
    // Asking the other interface for this one must lead back to the very same pointer, as COM
    // identity requires.
    ASSERT_EQ(S_OK, unused->QueryInterface(IID_IDXFToKestrumFactory, &back));
    EXPECT_EQ(first, back);
    static_cast<IUnknown*>(back)->Release();
    unused->Release();
    unknown->Release();

    // An id it does not serve gives nothing, and the factory stays.
    EXPECT_EQ(nullptr, DllGetFactoryInterface(IID_IClassFactory));
    // A class id is not an interface id, so it is refused like any interface the factory does not
    // serve.
    EXPECT_EQ(nullptr, DllGetFactoryInterface(CLSID_DXFToKestrumFactory));
    EXPECT_EQ(2u, first->Release());
    EXPECT_EQ(1u, second->Release()) << "the library keeps its own reference";
    IDXFToKestrumFactory* again = GetFactory();
    EXPECT_EQ(first, again);
    again->Release();
    EXPECT_EQ(S_FALSE, DllCanUnloadNow()) << "the factory lives until the library unloads";
}

TEST(FactoryTest, TranslatorNeedsEditorAndTarget)
{
    kstest::FakeApplication application;
    kstest::FakeContext context(&application);
    kstest::FakeEditor editor;
    kstest::FakeTarget target;
    IDXFToKestrumFactory* factory = GetFactory();
    ASSERT_NE(nullptr, factory);
    // The arguments are checked before the context is touched: its counter is still 0 after both
    // refusals and rises only when a translator is made.
    EXPECT_EQ(nullptr, factory->CreateTranslator(nullptr, &target, &context));
    EXPECT_EQ(nullptr, factory->CreateTranslator(&editor, nullptr, &context));
    EXPECT_EQ(0, context.m_ApplicationAsked) << "nothing was made or recorded";

    IDXFToKestrum* translator = factory->CreateTranslator(&editor, &target, &context);
    ASSERT_NE(nullptr, translator);
    EXPECT_LT(0, context.m_ApplicationAsked);
    // The translator is not reference counted here; the caller owns it and deletes it, while the
    // factory is released.
    delete translator;
    factory->Release();
}

TEST(FactoryTest, ClassObjectRouteKeepsASingletonOfItsOwn)
{
    IClassFactory* classFactory = nullptr;
    ASSERT_EQ(S_OK, DllGetClassObject(CLSID_DXFToKestrumFactory, IID_IClassFactory,
                                      reinterpret_cast<void**>(&classFactory)));
    void* a = nullptr;
    void* b = nullptr;
    ASSERT_EQ(S_OK, classFactory->CreateInstance(nullptr, IID_IDXFToKestrumFactory, &a));
    ASSERT_EQ(S_OK, classFactory->CreateInstance(nullptr, IID_IDXFToKestrumFactory, &b));
    // Both calls return the same object but each adds a reference, so a and b are released
    // separately at the end.
    EXPECT_EQ(a, b);
    IDXFToKestrumFactory* entry = GetFactory();
    EXPECT_NE(a, entry) << "DllGetFactoryInterface keeps its own factory";
    void* refused = nullptr;
    // The factory is passed as the outer object only because any non-null one must be refused. The
    // output pointer has to stay null through this failure and the next, which is checked once
    // after both.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, classFactory->CreateInstance(entry, IID_IUnknown, &refused));
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE,
              DllGetClassObject(IID_IUnusedDXF, IID_IClassFactory, &refused));
    EXPECT_EQ(nullptr, refused);
    static_cast<IUnknown*>(a)->Release();
    static_cast<IUnknown*>(b)->Release();
    entry->Release();
    classFactory->Release();
}

TEST(LibraryTest, StartedWithItsResourcesInTheChain)
{
    // The module is found from the address of a function inside it, so the test needs neither its
    // file name nor its path.
    HINSTANCE self = win::GetModuleHandleOf(reinterpret_cast<const void*>(&DllGetFactoryInterface));
    // 100 is IDS_PROJNAME, and the 102 looked up further down is IDR_DXFTOKESTRUMFACTORY.
    EXPECT_EQ(std::optional<std::string>("DXFToKestrum"), win::LoadString(self, 100));
    EXPECT_EQ(self, AfxFindResourceHandle(RT_STRING, 100))
        << "the library joined the resource chain after its start-up";
    ASSERT_TRUE(win::FindResource(self, RT_REGISTRY, 102).has_value());
    EXPECT_TRUE(win::FindResource(self, RT_TYPELIB, 1).has_value());
}

// Gives each test its own empty registry store and detaches it afterwards, so that the machine's
// registrations are neither read nor changed.
class RegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time apart; a file left by an
        // earlier process with the same id is removed before use.
        m_File = fs::temp_directory_path() / ("dxf_registry_" + std::to_string(::getpid()));
        fs::remove(m_File);
        ASSERT_TRUE(win::Registry::Get().SetStoreFile(m_File.string()));
    }
    void TearDown() override
    {
        win::Registry::Get().SetStoreFile(std::string());
        fs::remove(m_File);
    }

    // The registry as a program reading the file would see it.
    win::Registry Stored() const
    {
        std::ifstream in(m_File);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // Parsed into a separate object instead of asking Registry::Get(), so a value that was
        // never written to the file shows up as missing.
        std::optional<win::Registry> stored = win::Registry::FromText(text);
        EXPECT_TRUE(stored.has_value());
        // After a parse failure an empty registry lets the test go on; the failed expectation
        // above still marks it, even where the later checks want keys to be absent.
        return stored ? std::move(*stored) : win::Registry();
    }

    fs::path m_File;
};

std::string Text(const win::Registry& r, const std::string& path, const std::string& name = "")
{
    const std::optional<win::RegistryValue> v =
        r.GetValue(win::RegistryRoot::ClassesRoot, path, name);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "<none>";
}

TEST_F(RegistrationTest, RegisterThenUnregister)
{
    ASSERT_EQ(S_OK, DllRegisterServer());
    const win::Registry r = Stored();
    const std::string clsid = win::FormatGuid(CLSID_DXFToKestrumFactory);
    const std::string libid = win::FormatGuid(LIBID_DXFToKestrumLib);
    const std::string classKey = "CLSID\\" + clsid;
    const char* description = "DXFToKestrumFactory Class";
    // The entries refer to each other: both program ids lead to the class id, CurVer leads from
    // the general id to the numbered one, and the class key names both ids again.
    EXPECT_EQ(description, Text(r, "Quorvex.DXFTranslator.1"));
    EXPECT_EQ(clsid, Text(r, "Quorvex.DXFTranslator.1\\CLSID"));
    EXPECT_EQ(description, Text(r, "Quorvex.DXFTranslator"));
    EXPECT_EQ(clsid, Text(r, "Quorvex.DXFTranslator\\CLSID"));
    EXPECT_EQ("Quorvex.DXFTranslator.1", Text(r, "Quorvex.DXFTranslator\\CurVer"));
    EXPECT_EQ(description, Text(r, classKey));
    EXPECT_EQ("Quorvex.DXFTranslator.1", Text(r, classKey + "\\ProgID"));
    EXPECT_EQ("Quorvex.DXFTranslator", Text(r, classKey + "\\VersionIndependentProgID"));
    // The stored path is compared with the canonical one, so symbolic links in the build path make
    // no difference.
    EXPECT_EQ(fs::canonical(KS_PLUGIN_PATH).string(), Text(r, classKey + "\\InprocServer32"));
    EXPECT_EQ("Apartment", Text(r, classKey + "\\InprocServer32", "ThreadingModel"));
    EXPECT_EQ(libid, Text(r, classKey + "\\TypeLib"));
    EXPECT_EQ("DXFToKestrum 1.0 Type Library", Text(r, "TypeLib\\" + libid + "\\1.0"));
    EXPECT_EQ("IUnusedDXF", Text(r, "Interface\\" + win::FormatGuid(IID_IUnusedDXF)));

    // Cleared first because the whole output is compared, and anything written during registration
    // would otherwise be included.
    win::ClearDebugOutput();
    ASSERT_EQ(S_OK, DllUnregisterServer());
    EXPECT_EQ("DXFToKestrumApp UnregisterServer\n", win::GetDebugOutput());
    const win::Registry after = Stored();
    const auto hkcr = win::RegistryRoot::ClassesRoot;
    for (const std::string& key :
         {std::string("Quorvex.DXFTranslator.1"), std::string("Quorvex.DXFTranslator"), classKey,
          "TypeLib\\" + libid, "Interface\\" + win::FormatGuid(IID_IUnusedDXF)})
        EXPECT_EQ(nullptr, after.FindKey(hkcr, key)) << key;
    EXPECT_NE(nullptr, after.FindKey(hkcr, "CLSID")) << "the class root stays";
}

TEST_F(RegistrationTest, UnregisterWithNothingRegisteredSucceeds)
{
    // The first call finds a store with nothing in it, the second one finds what an unregistration
    // leaves behind; both must succeed.
    EXPECT_EQ(S_OK, DllUnregisterServer());
    EXPECT_EQ(S_OK, DllUnregisterServer());
}
} // namespace
