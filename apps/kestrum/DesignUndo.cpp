/*
 * Turns each design change into an object that can reverse and repeat it, and holds the Design
 * methods those objects call. These methods alter the members directly and bypass Record, so an
 * undo or redo creates no new undo objects and is not shown to the observer. The objects keep
 * plain layer pointers, which stay valid because a removed layer is held, not destroyed.
 */
#include "DesignUndo.h"

#include "ksframe/OrvaneCommand.h"

#include <optional>

namespace kestrum
{
namespace
{
// Undoing takes the layer out of the design and keeps it, so that the undo objects of its
// shapes and a redo find the very same layer again.
class LayerAddedUndo : public IUndoObject
{
public:
    LayerAddedUndo(Design& design, DesignLayer* layer) : m_Design(design), m_Layer(layer) {}
    // Ownership passes from the design to this object, and back in Redo.
    void Undo() override { m_Held = m_Design.TakeLayer(m_Layer, m_Position); }
    void Redo() override
    {
        // The move leaves m_Held null, so a second Redo without an Undo between does nothing.
        if (m_Held)
            m_Design.PutLayer(std::move(m_Held), m_Position);
    }

private:
    Design& m_Design;
    DesignLayer* m_Layer;
    std::unique_ptr<DesignLayer> m_Held;
    std::size_t m_Position = 0;
};

class ShapeAddedUndo : public IUndoObject
{
public:
    ShapeAddedUndo(Design& design, DesignLayer* layer, std::size_t index)
        : m_Design(design), m_Layer(layer), m_Index(index)
    {
    }
    // The index is right only if changes made later to the same layer have been undone first.
    void Undo() override { m_Held = m_Design.TakeShape(m_Layer, m_Index); }
    void Redo() override
    {
        if (m_Held)
            m_Design.PutShape(m_Layer, m_Index, std::move(*m_Held));
        // An optional whose value was moved out still counts as filled; without the reset, a
        // repeated Redo would insert a hollow shape.
        m_Held.reset();
    }

private:
    Design& m_Design;
    DesignLayer* m_Layer;
    std::size_t m_Index;
    std::optional<Shape> m_Held;
};

class ViewUndo : public IDeltaState
{
public:
    ViewUndo(Design& design, const std::optional<ViewBox>& before, const ViewBox& after)
        : m_Design(design), m_Before(before), m_After(after)
    {
    }
    // An empty m_Before returns the design to having no view.
    void Undo() override { m_Design.PutView(m_Before); }
    void Redo() override { m_Design.PutView(m_After); }
    AString GetStateName() const override { return AString("view"); }

private:
    Design& m_Design;
    std::optional<ViewBox> m_Before;
    ViewBox m_After;
};
} // namespace

std::unique_ptr<IUndoObject> MakeUndoObject_G(Design& design, const DesignChange& change)
{
    if (const auto* layer = std::get_if<LayerAdded>(&change))
        return std::make_unique<LayerAddedUndo>(design, layer->m_Layer);
    if (const auto* shape = std::get_if<ShapeAdded>(&change))
        return std::make_unique<ShapeAddedUndo>(design, shape->m_Layer, shape->m_Index);
    // The only alternative left; a new kind of change needs its own branch above, or std::get
    // throws here.
    const auto& view = std::get<ViewChanged>(change);
    return std::make_unique<ViewUndo>(design, view.m_Before, view.m_After);
}

void KeepForUndo_G(Design& design, IOrvaneCommand* command, const DesignChange& change)
{
    // Otherwise the change stands, but no undo object is made for it.
    if (command && command->IsDo())
        command->AddObjectToUndo(MakeUndoObject_G(design, change));
}
} // namespace kestrum

namespace kestrum
{
std::unique_ptr<DesignLayer> Design::TakeLayer(DesignLayer* layer, std::size_t& position)
{
    // When the layer is not found, position is left untouched and null is returned.
    for (std::size_t i = 0; i < m_Layers.size(); ++i)
        if (m_Layers[i].get() == layer)
        {
            std::unique_ptr<DesignLayer> taken = std::move(m_Layers[i]);
            m_Layers.erase(m_Layers.begin() + static_cast<std::ptrdiff_t>(i));
            // The index from before the removal: a layer taken from place 1 of three goes back to
            // place 1.
            position = i;
            return taken;
        }
    return nullptr;
}

void Design::PutLayer(std::unique_ptr<DesignLayer> layer, std::size_t position)
{
    // Inserting past the end is undefined, so a position too large means the end.
    position = std::min(position, m_Layers.size());
    m_Layers.insert(m_Layers.begin() + static_cast<std::ptrdiff_t>(position), std::move(layer));
}

std::optional<Shape> Design::TakeShape(DesignLayer* layer, std::size_t index)
{
    // A layer that is itself taken out is not found, so it must be put back before its shapes.
    DesignLayer* owner = Owned(layer);
    if (!owner || index >= owner->m_Shapes.size())
        return std::nullopt;
    // Moved out first, because erase shifts the later shapes down over this place.
    Shape taken = std::move(owner->m_Shapes[index]);
    owner->m_Shapes.erase(owner->m_Shapes.begin() + static_cast<std::ptrdiff_t>(index));
    return taken;
}

void Design::PutShape(DesignLayer* layer, std::size_t index, Shape shape)
{
    if (DesignLayer* owner = Owned(layer))
    {
        // Clamped for the same reason as in PutLayer.
        index = std::min(index, owner->m_Shapes.size());
        owner->m_Shapes.insert(owner->m_Shapes.begin() + static_cast<std::ptrdiff_t>(index),
                               std::move(shape));
    }
}

void Design::PutView(const std::optional<ViewBox>& view)
{
    m_View = view;
}
} // namespace kestrum
