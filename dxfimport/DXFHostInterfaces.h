// The host objects a translator is handed: the import target, its layers and the host context.
#pragma once

#include "kscore/AString.h"
#include "ksframe/HostInterfaces.h"
#include "ksframe/OrvaneApplication.h"

// A design layer of the host.
class IDXFImportLayer
{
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

// The editor-side sink that receives the imported layers, shapes and commands.
class IDXFImportTarget
{
public:
    // Shows the host's layer picker (mode 1: the design's layers, or a new name typed in);
    // null when the user cancels it. The host keeps the picker.
    virtual IDXFLayerPicker* PickLayer(int mode) = 0;
    virtual IDXFServices* GetServices() = 0;
    // Whether the layer page shows only the names and the include column.
    virtual bool HidesLayerColumns() = 0;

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
