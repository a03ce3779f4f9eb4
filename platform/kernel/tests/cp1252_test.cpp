/*
 * Checks that text survives the way from code page 1252 to UTF-8 and back, and that text which
 * cannot be converted is refused whole.
 */
#include "platform/kernel/cp1252.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Cp1252, Utf8RoundTripsEveryByteAndRefusesWhatTheCodePageLacks) {
  std::string every;
  // Includes bytes the code page leaves undefined, such as 0x81; NUL is left out.
  for (int byte = 1; byte < 256; ++byte) every += static_cast<char>(byte);
  EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(every)), every);
  // The literals are split because the e would otherwise be read as one more hex digit.
  EXPECT_EQ(utf8_to_cp1252("Stra\xC3\x9F"
                           "e \xE2\x82\xAC"),
            "Stra\xDF"
            "e \x80");
  EXPECT_EQ(utf8_to_cp1252("\xC5\x81\xC3\xB3\x64\xC5\xBA"), std::nullopt);  // Polish Ł, ź
  EXPECT_EQ(utf8_to_cp1252("\xC3"), std::nullopt);                          // cut sequence
}

}  // namespace
}  // namespace platform
