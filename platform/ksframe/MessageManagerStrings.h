// MessageManagerStrings: the shared texts that messages are built with.
#pragma once

#include "kscore/AString.h"

struct MessageManagerStrings
{
    // The empty text, for the parts of a message that are not given.
    static const AString kNullStr;
};
