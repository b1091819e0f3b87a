// WIN_EXPORT: marks a library entry that the loading program resolves by name.
#pragma once

#if defined(__GNUC__)
#define WIN_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define WIN_EXPORT extern "C"
#endif
