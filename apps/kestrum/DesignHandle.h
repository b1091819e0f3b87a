// The design as plug-ins are handed it: the design and its editing session, each leading to
// the other.
#pragma once

#include "ksframe/HostInterfaces.h"

namespace kestrum
{
class DesignHandle : public IDesign, public IDesignEditorInstance
{
public:
    IDesignEditorInstance* GetEditorInstance() override { return this; }
    IDesign* GetDesign() override { return this; }
};
} // namespace kestrum
