/*
 * Returns the build's TANDEMSCAN_VERSION text; without it, compilation stops.
 */
#include "cli/version.h"

#ifndef TANDEMSCAN_VERSION
#error "the build defines TANDEMSCAN_VERSION for this file"
#endif

const char* tandemscanVersion() { return TANDEMSCAN_VERSION; }
