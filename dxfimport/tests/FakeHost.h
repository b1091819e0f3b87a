// Host objects for the plug-in's tests: they record what the plug-in asks of them.
#pragma once

#include "afx/ModuleState.h"
#include "dxfimport/DXFHostInterfaces.h"
#include "dxfimport/InsertDXFCommand.h"
#include "ksframe/DesktopMessage.h"
#include "ksframe/OrvaneCommandContext.h"
#include "math/geometry/Circle.h"
#include "math/geometry/Polygon.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kstest
{
// The values of one message, taken while Post runs, so a test can read them after the message
// itself is gone. The project is only pointed to, not owned.
struct PostedMessage
{
    int m_Severity;
    int m_Category;
    int m_Id;
    int m_HelpContext;
    IProject* m_Project;
    int m_ElementType;
    std::size_t m_ArgCount;
    std::string m_Text;         // UTF-8
    HINSTANCE m_ResourceHandle; // whose resources were in force while posting
};

class FakeMessageManager : public IMessageManager
{
public:
    void Post(DesktopMessage& message) override
    {
        // The order follows the fields of PostedMessage. The resource handle is read here because
        // it is state that can change once the plug-in's call has returned.
        m_Posted.push_back({message.GetSeverity(), message.GetCategory(), message.GetId(),
                            message.GetHelpContext(), message.GetProject(),
                            message.GetElementType(), message.GetArgCount(),
                            message.GetText().ToUtf8(), AfxGetResourceHandle()});
        if (m_Events)
            m_Events->push_back("message");
    }
    std::vector<PostedMessage> m_Posted;
    // May point at another fake's list, such as FakeTarget's m_Events, to place messages among
    // shapes and layers in one sequence. That list is not owned and must outlive the posts.
    std::vector<std::string>* m_Events = nullptr; // "message" for each post, when set
};

class FakeDesktop : public IDesktop
{
public:
    void Refresh(OrvaneCommandContext& context) override
    {
        ++m_Refreshes;
        m_LastProject = context.GetProject();
    }
    int m_Refreshes = 0;
    IProject* m_LastProject = nullptr;
};

class FakeApplication : public IOrvaneApplication
{
public:
    IMessageManager* GetMessageManager() override { return &m_Messages; }
    void GetKitDirectory(AString& directory) override
    {
        ++m_KitDirectoryAsked;
        directory = AString::FromUtf8(m_KitDirectory);
    }
    IDesktop* GetDesktop() override { return &m_Desktop; }

    FakeMessageManager m_Messages;
    FakeDesktop m_Desktop;
    // Read anew on each call, so a test can change it between calls.
    std::string m_KitDirectory = KS_KIT_DIR;
    int m_KitDirectoryAsked = 0;
};

// Adds nothing to the interface; it serves as an address that recorded project pointers can be
// compared with.
class FakeProject : public IProject
{
};

class FakeEditor : public IEditor
{
};

// Declared ahead because the design and its editor instance point at each other.
class FakeDesignInstance;

class FakeDesign : public IDesign
{
public:
    IDesignEditorInstance* GetEditorInstance() override;
    // The two pointers are set separately: linking a design to its instance does not link the
    // instance back. Neither side owns the other, and both start null.
    FakeDesignInstance* m_Instance = nullptr;
};

class FakeDesignInstance : public IDesignEditorInstance
{
public:
    IDesign* GetDesign() override { return m_Design; }
    FakeDesign* m_Design = nullptr;
};

// Defined down here because turning the pointer into one to its interface needs the complete
// class; inline because this is a header.
inline IDesignEditorInstance* FakeDesign::GetEditorInstance()
{
    return m_Instance;
}

class FakeMaterial : public IDXFMaterial
{
public:
    void GetName(AString& name, int) override { name = m_Name; }
    AString m_Name;
};

class FakeLayer : public IDXFImportLayer
{
public:
    int GetLayerType() override { return m_LayerType; }
    IDXFMaterial* GetMaterial() override { return m_Material; }
    AString m_Name;
    int m_LayerType = 0;
    IDXFMaterial* m_Material = nullptr;
};

// The design's layers by name; each name of `m_Names` is found as a layer of its own.
class FakeLayers : public IDXFImportLayers
{
public:
    // A name is found only while it is in m_Names, even if m_Layers already has an entry for it.
    // Repeated names share one layer.
    IDXFImportLayer* FindLayer(const AString& name) override
    {
        for (const AString& layer : m_Names)
            if (layer == name)
            {
                // The first find creates the entry with its defaults. Map entries don't move when
                // others are added, so pointers handed out earlier stay valid.
                FakeLayer& found = m_Layers[name];
                found.m_Name = name;
                return &found;
            }
        return nullptr;
    }
    std::vector<AString> m_Names;
    std::map<AString, FakeLayer> m_Layers; // kept once found, so a test may set their values
};

// One call of CreateLayer.
struct CreatedLayer
{
    // Kept to compare which command made the call; not owned here.
    IOrvaneCommand* m_Command;
    AString m_Name;
    int m_LayerType;
    AString m_Material;
    Value m_Thickness;
    Value m_Elevation;
    int m_Visible;
    int m_Style;
    int m_Colour;
    int m_Selectable;
};

// One shape handed over: its kind (the geometry kind code), the layer's name and the values.
struct AddedShape
{
    // 4 for a path, 2 for a circle, 7 for a polygon, as the target's three Add methods enter them.
    int m_Kind;
    AString m_Layer;
    IOrvaneCommand* m_Command;
    double m_Width;
    geom::Box m_Box;
    std::vector<StyledVertex> m_Vertices; // paths
    double m_Radius = 0;                  // circles
    double m_Area = 0;                    // polygons
};

class FakePicker : public IDXFLayerPicker
{
public:
    void GetName(AString& name) override { name = m_Name; }
    AString m_Name;
};

// Services whose entry 40501 exists when `m_HasEntry`, answering every query with `m_Answer`.
class FakeServices : public IDXFServices, public IDXFSubService, public IDXFServiceEntry
{
public:
    // One object plays all three roles, so the whole chain from services to query ends in the same
    // two flags and two lists.
    IDXFSubService* GetSubService() override { return this; }
    IDXFServiceEntry* FindEntry(int entry) override
    {
        // Recorded before the answer, so a lookup that finds nothing is still seen.
        m_EntriesAsked.push_back(entry);
        return m_HasEntry ? this : nullptr;
    }
    bool Query(int query) override
    {
        m_QueriesAsked.push_back(query);
        return m_Answer;
    }
    bool m_HasEntry = false;
    bool m_Answer = false;
    std::vector<int> m_EntriesAsked;
    std::vector<int> m_QueriesAsked;
};

// Stands in for the design being imported into. Each call is kept as a record with its arguments,
// and m_Events holds the order across the different kinds of call, which the separate lists can't
// show.
class FakeTarget : public IDXFImportTarget
{
public:
    // The picker answers `m_PickedName` while one is set; otherwise the user cancels it.
    IDXFLayerPicker* PickLayer(int mode) override
    {
        m_PickModes.push_back(mode);
        if (!m_PickedName)
            return nullptr;
        // The one picker is reused: its address stays the same, and a later pick overwrites the
        // name it gives.
        m_Picker.m_Name = *m_PickedName;
        return &m_Picker;
    }
    IDXFServices* GetServices() override { return &m_Services; }
    bool HidesLayerColumns() override { return m_HidesLayerColumns; }

    void AddPath(const double& width, IDXFImportLayer* layer,
                 const std::vector<StyledVertex>& vertices, IOrvaneCommand* command,
                 const AString&) override
    {
        // The union of the vertex points alone; the width is not added. Points (0, 0) and (10, 0)
        // with width 2 give a box of no height.
        geom::Box box;
        for (const StyledVertex& v : vertices)
            box |= v.mVertex;
        m_Added.push_back({4, NameOf(layer), command, width, box, vertices});
        m_Events.push_back("shape");
    }
    void AddCircle(const geom::Circle& circle, const double& width, IDXFImportLayer* layer,
                   IOrvaneCommand* command, const AString&) override
    {
        // The empty braces fill the vertices so that the radius lands in its own field; the area
        // keeps its default of 0.
        m_Added.push_back({2,
                           NameOf(layer),
                           command,
                           width,
                           circle.GetBBox(),
                           {},
                           circle.GetRadius().GetValue()});
        m_Events.push_back("shape");
    }
    void AddPolyArcShape(const geom::Polygon& polygon, const double& width, IDXFImportLayer* layer,
                         IOrvaneCommand* command, const AString&) override
    {
        // Empty vertices and a zero radius are spelled out to reach the area, the last field.
        m_Added.push_back({7,
                           NameOf(layer),
                           command,
                           width,
                           polygon.GetBBox(),
                           {},
                           0,
                           polygon.GetArea().GetValue()});
        m_Events.push_back("shape");
    }
    IDXFImportLayers* GetLayers() override
    {
        ++m_LayersAsked;
        return &m_Layers;
    }
    void CreateLayer(IOrvaneCommand* command, const AString& name, int layerType,
                     const AString& material, const Value& thickness, const Value& elevation,
                     int visible, int style, int colour, int selectable) override
    {
        m_Created.push_back({command, name, layerType, material, thickness, elevation, visible,
                             style, colour, selectable});
        // Makes the next FindLayer succeed. The layer found then has the default type and no
        // material; the values passed here are kept only in m_Created.
        if (m_CreatesLayers)
            m_Layers.m_Names.push_back(name);
        // Noted even when the layer is refused, as the event stands for the request.
        m_Events.push_back("layer");
    }
    void SetSheetBodies(bool sheetBodies) override { m_SheetBodies = sheetBodies; }
    void ZoomToBox(double xMin, double yMin, double xMax, double yMax, int redraw) override
    {
        // The redraw flag is stored as a double so that one call fits one row of five numbers.
        m_Zooms.push_back({xMin, yMin, xMax, yMax, static_cast<double>(redraw)});
        m_Events.push_back("zoom");
    }
    void SetImportMethod(int method) override { m_ImportMethod = method; }
    // Runs the command's do step as the host does, and keeps it.
    void ExecuteCommand(InsertDXFCommand* command) override
    {
        // Takes ownership before any step runs, so the caller must pass a command made with new
        // and must not delete it. It then lives as long as this target.
        m_Commands.emplace_back(command);
        command->PreDoIt();
        // A failed do step is recorded, not acted on: PostDoIt runs either way.
        m_CommandResults.push_back(command->DoIt());
        command->PostDoIt();
        // Entered after all three steps, so shapes and layers the command adds while running stand
        // before it in the list.
        m_Events.push_back("command");
    }

    static AString NameOf(IDXFImportLayer* layer)
    {
        // The cast relies on the layers coming from FakeLayers; another implementation of the
        // interface must not be passed in. A null layer gets a name of its own to show up in the
        // records.
        return layer ? static_cast<FakeLayer*>(layer)->m_Name : AString("(none)");
    }

    // Unset means cancelled. An empty string is still a pick and yields a picker with an empty
    // name.
    std::optional<AString> m_PickedName;
    FakePicker m_Picker;
    std::vector<int> m_PickModes;
    FakeServices m_Services;
    bool m_HidesLayerColumns = false;

    FakeLayers m_Layers;
    bool m_CreatesLayers = true; // a host that refuses new layers leaves this false
    int m_LayersAsked = 0;
    std::vector<CreatedLayer> m_Created;
    std::vector<AddedShape> m_Added;
    std::vector<std::vector<double>> m_Zooms; // xmin, ymin, xmax, ymax, redraw
    // ExecuteCommand adds "command" as well, and a message manager pointed here adds "message".
    std::vector<std::string> m_Events;        // "layer", "shape", "zoom" in call order
    bool m_SheetBodies = false;
    // Stays at -1 until a method is set, which tells an unset method from method 0.
    int m_ImportMethod = -1;
    // Declared after the layers and records, so the commands are destroyed before them.
    std::vector<std::unique_ptr<InsertDXFCommand>> m_Commands;
    // Same index as in m_Commands.
    std::vector<bool> m_CommandResults; // each command's do step
};

class FakeContext : public IDXFHostContext
{
public:
    explicit FakeContext(IOrvaneApplication* application) : m_Application(application) {}
    IOrvaneApplication* GetApplication() override
    {
        ++m_ApplicationAsked;
        return m_Application;
    }
    IProject* GetProject() override { return &m_Project; }

    // Not owned; the application must outlive its use through this context. The project, in
    // contrast, is part of the context.
    IOrvaneApplication* m_Application;
    FakeProject m_Project;
    // Counts requests through GetApplication only; reading the field directly leaves it unchanged.
    int m_ApplicationAsked = 0;
};
} // namespace kstest
