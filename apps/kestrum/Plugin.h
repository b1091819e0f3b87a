// The drawing-import plug-in as the host holds it: the loaded library, its factory, and the
// translators made from it.
#pragma once

#include "dxfimport/IDXFToKestrumFactory.h"
#include "win/Library.h"

#include <memory>
#include <string>

namespace kestrum
{
class Plugin
{
public:
    // Loads the library and asks it for its factory; nothing, with the reason in `error`,
    // when either fails.
    static std::unique_ptr<Plugin> Load(const std::string& path, std::string& error);

    // Releases the factory, then unloads the library.
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // A new translator owned by the caller, who deletes it before the plug-in goes.
    std::unique_ptr<IDXFToKestrum> CreateTranslator(IEditor* editor, IDXFImportTarget* target,
                                                    IDXFHostContext* context);

private:
    Plugin(std::unique_ptr<win::Library> library, IDXFToKestrumFactory* factory)
        : m_Library(std::move(library)), m_Factory(factory)
    {
    }

    std::unique_ptr<win::Library> m_Library;
    IDXFToKestrumFactory* m_Factory;
};
} // namespace kestrum
