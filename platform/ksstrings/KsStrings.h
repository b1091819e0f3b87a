// The host's resource-string library: the user-interface texts by number.
#pragma once

#include "kscore/AString.h"

// Readies the string table of a language (0: the host's built-in one, the only one there is).
// False for any other language; the built-in table stays in use.
bool InitKsstringsDLL(int language);

// The text of string `id`; empty when the table has no such string.
AString GetUIString(int id);
