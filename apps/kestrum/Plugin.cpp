/*
 * Loads a plug-in library, asks its exported entry for the translator factory, and creates
 * translators through that factory until the plug-in is destroyed.
 */
#include "Plugin.h"

#include "dxfimport/DXFToKestrumIds.h"

namespace kestrum
{
std::unique_ptr<Plugin> Plugin::Load(const std::string& path, std::string& error)
{
    std::unique_ptr<win::Library> library = win::Library::Load(path, error);
    if (!library)
        return nullptr;
    auto entry = reinterpret_cast<DllGetFactoryInterfaceEntry>(
        library->GetProcAddress("DllGetFactoryInterface"));
    if (!entry)
    {
        error = path + ": the library has no DllGetFactoryInterface";
        return nullptr;
    }
    // The cast is unchecked: the id asked for and the type cast to must name the same interface.
    auto* factory = static_cast<IDXFToKestrumFactory*>(entry(IID_IDXFToKestrumFactory));
    if (!factory)
    {
        error = path + ": the library serves no translator factory";
        return nullptr;
    }
    return std::unique_ptr<Plugin>(new Plugin(std::move(library), factory));
}

Plugin::~Plugin()
{
    // A destructor's body runs before the members are destroyed, so the factory is released while
    // they still exist.
    m_Factory->Release();
}

std::unique_ptr<IDXFToKestrum> Plugin::CreateTranslator(IEditor* editor, IDXFImportTarget* target,
                                                        IDXFHostContext* context)
{
    // The caller owns the translator; a null from the factory comes back as an empty pointer.
    return std::unique_ptr<IDXFToKestrum>(m_Factory->CreateTranslator(editor, target, context));
}
} // namespace kestrum
