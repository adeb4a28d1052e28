#pragma once

#include "system/Exception.h"

// A registry operation failed, or the registry store cannot be read.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};
