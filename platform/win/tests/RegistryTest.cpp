/*
 * Tests the registry, its text file and the registration scripts that change it. Each test runs on
 * the shared Registry, bound by the fixture to a temporary file that is removed again afterwards.
 * The tests write through the registry or a Registrar, then look at the tree in memory, at the
 * stored text, or at a second registry read from that text.
 */
#include "win/Registry.h"
#include "win/Registrar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
using win::Registry;
using win::RegistryRoot;
using win::RegistryValue;

constexpr RegistryRoot k_Hkcr = RegistryRoot::ClassesRoot;

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time from sharing a file. A file
        // left by an earlier run is removed before the registry is bound to it.
        m_File = std::filesystem::temp_directory_path() /
                 ("win_registry_" + std::to_string(::getpid()) + ".reg");
        std::filesystem::remove(m_File);
        ASSERT_TRUE(Registry::Get().SetStoreFile(m_File.string()));
    }
    void TearDown() override
    {
        // The shared registry is unbound before its file is removed, so later tests do not inherit
        // the binding.
        Registry::Get().SetStoreFile(std::string());
        std::filesystem::remove(m_File);
    }

    // Gives an empty text when the file cannot be opened.
    std::string StoredText() const
    {
        std::ifstream in(m_File);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path m_File;
};

TEST_F(RegistryTest, KeysAndValuesPersistAndIgnoreCase)
{
    Registry& r = Registry::Get();
    r.SetValue(k_Hkcr, "Demo\\Sub", "", std::string("quote \" and back\\slash"));
    // The same key and value are written and read in different letter case and must meet in one
    // place. The quote and the backslash above need escaping in the file.
    r.SetValue(k_Hkcr, "demo\\SUB", "Count", std::uint32_t{42});
    r.CreateKey(RegistryRoot::CurrentUser, "Empty\\Key");
    EXPECT_EQ(RegistryValue(std::uint32_t{42}), r.GetValue(k_Hkcr, "DEMO\\sub", "count"));

    // A second registry read from the file sees the same tree.
    const std::optional<Registry> copy = Registry::FromText(StoredText());
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(RegistryValue(std::string("quote \" and back\\slash")),
              copy->GetValue(k_Hkcr, "Demo\\Sub", ""));
    EXPECT_NE(nullptr, copy->FindKey(RegistryRoot::CurrentUser, "Empty\\Key"));
    // Equal texts cover the whole tree, not just the values looked up above.
    EXPECT_EQ(r.ToText(), copy->ToText());

    EXPECT_TRUE(r.DeleteKey(k_Hkcr, "Demo"));
    // The first call removed Demo with its subkey, so the second finds nothing and says so.
    EXPECT_FALSE(r.DeleteKey(k_Hkcr, "Demo"));
    EXPECT_EQ(nullptr, r.FindKey(k_Hkcr, "Demo\\Sub"));
    // Binding the same file again makes the registry read it, which shows that the deletion
    // reached the disk and left the other root alone.
    ASSERT_TRUE(Registry::Get().SetStoreFile(m_File.string()));
    EXPECT_EQ(nullptr, Registry::Get().FindKey(k_Hkcr, "Demo"));
    EXPECT_NE(nullptr, Registry::Get().FindKey(RegistryRoot::CurrentUser, "Empty\\Key"));
}

TEST_F(RegistryTest, DamagedStoreFileIsRefused)
{
    // In turn: an unknown root, a value before any key, and a number that is not hexadecimal.
    for (const char* text : {"[NOROOT\\Key]\n", "\"v\"=\"x\"\n", "[HKCR\\K]\n\"v\"=dword:zz\n"})
        EXPECT_FALSE(Registry::FromText(text).has_value()) << text;
}

// Covers the script's forms: plain keys, NoRemove, ForceRemove, Delete, a named value, a number
// and a quoted key name. In quoted text '' stands for one quote and %% for one percent sign, so
// the value reads: it's % done.
constexpr const char* k_Script = R"(HKCR
{
	Demo.Thing.1 = s 'Thing Class'
	{
		CLSID = s '{11111111-2222-3333-4444-555555555555}'
	}
	NoRemove CLSID
	{
		ForceRemove {11111111-2222-3333-4444-555555555555} = s 'Thing Class'
		{
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
			'Quoted Key' = s 'it''s %% done'
			Flags = d '7'
		}
	}
	Delete Stale
}
)";

TEST_F(RegistryTest, ScriptRegistersAndUnregisters)
{
    Registry& r = Registry::Get();
    // These three entries exist before the script runs: one it deletes, one inside the key it
    // replaces, and one beside that key which must survive.
    r.SetValue(k_Hkcr, "Stale\\Old", "", std::string("x"));
    r.SetValue(k_Hkcr, "CLSID\\{11111111-2222-3333-4444-555555555555}\\Leftover", "",
               std::string("from an earlier version"));
    r.SetValue(k_Hkcr, "CLSID\\{99999999-2222-3333-4444-555555555555}", "",
               std::string("another class"));

    win::Registrar registrar;
    registrar.AddReplacement("MODULE", "/opt/lib/libthing.so");
    ASSERT_EQ(S_OK, registrar.ResourceRegister(k_Script));

    const std::string clsid = "CLSID\\{11111111-2222-3333-4444-555555555555}";
    EXPECT_EQ(RegistryValue(std::string("Thing Class")), r.GetValue(k_Hkcr, "Demo.Thing.1", ""));
    EXPECT_EQ(RegistryValue(std::string("/opt/lib/libthing.so")),
              r.GetValue(k_Hkcr, clsid + "\\InprocServer32", ""));
    EXPECT_EQ(RegistryValue(std::string("Apartment")),
              r.GetValue(k_Hkcr, clsid + "\\InprocServer32", "ThreadingModel"));
    EXPECT_EQ(RegistryValue(std::string("it's % done")),
              r.GetValue(k_Hkcr, clsid + "\\Quoted Key", ""));
    EXPECT_EQ(RegistryValue(std::uint32_t{7}), r.GetValue(k_Hkcr, clsid + "\\Flags", ""));
    EXPECT_EQ(nullptr, r.FindKey(k_Hkcr, clsid + "\\Leftover")) << "ForceRemove replaces the key";
    EXPECT_EQ(nullptr, r.FindKey(k_Hkcr, "Stale"));
    EXPECT_NE(std::string::npos, StoredText().find("libthing.so"));

    // The same script is run in reverse: the keys it made go, while CLSID stays because of
    // NoRemove.
    ASSERT_EQ(S_OK, registrar.ResourceUnregister(k_Script));
    EXPECT_EQ(nullptr, r.FindKey(k_Hkcr, "Demo.Thing.1"));
    EXPECT_EQ(nullptr, r.FindKey(k_Hkcr, clsid));
    EXPECT_NE(nullptr, r.FindKey(k_Hkcr, "CLSID\\{99999999-2222-3333-4444-555555555555}"))
        << "NoRemove keeps the key and what the script does not name";

    // Unregistering again finds nothing to take out.
    EXPECT_EQ(S_OK, registrar.ResourceUnregister(k_Script));
}

TEST_F(RegistryTest, BadScriptChangesNothing)
{
    win::Registrar registrar;
    // Each script fails for a different reason: an undefined replacement, an open quote, an
    // unknown root, an unknown value type, a missing closing brace, and a value with no key to
    // hold it.
    const char* scripts[] = {
        "HKCR { Key = s '%UNKNOWN%' }",
        "HKCR { Key = s 'unterminated }",
        "HKXX { Key }",
        "HKCR { Key = q 'type' }",
        "HKCR { First = s 'a' Second = s 'b' ",
        "HKCR { val Orphan = s 'no key' }",
    };
    for (const char* script : scripts)
    {
        EXPECT_EQ(DISP_E_EXCEPTION, registrar.ResourceRegister(script)) << script;
        EXPECT_EQ(nullptr, Registry::Get().FindKey(k_Hkcr, "Key")) << script;
        // In the script without its closing brace, First and Second are well formed, yet neither
        // may remain: a script takes effect as a whole or not at all.
        EXPECT_EQ(nullptr, Registry::Get().FindKey(k_Hkcr, "First")) << script;
    }
}
} // namespace
