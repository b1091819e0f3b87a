/*
 * Defines the shared empty text as a default-constructed constant.
 */
#include "ksframe/MessageManagerStrings.h"

const AString MessageManagerStrings::kNullStr;
