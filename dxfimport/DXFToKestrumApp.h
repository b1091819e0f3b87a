// DXFToKestrumApp: the library's application object, and the library's COM module.
#pragma once

#include "ksaddin/OrvaneApp.h"
#include "win/ComModule.h"

class DXFToKestrumApp : public COrvaneApp
{
public:
    DXFToKestrumApp();

    bool InitInstance() override;
    int ExitInstance() override;
};

// The library's COM module: its lock count, the factory class and the registration.
win::ComModule& GetDXFModule_G();
