// The entry point of the engine and settings suites: GoogleTest's own, after
// making standard output pass bytes unchanged, so that the test listing CTest
// reads has the same line ends on every platform.
#include <gtest/gtest.h>

#include "tests/support/TestPlatform.h"

int main(int argc, char** argv) {
    UseBinaryStandardOutput();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
