// The plug-in as it ships exports its entries and nothing of its inside.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace
{
// The names a shared library defines for others to find: its dynamic symbol table's defined
// global and weak symbols.
std::set<std::string> ExportedNames(const std::string& path)
{
    // A path that can't be opened leaves the string empty, so the size test below returns an empty
    // set and the comparison in the test fails.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string file = all.str();
    std::set<std::string> names;
    Elf64_Ehdr header;
    if (file.size() < sizeof header)
        return names;
    // Headers are copied out because a string's bytes carry no alignment promise for ELF
    // structures.
    std::memcpy(&header, file.data(), sizeof header);
    // The section table has to end inside the file, since the lambda below copies entries without
    // a check of its own.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shoff + std::size_t(header.e_shnum) * sizeof(Elf64_Shdr) > file.size())
        return names;
    auto section = [&](std::size_t index)
    {
        Elf64_Shdr s;
        std::memcpy(&s, file.data() + header.e_shoff + index * sizeof s, sizeof s);
        return s;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i)
    {
        const Elf64_Shdr symbols = section(i);
        // For a dynamic symbol table, sh_link is the index of the section holding its names.
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_link >= header.e_shnum)
            continue;
        const Elf64_Shdr strings = section(symbols.sh_link);
        // Stops at the end of the section or of the file, whichever comes first, and a partial
        // last record is not read.
        for (std::size_t at = symbols.sh_offset;
             at + sizeof(Elf64_Sym) <= symbols.sh_offset + symbols.sh_size &&
             at + sizeof(Elf64_Sym) <= file.size();
             at += sizeof(Elf64_Sym))
        {
            Elf64_Sym symbol;
            std::memcpy(&symbol, file.data() + at, sizeof symbol);
            const unsigned binding = ELF64_ST_BIND(symbol.st_info);
            // Undefined symbols are what the library imports, and local ones can't be found by
            // others.
            if (symbol.st_shndx == SHN_UNDEF ||
                (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE))
                continue;
            if (strings.sh_offset + symbol.st_name < file.size())
                names.insert(file.c_str() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

TEST(ExportsTest, OnlyTheEntriesFoundByName)
{
    // Sets are compared whole, so one extra export fails the test just as a missing one does.
    const std::set<std::string> expected = {"DllCanUnloadNow",        "DllGetClassObject",
                                            "DllGetFactoryInterface", "DllRegisterServer",
                                            "DllStartupSucceeded",    "DllUnregisterServer"};
    EXPECT_EQ(expected, ExportedNames(KS_PRODUCT_PLUGIN_PATH));
}
} // namespace
