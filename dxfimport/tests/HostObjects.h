// The host's objects for a translator under test: a design with its editing session, and a
// translator made on them.
#pragma once

#include "FakeHost.h"
#include "dxfimport/DXFToKestrum.h"

#include <memory>

namespace kstest
{
struct HostObjects
{
    HostObjects()
    {
        m_Design.m_Instance = &m_Instance;
        m_Instance.m_Design = &m_Design;
    }
    std::unique_ptr<DXFToKestrum> MakeTranslator()
    {
        return std::make_unique<DXFToKestrum>(&m_Target, &m_Editor, &m_Context);
    }

    FakeApplication m_Application;
    FakeContext m_Context{&m_Application};
    FakeTarget m_Target;
    FakeEditor m_Editor;
    FakeProject m_Project;
    FakeDesign m_Design;
    FakeDesignInstance m_Instance;
};
} // namespace kstest
