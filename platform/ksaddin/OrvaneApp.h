// COrvaneApp: the application base class of the host's plug-in libraries.
#pragma once

#include "afx/WinApp.h"

class COrvaneApp : public CWinApp
{
public:
    explicit COrvaneApp(const char* appName = nullptr) : CWinApp(appName) {}
    ~COrvaneApp() override;
};
