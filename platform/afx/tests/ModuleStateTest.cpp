/*
 * Checks how the current module state steers the framework: which resources are found, whose
 * object count decides unloading, and which state an application object registers with. Three
 * tests use a hand-built state made current with AFX_MANAGE_STATE; the switch ends with the
 * enclosing scope, so the nested braces are part of what is tested. Another counts nested wait
 * cursors. The last two load real libraries and compare the debug output word for word with the
 * expected order of start-up and shutdown steps, so they clear that output first.
 */
#include "afx/ModuleState.h"
#include "afx/WaitCursor.h"
#include "afx/WinApp.h"
#include "win/DebugOutput.h"
#include "win/Library.h"

#include <gtest/gtest.h>

namespace
{
const unsigned char k_Text[] = "library text";
// The size leaves out the literal's terminating zero: the array holds 13 bytes, the item 12.
const win::ResourceItem k_Items[] = {{RT_STRING, 5, k_Text, sizeof k_Text - 1}};

// A library's state as its start-up unit makes it, built by hand.
struct FakeLibrary
{
    FakeLibrary() : m_State(true)
    {
        m_State.m_InstanceHandle = reinterpret_cast<HINSTANCE>(0x1000);
        m_State.m_ResourceHandle = m_State.m_InstanceHandle;
        win::AddResources(m_State.m_ResourceHandle, k_Items);
    }
    // Every FakeLibrary uses the same handle value, so the items must be withdrawn before the next
    // test registers them again.
    ~FakeLibrary() { win::RemoveResources(m_State.m_ResourceHandle); }
    AFX_MODULE_STATE m_State;
};

TEST(ModuleStateTest, SwitchSelectsWhoseResourcesAreFound)
{
    FakeLibrary library;
    EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState());
    EXPECT_EQ(std::nullopt, AfxLoadString(5));
    {
        AFX_MANAGE_STATE(&library.m_State);
        EXPECT_EQ(&library.m_State, AfxGetModuleState());
        EXPECT_EQ(library.m_State.m_InstanceHandle, AfxGetInstanceHandle());
        EXPECT_EQ(std::optional<std::string>("library text"), AfxLoadString(5));
        {
            // Going back to the application's state hides the string again; when this inner scope
            // ends, the library's state must return, not the application's.
            AFX_MANAGE_STATE(AfxGetAppModuleState());
            EXPECT_EQ(std::nullopt, AfxLoadString(5));
        }
        EXPECT_EQ(&library.m_State, AfxGetModuleState());
    }
    EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState());

    // Once in the chain, the library's resources are found from any state.
    AfxJoinResourceChain(library.m_State.m_ResourceHandle);
    EXPECT_EQ(library.m_State.m_ResourceHandle, AfxFindResourceHandle(RT_STRING, 5));
    AfxLeaveResourceChain(library.m_State.m_ResourceHandle);
    EXPECT_EQ(nullptr, AfxFindResourceHandle(RT_STRING, 5));
}

TEST(ModuleStateTest, ObjectCountDecidesUnloading)
{
    FakeLibrary library;
    AFX_MANAGE_STATE(&library.m_State);
    EXPECT_EQ(S_OK, AfxDllCanUnloadNow());
    AfxOleLockApp();
    EXPECT_EQ(S_FALSE, AfxDllCanUnloadNow());
    {
        AFX_MANAGE_STATE(AfxGetAppModuleState());
        EXPECT_EQ(S_OK, AfxDllCanUnloadNow()) << "each module counts its own objects";
    }
    // The unlock has to run while the library's state is current, as the lock did, because the
    // count belongs to the current state.
    AfxOleUnlockApp();
    EXPECT_EQ(S_OK, AfxDllCanUnloadNow());
}

TEST(ModuleStateTest, ApplicationJoinsTheStateItIsBuiltIn)
{
    FakeLibrary library;
    {
        AFX_MANAGE_STATE(&library.m_State);
        // Declared after the state switch, so it is destroyed first, while the library's state is
        // still current.
        CWinApp app("app");
        EXPECT_EQ(&app, library.m_State.m_App);
        EXPECT_EQ(&app, AfxGetApp());
        AfxEnableControlContainer();
        EXPECT_TRUE(library.m_State.m_ControlContainerEnabled);
    }
    EXPECT_EQ(nullptr, library.m_State.m_App);
    EXPECT_FALSE(AfxGetAppModuleState()->m_ControlContainerEnabled);
}

TEST(ModuleStateTest, WaitCursorsNest)
{
    EXPECT_EQ(0, AfxGetWaitCursorCount());
    {
        CWaitCursor outer;
        CWaitCursor inner;
        EXPECT_EQ(2, AfxGetWaitCursorCount());
    }
    EXPECT_EQ(0, AfxGetWaitCursorCount());
}

TEST(LibraryStartupTest, StaticsThenInitInstanceThenExitInstanceThenStatics)
{
    win::ClearDebugOutput();
    std::string error;
    {
        std::unique_ptr<win::Library> library = win::Library::Load(AFX_TEST_LIBRARY, error);
        ASSERT_NE(nullptr, library) << error;
        EXPECT_EQ("built in own state before\nbuilt in own state after\n"
                  "InitInstance in own state\n",
                  win::GetDebugOutput());
        auto isCurrent =
            reinterpret_cast<int (*)()>(library->GetProcAddress("TestLibraryIsCurrent"));
        ASSERT_NE(nullptr, isCurrent);
        // The exported function compares the current state with the library's own, so 0 means that
        // the library's state is not current here.
        EXPECT_EQ(0, isCurrent()) << "the loader's state is back in force after the start-up";
        win::ClearDebugOutput();
    }
    // Leaving the scope destroys the library object: ExitInstance runs while the statics still
    // exist, then they go in reverse order of construction.
    EXPECT_EQ("ExitInstance\ngone after\ngone before\n", win::GetDebugOutput());
}

TEST(LibraryStartupTest, FailedInitInstanceFailsTheLoad)
{
    win::ClearDebugOutput();
    std::string error;
    EXPECT_EQ(nullptr, win::Library::Load(AFX_FAILING_LIBRARY, error));
    EXPECT_NE(std::string::npos, error.find("start-up failed")) << error;
    // A refused start still gets ExitInstance and the destruction of its statics, all before Load
    // returns null.
    EXPECT_EQ("built in own state before\nbuilt in own state after\nInitInstance in own state\n"
              "ExitInstance\ngone after\ngone before\n",
              win::GetDebugOutput());
    EXPECT_EQ(AfxGetAppModuleState(), AfxGetModuleState());
}
} // namespace
