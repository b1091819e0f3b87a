/*
 * Holds the layers and the view, and makes each change in two steps: the members are altered
 * first, then Record passes a description of the change on. Lookups by name and by address are
 * linear scans that return null when nothing matches.
 */
#include "Design.h"

#include "DesignUndo.h"

namespace kestrum
{
DesignLayer::DesignLayer(const AString& name, const LayerProperties& properties)
    : m_Name(name), m_Properties(properties)
{
    if (!properties.m_Material.IsEmpty())
        m_Material.emplace(properties.m_Material);
}

DesignLayer* Design::Find(const AString& name) const
{
    for (const std::unique_ptr<DesignLayer>& layer : m_Layers)
        if (layer->GetName() == name)
            return layer.get();
    return nullptr;
}

DesignLayer* Design::Owned(IDXFImportLayer* layer) const
{
    // The pointer is only compared, not followed, so a layer that undo has taken out of the design
    // is refused.
    for (const std::unique_ptr<DesignLayer>& owned : m_Layers)
        if (owned.get() == layer)
            return owned.get();
    return nullptr;
}

DesignLayer* Design::AddLayer(IOrvaneCommand* command, const AString& name,
                              const LayerProperties& properties)
{
    if (Find(name))
        return nullptr;
    m_Layers.push_back(std::make_unique<DesignLayer>(name, properties));
    DesignLayer* added = m_Layers.back().get();
    Record(command, LayerAdded{added});
    return added;
}

bool Design::AddShape(IOrvaneCommand* command, IDXFImportLayer* layer, Shape shape)
{
    DesignLayer* owner = Owned(layer);
    if (!owner)
        return false;
    owner->m_Shapes.push_back(std::move(shape));
    // The index of the shape just appended: the third shape gets 2.
    Record(command, ShapeAdded{owner, owner->m_Shapes.size() - 1});
    return true;
}

void Design::SetView(IOrvaneCommand* command, const ViewBox& view)
{
    // Copied before the overwrite, since undo needs the old view.
    const std::optional<ViewBox> before = m_View;
    m_View = view;
    Record(command, ViewChanged{before, view});
}

void Design::Record(IOrvaneCommand* command, const DesignChange& change)
{
    // The undo object is kept before the observer hears of the change.
    KeepForUndo_G(*this, command, change);
    if (m_Observer)
        m_Observer(command, change);
}
} // namespace kestrum
