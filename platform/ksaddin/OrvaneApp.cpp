/*
 * Defines the destructor of COrvaneApp out of line, with default behaviour.
 */
#include "ksaddin/OrvaneApp.h"

COrvaneApp::~COrvaneApp() = default;
