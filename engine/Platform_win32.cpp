/*
 * Gives the Windows values of the path constants and null handle.
 */
#include "engine/Platform.h"

const char PathDelim = '\\';
const char* const ExtensionStops = ":";
const THandle NullHandle = 0;
