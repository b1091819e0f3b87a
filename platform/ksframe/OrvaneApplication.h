// The host application as plug-ins see it: its message manager, desktop and kit directory.
#pragma once

#include "kscore/AString.h"

class DesktopMessage;
class OrvaneCommandContext;

// Takes the messages meant for the user.
class IMessageManager
{
public:
    virtual void Post(DesktopMessage& message) = 0;

protected:
    ~IMessageManager() = default;
};

// The host's main window, which shows the posted messages when refreshed.
class IDesktop
{
public:
    virtual void Refresh(OrvaneCommandContext& context) = 0;

protected:
    ~IDesktop() = default;
};

// The services every host application offers.
class IApplicationServices
{
public:
    virtual IMessageManager* GetMessageManager() = 0;

protected:
    ~IApplicationServices() = default;
};

class IOrvaneApplication : public virtual IApplicationServices
{
public:
    // The folder that holds the drawing kit's data file.
    virtual void GetKitDirectory(AString& directory) = 0;
    virtual IDesktop* GetDesktop() = 0;

protected:
    ~IOrvaneApplication() = default;
};
