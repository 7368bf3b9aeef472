// Text from the user shown in a message: no control character reaches the
// terminal as itself, every one is shown as an escape a reader can see,
// and every other character is left as it is.
#include "platform/visible_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp865.h"

namespace {

TEST(VisibleText, EveryControlCharacterIsShownEscaped) {
  struct Case {
    const char* id;
    std::string text, shown;
    size_t width;
  } cases[] = {
      {"plain", "X*SIN(X)", "X*SIN(X)", 8},
      {"danish-letters-kept", "\xC3\x86\xC3\x98\xC3\x85 \xC3\xA6\xC3\xB8\xC3\xA5",
       "\xC3\x86\xC3\x98\xC3\x85 \xC3\xA6\xC3\xB8\xC3\xA5", 7},
      {"euro-sign-kept", "\xE2\x82\xAC", "\xE2\x82\xAC", 1},
      {"osc-title", "\x1B]2;PWNED\x07", "\\033]2;PWNED\\007", 16},
      {"osc-clipboard", "\x1B]52;c;SGk=\x1B\\", "\\033]52;c;SGk=\\033\\", 19},
      {"csi", "\x1B[2J", "\\033[2J", 7},
      {"line-end-and-tab", "a\nb\tc\r", "a\\012b\\011c\\015", 15},
      {"nul-and-unit-separator", std::string("\0\x1F", 2), "\\000\\037", 8},
      {"delete", "1\x7F", "1\\177", 5},
      {"raw-c1-csi",
       "\x9B"
       "31m",
       "\\x9b31m", 7},
      {"raw-c1-first-and-last", "\x80\x9F", "\\x80\\x9f", 8},
      {"utf8-c1-csi",
       "\xC2\x9B"
       "2J",
       "\\u009b2J", 8},
      {"utf8-c1-first-and-last", "\xC2\x80\xC2\x9F", "\\u0080\\u009f", 12},
      {"utf8-after-c1-kept", "\xC2\xA0\xC2\xA4", "\xC2\xA0\xC2\xA4", 2},
      {"lead-byte-without-follower",
       "\xC3"
       "A",
       "\\xc3"
       "A",
       5},
      {"lone-continuation-outside-c1", "\xA6", "\\xa6", 4},
      {"c1-byte-after-cut-character", "\xE2\x9B", "\\xe2\\x9b", 8},
      {"latin1-letter", "caf\xE9", "caf\\xe9", 7},
      {"overlong-csi", "\xE0\x82\x9B", "\\xe0\\x82\\x9b", 12},
      {"surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80", 12},
      {"beyond-unicode", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", 16},
      {"largest-character-kept", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string shown = platform::VisibleText(c.text);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(platform::VisibleWidth(c.text), c.width);
    for (const char ch : shown) {
      const auto b = static_cast<unsigned char>(ch);
      EXPECT_FALSE(b < 0x20 || b == 0x7F) << "control byte " << int(b);
    }
  }
}

// Every byte value alone and after a UTF-8 lead byte: what comes out is
// valid UTF-8 without a control byte or a C1 character.
TEST(VisibleText, NoByteValueComesOutAsAControl) {
  for (int lead : {-1, 0xC2, 0xC3, 0xE0, 0xE2, 0xED, 0xF4}) {
    for (int b = 0; b < 256; ++b) {
      std::string text;
      if (lead >= 0) text += static_cast<char>(lead);
      text += static_cast<char>(b);
      if (lead >= 0xE0) text += "\x80";
      const std::string shown = platform::VisibleText(text);
      std::string back;
      ASSERT_TRUE(platform::Utf8ToCp865(shown, back, '?')) << lead << " " << b << ": not UTF-8";
      for (size_t i = 0; i < shown.size(); ++i) {
        const auto c = static_cast<unsigned char>(shown[i]);
        ASSERT_FALSE(c < 0x20 || c == 0x7F) << lead << " " << b;
        ASSERT_FALSE(c == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) <= 0x9F)
            << lead << " " << b;
      }
    }
  }
}

}  // namespace
