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
protected:
    ~IDXFImportLayers() = default;
};

// The editor-side sink that receives the imported layers, shapes and commands.
class IDXFImportTarget
{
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
