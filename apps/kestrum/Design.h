// The host's design: named, typed layers holding the shapes received from plug-ins, in the order
// received, and the view box last asked for. Every change goes through Design::Apply, so that
// the command that made it can be told of it.
#pragma once

#include "CommandStack.h"
#include "dxfimport/DXFHostInterfaces.h"
#include "kscore/AString.h"
#include "kscore/Value.h"
#include "math/geometry/Point.h"
#include "math/geometry/StyledVertex.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kestrum
{
// One edge of an outline in chord-and-height form (the plug-in's sign: negative turns
// counter-clockwise). A full circle starts and ends at one point with the diameter as height and
// keeps its centre, which the three values alone do not give.
struct OutlineArc
{
    geom::Point m_Start;
    geom::Point m_End;
    double m_Height = 0;
    std::optional<geom::Point> m_Center;
};

struct PolygonShape
{
    std::vector<OutlineArc> m_Outline; // closed: the last end is the first start
    double m_Width = 0;
};

struct CircleShape
{
    geom::Point m_Center;
    double m_Radius = 0;
    double m_Width = 0;
};

struct PathShape
{
    std::vector<StyledVertex> m_Vertices;
    double m_Width = 0;
};

struct Shape
{
    AString m_Name;
    std::variant<PolygonShape, CircleShape, PathShape> m_Geometry;
};

class Material : public IDXFMaterial
{
public:
    explicit Material(const AString& name) : m_Name(name) {}
    void GetName(AString& name, int) override { name = m_Name; }
    const AString& GetName() const { return m_Name; }

private:
    AString m_Name;
};

// What CreateLayer gives a layer besides its name.
struct LayerProperties
{
    int m_LayerType = 0; // a LayerTypeNames value
    AString m_Material;  // empty: none
    Value m_Thickness;
    Value m_Elevation;
    int m_Visible = 1;
    int m_Style = 0;
    std::uint32_t m_Colour = 0; // 0x00BBGGRR
    int m_Selectable = 1;
};

class DesignLayer : public IDXFImportLayer
{
public:
    DesignLayer(const AString& name, const LayerProperties& properties);

    int GetLayerType() override { return m_Properties.m_LayerType; }
    IDXFMaterial* GetMaterial() override { return m_Material ? &*m_Material : nullptr; }

    const AString& GetName() const { return m_Name; }
    const LayerProperties& GetProperties() const { return m_Properties; }
    const std::vector<Shape>& GetShapes() const { return m_Shapes; }

private:
    friend class Design;

    AString m_Name;
    LayerProperties m_Properties;
    std::optional<Material> m_Material;
    std::vector<Shape> m_Shapes;
};

// The view box: x and y minimum, then maximum.
struct ViewBox
{
    double m_XMin = 0;
    double m_YMin = 0;
    double m_XMax = 0;
    double m_YMax = 0;
};

// One change of the design.
struct LayerAdded
{
    DesignLayer* m_Layer;
};
struct ShapeAdded
{
    DesignLayer* m_Layer;
    std::size_t m_Index; // in the layer's shapes
};
struct ViewChanged
{
    std::optional<ViewBox> m_Before; // none: the design had no view yet
    ViewBox m_After;
};
using DesignChange = std::variant<LayerAdded, ShapeAdded, ViewChanged>;

class Design : public IDXFImportLayers
{
public:
    IDXFImportLayer* FindLayer(const AString& name) override { return Find(name); }
    DesignLayer* Find(const AString& name) const;

    // In the order created.
    const std::deque<std::unique_ptr<DesignLayer>>& GetLayers() const { return m_Layers; }
    const std::optional<ViewBox>& GetView() const { return m_View; }

    // The changes, each under the command that makes it (null: none); each is shown to the
    // observer after it is made. A layer of a name the design has is not added again (null).
    DesignLayer* AddLayer(IOrvaneCommand* command, const AString& name,
                          const LayerProperties& properties);
    // False when the layer is not one of the design's.
    bool AddShape(IOrvaneCommand* command, IDXFImportLayer* layer, Shape shape);
    void SetView(IOrvaneCommand* command, const ViewBox& view);

    // Undo and redo (DesignUndo.cpp): each puts back exactly what one change made. A layer
    // taken out keeps its shapes and its address; `position` is where it stood.
    std::unique_ptr<DesignLayer> TakeLayer(DesignLayer* layer, std::size_t& position);
    void PutLayer(std::unique_ptr<DesignLayer> layer, std::size_t position);
    std::optional<Shape> TakeShape(DesignLayer* layer, std::size_t index);
    void PutShape(DesignLayer* layer, std::size_t index, Shape shape);
    void PutView(const std::optional<ViewBox>& view);

    // The commands run on the design, for undo and redo.
    CommandStack& GetCommands() { return m_Commands; }

    using Observer = std::function<void(IOrvaneCommand*, const DesignChange&)>;
    void SetObserver(Observer observer) { m_Observer = std::move(observer); }

private:
    // Every change ends here.
    void Record(IOrvaneCommand* command, const DesignChange& change);
    DesignLayer* Owned(IDXFImportLayer* layer) const;

    std::deque<std::unique_ptr<DesignLayer>> m_Layers;
    std::optional<ViewBox> m_View;
    Observer m_Observer;
    CommandStack m_Commands;
};
} // namespace kestrum
