#include "kscore/Value.h"

namespace
{
IOrvaneApplication* g_ValuesApplication = nullptr;
bool g_ValuesInitialized = false;
} // namespace

void Value::InitializeValues(IOrvaneApplication* application)
{
    g_ValuesApplication = application;
    g_ValuesInitialized = true;
}

bool Value::IsInitialized()
{
    return g_ValuesInitialized;
}

IOrvaneApplication* Value::GetApplication()
{
    return g_ValuesApplication;
}
