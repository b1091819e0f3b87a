// The host's unit system: set up once for the host application before units are used.
#pragma once

class IOrvaneApplication;

class Units
{
public:
    // Readies the unit system for the application's settings. Safe to call again: every
    // plug-in object that needs units calls it with the host application.
    static void InitializeUnits(IOrvaneApplication* application);

    static bool IsInitialized();
    // The application of the last initialisation; null before any.
    static IOrvaneApplication* GetApplication();
};
