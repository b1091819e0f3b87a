// DXFToKestrumApp: the library's application object.
#pragma once

#include "ksaddin/OrvaneApp.h"

class DXFToKestrumApp : public COrvaneApp
{
public:
    DXFToKestrumApp();

    bool InitInstance() override;
    int ExitInstance() override;
};
