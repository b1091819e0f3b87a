// A library for the tests to load: one entry, found by name.
extern "C" __attribute__((visibility("default"))) int WinTestModuleEntry()
{
    return 7;
}
