/*
 * Tests a COM module end to end with one small class, Thing, whose registration script, type
 * library and string are resources of the test program itself. The fixture registers those
 * resources, starts a module with a one-class object map and undoes both after each test. The
 * tests then follow reference and lock counts, the single shared instance, registration with its
 * removal, and resource lookup. The module's lock count and the debug output that Thing writes
 * when it dies serve as the evidence for object lifetimes. The type library parser is tested on
 * the same description without the fixture.
 */
#include "win/ComObject.h"
#include "win/DebugOutput.h"
#include "win/Registry.h"
#include "win/TypeLib.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
constexpr CLSID k_ThingClass{0x0A0B0C0D, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr IID k_FirstIid{0x0A0B0C0E, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr IID k_SecondIid{0x0A0B0C0F, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID k_LibId{0x0A0B0C10, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

class IFirst : public IUnknown
{
public:
    virtual int First() = 0;
};

class ISecond : public IUnknown
{
public:
    virtual int Second() = 0;
};

// Both bases derive from IUnknown separately, so a Thing holds two IUnknown parts, and a cast to
// IUnknown must first pick IFirst or ISecond.
class Thing : public IFirst, public ISecond
{
public:
    // The order matters: the first entry, IFirst, is the one expected to answer for IUnknown.
    static std::span<const win::InterfaceEntry_T<Thing>> GetInterfaceMap()
    {
        static const win::InterfaceEntry_T<Thing> map[] = {
            {&k_FirstIid, &win::InterfaceOf_T<Thing, IFirst>},
            {&k_SecondIid, &win::InterfaceOf_T<Thing, ISecond>},
        };
        return map;
    }
    // 102 is the id of k_Script in k_Resources.
    static HRESULT UpdateRegistry(win::ComModule& module, bool doRegister)
    {
        return module.UpdateRegistryFromResource(102, doRegister);
    }

    int First() override { return 1; }
    int Second() override { return 2; }

protected:
    // The text left in the debug output shows that the object was really destroyed, and a second
    // destruction would show as a second line.
    ~Thing() { OutputDebugString("Thing gone\n"); }
};

const char k_Script[] = "HKCR\n{\n\tNoRemove CLSID\n\t{\n\t\tForceRemove "
                        "{0A0B0C0D-1111-2222-0102-030405060708} = s 'Thing Class'\n\t\t{\n\t\t\t"
                        "InprocServer32 = s '%MODULE%'\n\t\t}\n\t}\n}\n";
// The coclass names IFirst again without a uuid, so the parser has to count that interface once,
// not twice.
const char k_Library[] = R"(
// The test's type library.
[ uuid(0A0B0C10-1111-2222-0102-030405060708), version(1.0), helpstring("Thing 1.0 Type Library") ]
library ThingLib
{
    importlib("stdole2.tlb");
    [ object, uuid(0A0B0C0E-1111-2222-0102-030405060708), dual, helpstring("IFirst Interface") ]
    interface IFirst : IDispatch { };
    [ uuid(0A0B0C0D-1111-2222-0102-030405060708), helpstring("Thing Class") ]
    coclass Thing { [default] interface IFirst; };
};
)";
// The sizes leave out the NUL that ends each literal, so that it does not become part of the
// resource. Being static, the table outlives its registration in every test.
const win::ResourceItem k_Resources[] = {
    {RT_REGISTRY, 102, reinterpret_cast<const unsigned char*>(k_Script), sizeof k_Script - 1},
    {RT_TYPELIB, 1, reinterpret_cast<const unsigned char*>(k_Library), sizeof k_Library - 1},
    {RT_STRING, 7, reinterpret_cast<const unsigned char*>("seven"), 5},
};

class ComModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The address of an object in this program yields the handle of this program, under which
        // the resources are then registered and looked up.
        m_Instance = win::GetModuleHandleOf(&k_Resources);
        win::AddResources(m_Instance, k_Resources);
        m_Module.Init(m_Map, m_Instance, &k_LibId);
        win::Registry::Get().SetStoreFile(std::string());
        // Text from an earlier test would otherwise spoil the exact comparisons of the debug
        // output.
        win::ClearDebugOutput();
    }
    void TearDown() override
    {
        // A test may have called Term already, so the module has to accept a second call.
        m_Module.Term();
        win::RemoveResources(m_Instance);
    }

    HINSTANCE m_Instance = nullptr;
    // The marker at the end closes the map, which is handed over without a length. The map is
    // declared before m_Module and is therefore destroyed after it.
    win::ObjectMapEntry m_Map[2] = {win::SingletonObjectEntry_T<Thing>(k_ThingClass),
                                    win::k_ObjectMapEnd};
    win::ComModule m_Module;
};

TEST_F(ComModuleTest, ObjectCountsAndInterfaceMap)
{
    // A new object starts without references: the first AddRef returns 1. The two successful
    // queries below raise the count to 3, and the three releases bring it back through 2 and 1 to
    // 0.
    win::ComObject_T<Thing>* thing = win::ComObject_T<Thing>::Create(m_Module);
    ASSERT_NE(nullptr, thing);
    EXPECT_EQ(1, m_Module.GetLockCount()) << "a live object locks its module";
    EXPECT_EQ(1u, thing->AddRef());

    void* p = nullptr;
    ASSERT_EQ(S_OK, thing->QueryInterface(k_SecondIid, &p));
    EXPECT_EQ(2, static_cast<ISecond*>(p)->Second());
    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, thing->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    EXPECT_EQ(static_cast<IUnknown*>(static_cast<IFirst*>(thing)), unknown)
        << "IUnknown is the first interface of the map";
    // p still holds the ISecond pointer here, so the null found afterwards shows that a failed
    // query clears its result.
    EXPECT_EQ(E_NOINTERFACE, thing->QueryInterface(IID_IClassFactory, &p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(E_POINTER, thing->QueryInterface(k_FirstIid, nullptr));

    EXPECT_EQ(2u, unknown->Release());
    EXPECT_EQ(1u, static_cast<ISecond*>(thing)->Release());
    EXPECT_EQ(0u, thing->Release());
    EXPECT_EQ(0, m_Module.GetLockCount());
    EXPECT_EQ("Thing gone\n", win::GetDebugOutput());
}

TEST_F(ComModuleTest, SingletonClassFactoryServesOneInstance)
{
    IClassFactory* factory = nullptr;
    ASSERT_EQ(S_OK, m_Module.GetClassObject(k_ThingClass, IID_IClassFactory,
                                            reinterpret_cast<void**>(&factory)));
    // A value other than null shows that the failing call itself clears the pointer.
    void* unknownClass = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE,
              m_Module.GetClassObject(k_FirstIid, IID_IClassFactory, &unknownClass));
    EXPECT_EQ(nullptr, unknownClass);

    // Many first requests at once still make one instance.
    std::vector<void*> got(8, nullptr);
    std::vector<std::thread> threads;
    // The vector already has its full size, so each thread writes to an element of its own that
    // does not move.
    for (std::size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] { factory->CreateInstance(nullptr, k_FirstIid, &got[i]); });
    for (std::thread& t : threads)
        t.join();
    for (void* p : got)
        EXPECT_EQ(got[0], p);
    // Eight references to one instance count as a single lock, because the object locks the
    // module, not each reference.
    EXPECT_EQ(1, m_Module.GetLockCount());

    void* p = nullptr;
    // A non-null outer object asks for aggregation, which the factory refuses even though the
    // instance exists.
    EXPECT_EQ(CLASS_E_NOAGGREGATION,
              factory->CreateInstance(static_cast<IFirst*>(got[0]), k_FirstIid, &p));
    EXPECT_EQ(S_OK, factory->LockServer(true));
    EXPECT_EQ(2, m_Module.GetLockCount());
    EXPECT_EQ(S_OK, factory->LockServer(false));

    for (void* q : got)
        static_cast<IFirst*>(q)->Release();
    factory->Release();
    EXPECT_EQ(1, m_Module.GetLockCount()) << "the module keeps the class object and its instance";
    // Only Term lets go of the instance. The count falls from 1 to 0 and the destructor's text
    // appears once.
    m_Module.Term();
    EXPECT_EQ(0, m_Module.GetLockCount());
    EXPECT_EQ("Thing gone\n", win::GetDebugOutput());
}

TEST_F(ComModuleTest, ServerRegistrationRunsScriptAndTypeLibrary)
{
    win::Registry& r = win::Registry::Get();
    const auto hkcr = win::RegistryRoot::ClassesRoot;
    ASSERT_EQ(S_OK, m_Module.RegisterServer(true));
    const std::string self = win::GetModuleFileName(m_Instance);
    EXPECT_FALSE(self.empty());
    EXPECT_EQ(
        win::RegistryValue(self),
        r.GetValue(hkcr, "CLSID\\{0A0B0C0D-1111-2222-0102-030405060708}\\InprocServer32", ""));
    // VersionKey writes version 1.0 of the description as the last part of this key.
    const std::string lib = "TypeLib\\{0A0B0C10-1111-2222-0102-030405060708}\\1.0";
    EXPECT_EQ(win::RegistryValue(std::string("Thing 1.0 Type Library")), r.GetValue(hkcr, lib, ""));
    EXPECT_EQ(win::RegistryValue(self), r.GetValue(hkcr, lib + "\\0\\win32", ""));
    const std::string iface = "Interface\\{0A0B0C0E-1111-2222-0102-030405060708}";
    EXPECT_EQ(win::RegistryValue(std::string("IFirst")), r.GetValue(hkcr, iface, ""));

    ASSERT_EQ(S_OK, m_Module.UnregisterServer(true));
    EXPECT_EQ(nullptr, r.FindKey(hkcr, "CLSID\\{0A0B0C0D-1111-2222-0102-030405060708}"));
    // The key of the id itself must be gone too, because 1.0 was its only version.
    EXPECT_EQ(nullptr, r.FindKey(hkcr, "TypeLib\\{0A0B0C10-1111-2222-0102-030405060708}"));
    EXPECT_EQ(nullptr, r.FindKey(hkcr, iface));
    // Removing what is no longer there still counts as success.
    EXPECT_EQ(S_OK, m_Module.UnregisterServer(true));
}

TEST_F(ComModuleTest, ResourcesAreFoundPerModule)
{
    EXPECT_EQ(std::optional<std::string>("seven"), win::LoadString(m_Instance, 7));
    EXPECT_EQ(std::nullopt, win::LoadString(m_Instance, 8));
    // 102 exists, but as a REGISTRY resource: kind and id must both match.
    EXPECT_EQ(std::nullopt, win::FindResource(m_Instance, RT_TYPELIB, 102));
    // The win library itself holds no resources.
    EXPECT_EQ(std::nullopt,
              win::LoadString(
                  win::GetModuleHandleOf(reinterpret_cast<const void*>(&win::LoadString)), 7));
    EXPECT_EQ(E_RESOURCE_NOT_FOUND, m_Module.UpdateRegistryFromResource(103, true));
}

TEST(TypeLibTest, ReadsLibraryInterfacesAndClasses)
{
    const std::optional<win::TypeLibInfo> lib = win::ParseTypeLibrary(k_Library);
    ASSERT_TRUE(lib.has_value());
    EXPECT_EQ("ThingLib", lib->m_Name);
    EXPECT_EQ(k_LibId, lib->m_LibId);
    EXPECT_EQ(1, lib->m_Major);
    EXPECT_EQ(0, lib->m_Minor);
    ASSERT_EQ(1u, lib->m_Interfaces.size());
    EXPECT_EQ(k_FirstIid, lib->m_Interfaces[0].m_Iid);
    EXPECT_TRUE(lib->m_Interfaces[0].m_Dual);
    ASSERT_EQ(1u, lib->m_Classes.size());
    EXPECT_EQ("Thing Class", lib->m_Classes[0].m_HelpString);
    // A library without a uuid gives no result at all, not one with an empty id.
    EXPECT_FALSE(win::ParseTypeLibrary("library NoId { };").has_value());
}
} // namespace
