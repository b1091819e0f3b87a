#include "HostApplication.h"

namespace kestrum
{
HostApplication::HostApplication(std::string kitDirectory, bool showMessageIds)
    : CWinApp("kestrum"), m_Messages(stderr, showMessageIds), m_Desktop(m_Messages),
      m_KitDirectory(std::move(kitDirectory)), m_Project("Project")
{
}

void HostApplication::GetKitDirectory(AString& directory)
{
    // The bytes as they are: the plug-in hands the same bytes to the file system.
    directory = AString(m_KitDirectory);
}
} // namespace kestrum
