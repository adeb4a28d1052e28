#include "engine/Platform.h"

const char PathDelim = '\\';
const THandle NullHandle = 0;
