/*
 * Defines the shared module handle, null until InitApplication stores it.
 */
#include "common/module.h"

HINSTANCE gAppInstance = nullptr;
