// The host objects a translator is handed: the import target, its layers and the host context.
#pragma once

#include "DXFImportFwd.h"
#include "kscore/AString.h"
#include "kscore/Value.h"
#include "ksframe/HostInterfaces.h"
#include "ksframe/OrvaneApplication.h"
#include "math/geometry/StyledVertex.h"

#include <vector>

namespace geom
{
class Circle;
class Polygon;
} // namespace geom

// A material of the host's design.
class IDXFMaterial
{
public:
    // `form` 0: the name as the user sees it.
    virtual void GetName(AString& name, int form) = 0;

protected:
    ~IDXFMaterial() = default;
};

// A design layer of the host.
class IDXFImportLayer
{
public:
    // A LayerTypeNames value.
    virtual int GetLayerType() = 0;
    // Null when the layer has no material.
    virtual IDXFMaterial* GetMaterial() = 0;

protected:
    ~IDXFImportLayer() = default;
};

// The host's design layers.
class IDXFImportLayers
{
public:
    // The layer of that name; null when the design has none.
    virtual IDXFImportLayer* FindLayer(const AString& name) = 0;

protected:
    ~IDXFImportLayers() = default;
};

// The layer the user picked in the host's layer picker.
class IDXFLayerPicker
{
public:
    virtual void GetName(AString& name) = 0;

protected:
    ~IDXFLayerPicker() = default;
};

// An entry of the host's services, answering queries by number.
class IDXFServiceEntry
{
public:
    virtual bool Query(int query) = 0;

protected:
    ~IDXFServiceEntry() = default;
};

class IDXFSubService
{
public:
    // The entry of that number; null when the host has none.
    virtual IDXFServiceEntry* FindEntry(int entry) = 0;

protected:
    ~IDXFSubService() = default;
};

class IDXFServices
{
public:
    virtual IDXFSubService* GetSubService() = 0;

protected:
    ~IDXFServices() = default;
};

// The editor-side sink that receives the imported layers, shapes and commands. Shapes are
// handed over by reference for the duration of the call; the host copies what it keeps.
class IDXFImportTarget
{
public:
    // A path of styled vertices (the first carries the starting width).
    virtual void AddPath(const double& width, IDXFImportLayer* layer,
                         const std::vector<StyledVertex>& vertices, IOrvaneCommand* command,
                         const AString& name = AString()) = 0;
    virtual void AddCircle(const geom::Circle& circle, const double& width, IDXFImportLayer* layer,
                           IOrvaneCommand* command, const AString& name = AString()) = 0;
    // A closed poly-arc shape drawn at the width.
    virtual void AddPolyArcShape(const geom::Polygon& polygon, const double& width,
                                 IDXFImportLayer* layer, IOrvaneCommand* command,
                                 const AString& name = AString()) = 0;
    // Never null; asked again after creating layers.
    virtual IDXFImportLayers* GetLayers() = 0;
    // A new design layer, found afterwards by FindLayer. `thickness` and `elevation` are
    // lengths, `visible` and `selectable` flags (0 or 1).
    virtual void CreateLayer(IOrvaneCommand* command, const AString& name, int layerType,
                             const AString& material, const Value& thickness,
                             const Value& elevation, int visible, int style, int colour,
                             int selectable) = 0;
    // Takes ownership of the command and runs its do step.
    virtual void ExecuteCommand(InsertDXFCommand* command) = 0;
    virtual void SetSheetBodies(bool sheetBodies) = 0;
    // Shows the host's layer picker (mode 1: the design's layers, or a new name typed in);
    // null when the user cancels it. The host keeps the picker.
    virtual IDXFLayerPicker* PickLayer(int mode) = 0;
    virtual IDXFServices* GetServices() = 0;
    // The view the design shows after an import; `redraw` 1 shows it at once.
    virtual void ZoomToBox(double xMin, double yMin, double xMax, double yMax, int redraw) = 0;
    // Whether the layer page shows only the names and the include column.
    virtual bool HidesLayerColumns() = 0;
    // 0 Script, 1 Acis.
    virtual void SetImportMethod(int method) = 0;

protected:
    ~IDXFImportTarget() = default;
};

// The host's services that every host context offers.
class IDXFHostServices
{
public:
    virtual IOrvaneApplication* GetApplication() = 0;
    // The project the user works on now.
    virtual IProject* GetProject() = 0;

protected:
    ~IDXFHostServices() = default;
};

// The host context handed to the factory with each translator.
class IDXFHostContext : public virtual IDXFHostServices
{
protected:
    ~IDXFHostContext() = default;
};
