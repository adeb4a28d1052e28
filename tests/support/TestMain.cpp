// The entry point of the engine and settings test binaries: the same start as
// the program's own, so that a launcher's signal settings and descriptors do
// not change what the tests see; standard output passes bytes unchanged, so
// that the test listing CTest reads has the same line ends on every platform.
#include <gtest/gtest.h>

#include "system/InheritedState.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/TestRegistry.h"

int main(int argc, char** argv) {
    ResetInheritedState();
    UseBinaryStandardOutput();
    KeepOffTheUsersStore();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
