/*
 * Compares the fatal stop line byte for byte, including the padding and the CR LF.
 */
#include "programs/common/fatal_stop.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string lineFor(const FatalStop& stop) {
  FatalStopLine line = formatFatalStopLine(stop);
  return std::string(view(line));
}

// Positions change base and error numbers do not: position 12 prints as 000C, 101 as 0065.
TEST(FatalStopTest, LineHasThreeDigitsAndHexadecimalLocation) {
  EXPECT_EQ(lineFor({2, 5, 1}), "Runtime error 002 at 0005:0001.\r\n");
  EXPECT_EQ(lineFor({106, 5, 12}), "Runtime error 106 at 0005:000C.\r\n");
  EXPECT_EQ(lineFor({201, 5, 101}), "Runtime error 201 at 0005:0065.\r\n");
  EXPECT_EQ(lineFor({162, 0xABCD, 0}), "Runtime error 162 at ABCD:0000.\r\n");
}

}  // namespace
