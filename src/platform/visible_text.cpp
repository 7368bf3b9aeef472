#include "platform/visible_text.h"

#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

constexpr uint8_t Delete = 0x7F;
constexpr uint8_t C1Last = 0x9F;
constexpr uint8_t C1Lead = 0xC2;  // the first byte of U+0080..U+00BF in UTF-8

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The length of the UTF-8 character that starts at `i`, or 0 where none
// does (a lone continuation byte, a lead byte without its followers, an
// overlong form, a surrogate, a code point beyond U+10FFFF).
size_t CharacterLength(const std::string& s, size_t i) {
  const auto b = static_cast<uint8_t>(s[i]);
  if (b < 0x80) return 1;
  const size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if (!IsContinuation(static_cast<uint8_t>(s[i + k]))) return 0;
  const auto second = static_cast<uint8_t>(s[i + 1]);
  if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) || (b == 0xF0 && second < 0x90) ||
      (b == 0xF4 && second > 0x8F))
    return 0;
  return n;
}

void AppendEscape(std::string& out, const char* format, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  out += text;
}

}  // namespace

std::string VisibleText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    const size_t n = CharacterLength(text, i);
    if (b < 0x20 || b == Delete) {
      AppendEscape(out, "\\%03o", b);
    } else if (n == 0) {
      AppendEscape(out, "\\x%02x", b);  // not UTF-8: a C1 control, or a byte a terminal would guess at
    } else if (n == 2 && b == C1Lead && static_cast<uint8_t>(text[i + 1]) <= C1Last) {
      AppendEscape(out, "\\u%04x", static_cast<uint8_t>(text[i + 1]));
    } else {
      out.append(text, i, n);
    }
    i += n == 0 ? 1 : n;
  }
  return out;
}

size_t VisibleWidth(const std::string& text) {
  const std::string shown = VisibleText(text);
  size_t width = 0;
  for (size_t i = 0; i < shown.size(); ++width) {
    const size_t n = CharacterLength(shown, i);
    i += n == 0 ? 1 : n;
  }
  return width;
}

}  // namespace platform
