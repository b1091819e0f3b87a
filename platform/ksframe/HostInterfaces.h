// The host's objects that plug-ins are handed and pass back: projects, editors, designs, modules.
#pragma once

// A project open in the host.
class IProject
{
protected:
    ~IProject() = default;
};

// An editor window of the host.
class IEditor
{
protected:
    ~IEditor() = default;
};

class IDesign;

// The editing session of one design.
class IDesignEditorInstance
{
public:
    virtual IDesign* GetDesign() = 0;

protected:
    ~IDesignEditorInstance() = default;
};

// A design of a project.
class IDesign
{
public:
    // The design's editing session; null when the design is not being edited.
    virtual IDesignEditorInstance* GetEditorInstance() = 0;

protected:
    ~IDesign() = default;
};

// A loaded module of the host.
class IModule
{
protected:
    ~IModule() = default;
};

class IOrvaneCommand;
class ScriptArgInfo;
