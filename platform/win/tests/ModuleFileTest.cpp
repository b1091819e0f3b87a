// A module's file name: absolute wherever the module lies, also deeper than the system's limit.
#include "win/Resources.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
std::string CurrentFolder()
{
    char* here = ::getcwd(nullptr, 0);
    std::string folder = here ? here : "";
    std::free(here);
    return folder;
}

// Registration writes this name for other programs: a relative one would name nothing.
TEST(ModuleFileTest, NameIsAbsoluteBeyondTheSystemsPathLimit)
{
    std::ifstream in(WIN_TEST_MODULE, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ASSERT_FALSE(bytes.str().empty());

    // Folders entered one at a time: their full name is longer than any path the system takes.
    const std::string start = CurrentFolder();
    ASSERT_EQ(0, ::chdir(::testing::TempDir().c_str()));
    const std::string top = "win_deep_" + std::to_string(::getpid());
    const std::string level(200, 'd');
    const int depth = 25;
    ASSERT_EQ(0, ::mkdir(top.c_str(), 0700));
    ASSERT_EQ(0, ::chdir(top.c_str()));
    for (int i = 0; i < depth; ++i)
    {
        ASSERT_EQ(0, ::mkdir(level.c_str(), 0700));
        ASSERT_EQ(0, ::chdir(level.c_str()));
    }
    const std::string deep = CurrentFolder();
    ASSERT_GT(deep.size(), 4096u);
    std::ofstream("module.so", std::ios::binary) << bytes.str();

    void* handle = ::dlopen("./module.so", RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(nullptr, handle) << ::dlerror();
    if (handle)
    {
        const void* entry = ::dlsym(handle, "WinTestModuleEntry");
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(deep + "/module.so", win::GetModuleFileName(win::GetModuleHandleOf(entry)));
        ::dlclose(handle);
    }

    ::unlink("module.so");
    for (int i = 0; i < depth; ++i)
    {
        ASSERT_EQ(0, ::chdir(".."));
        ::rmdir(level.c_str());
    }
    ASSERT_EQ(0, ::chdir(".."));
    ::rmdir(top.c_str());
    ASSERT_EQ(0, ::chdir(start.c_str()));
}
} // namespace
