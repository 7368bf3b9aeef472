/*
 * Converts text between code page 865 and UTF-8, one character at a time, with a Unicode code
 * point as the step between. Bytes become code points by indexing Cp865Unicode; the way back
 * searches the upper half of that same table.
 */
#include "platform/cp865.h"

namespace platform {

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    // For 0xE6 the top bits give 0xC3 and the low six give 0xA6.
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

std::string Cp865ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) AppendUtf8(out, Cp865Unicode[b]);
  return out;
}

bool UnicodeToCp865(char32_t u, uint8_t& byte) {
  if (u >= 0x20 && u < 0x7F) {
    byte = static_cast<uint8_t>(u);
    return true;
  }
  // Cells below 128 are not searched, so the picture of a control cell does not lead back to its
  // byte.
  for (int b = 128; b < 256; ++b)
    if (Cp865Unicode[b] == u) {
      byte = static_cast<uint8_t>(b);
      return true;
    }
  return false;
}

// Decodes one UTF-8 character at `i`; false on a malformed sequence.
static bool DecodeUtf8(const std::string& s, size_t& i, char32_t& u) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int extra;
  if (c < 0x80) {
    u = c;
    extra = 0;
  } else if ((c & 0xE0) == 0xC0) {
    u = c & 0x1F;
    extra = 1;
  } else if ((c & 0xF0) == 0xE0) {
    u = c & 0x0F;
    extra = 2;
  } else if ((c & 0xF8) == 0xF0) {
    u = c & 0x07;
    extra = 3;
  } else {
    return false;
  }
  // The index of the last byte needed must lie inside the text, so a cut-off sequence fails before
  // it is read.
  if (i + extra >= s.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    const unsigned char n = static_cast<unsigned char>(s[i + k]);
    if ((n & 0xC0) != 0x80) return false;
    u = (u << 6) | (n & 0x3F);
  }
  // Refuses overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
  static constexpr char32_t least[4] = {0, 0x80, 0x800, 0x10000};
  if (u < least[extra] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return false;
  i += extra + 1;
  return true;
}

bool Utf8ToCp865(const std::string& in, std::string& out, uint8_t missing) {
  std::string result;
  result.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    char32_t u;
    if (!DecodeUtf8(in, i, u)) return false;
    uint8_t b;
    // Control characters and 127 stay as they are here; UnicodeToCp865 passes only 0x20 to 0x7E
    // straight through.
    if (u < 0x80)
      result += static_cast<char>(u);
    else
      result += static_cast<char>(UnicodeToCp865(u, b) ? b : missing);
  }
  out = result;
  return true;
}

}  // namespace platform
