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

// The editing session of one design.
class IDesignEditorInstance
{
protected:
    ~IDesignEditorInstance() = default;
};

// A design of a project.
class IDesign
{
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
