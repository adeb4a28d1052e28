// The entry point of the engine and settings test binaries: the same start as
// the program's own, so that a launcher's signal settings and descriptors do
// not change what the tests see.
#include <gtest/gtest.h>

#include "engine/InheritedState.h"

int main(int argc, char** argv) {
    ResetInheritedState();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
