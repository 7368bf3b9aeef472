#include "presenters/terminal/probe_reply.h"

#include <cstdint>

namespace terminal {

namespace {

constexpr int NumbersMax = 16;
constexpr int NumberMax = 100000;

// "ESC _ G <keys> ; OK ESC \" answers the graphics query.
bool KittyAnswered(const std::string& bytes) {
  for (size_t at = bytes.find("\x1b_G"); at != std::string::npos; at = bytes.find("\x1b_G", at + 1)) {
    const size_t end = bytes.find("\x1b\\", at);
    if (end == std::string::npos) return false;
    const size_t ok = bytes.find(";OK", at);
    if (ok != std::string::npos && ok < end) return true;
  }
  return false;
}

// One complete "ESC [ ? n ; n ; ... final" reply.
struct PrivateReply {
  int Numbers[NumbersMax];
  int Count;
  char Final;
};

// Reads the reply at `at` (just past "ESC [ ?"); false while it is unfinished.
bool ReadPrivateReply(const std::string& bytes, size_t& at, PrivateReply& r) {
  r.Count = 0;
  int value = 0;
  for (; at < bytes.size(); ++at) {
    const char c = bytes[at];
    if (c >= '0' && c <= '9') {
      if (value < NumberMax) value = value * 10 + (c - '0');
      continue;
    }
    if (r.Count < NumbersMax) r.Numbers[r.Count++] = value;
    value = 0;
    if (c != ';') {
      r.Final = c;
      ++at;
      return true;
    }
  }
  return false;
}

// The text of each complete "ESC P <head> ... ESC \" string.
template <typename Take>
void EachString(const std::string& bytes, const char* head, Take take) {
  const std::string h = head;
  for (size_t at = bytes.find(h); at != std::string::npos; at = bytes.find(h, at + 1)) {
    const size_t end = bytes.find("\x1b\\", at);
    if (end == std::string::npos) return;
    take(bytes.substr(at + h.size(), end - at - h.size()));
  }
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// DECRQSS of SGR after a 24-bit ink: "1$r" and the SGR the terminal keeps,
// with the colour as 38:2 / 38;2 (it has 24-bit colours) or 38;5 (it took
// the nearest of its 256).
void ReadSgrReport(const std::string& text, ProbeReply& reply) {
  if (Has(text, "38:2") || Has(text, "38;2"))
    reply.Direct = true;
  else if (Has(text, "38:5") || Has(text, "38;5"))
    reply.Indexed = true;
}

// XTGETTCAP: "1+r" and the hex name of a capability the terminal has;
// RGB (524742) and Tc (5463) mean 24-bit colours.
void ReadCapabilityReport(const std::string& text, ProbeReply& reply) {
  if (text.rfind("524742", 0) == 0 || text.rfind("5463", 0) == 0) reply.Direct = true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One channel of "rgb:R/G/B" of 1 to 4 hex digits, as 0..255; -1 when it
// is no such channel. `at` moves past it.
int ReadChannel(const std::string& s, size_t& at) {
  long value = 0;
  int digits = 0;
  while (at < s.size() && digits < 5 && HexDigit(s[at]) >= 0) {
    value = value * 16 + HexDigit(s[at++]);
    ++digits;
  }
  if (digits == 0 || digits > 4) return -1;
  const long most = (1L << (4 * digits)) - 1;
  return static_cast<int>((value * 255 + most / 2) / most);
}

// "ESC ] 4 ; n ; rgb:RRRR/GGGG/BBBB" ended by BEL or ST: ANSI colour n.
void ReadPalette(const std::string& bytes, ProbeReply& reply) {
  for (size_t at = bytes.find("\x1b]4;"); at != std::string::npos; at = bytes.find("\x1b]4;", at + 1)) {
    size_t p = at + 4;
    int n = 0, digits = 0;
    while (p < bytes.size() && bytes[p] >= '0' && bytes[p] <= '9' && digits < 4)
      n = n * 10 + (bytes[p++] - '0'), ++digits;
    if (digits == 0 || n > 15 || bytes.compare(p, 5, ";rgb:") != 0) continue;
    p += 5;
    int c[3];
    bool whole = true;
    for (int k = 0; k < 3 && whole; ++k) {
      c[k] = ReadChannel(bytes, p);
      whole = c[k] >= 0 && p < bytes.size();
      if (whole && k < 2) whole = bytes[p++] == '/';
    }
    // Only a reply that has ended counts: its last channel may still grow.
    if (!whole || !(bytes[p] == '\a' || bytes.compare(p, 2, "\x1b\\") == 0)) continue;
    reply.Palette[n] = static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 |
                       static_cast<uint32_t>(c[2]);
    reply.PaletteMask = static_cast<uint16_t>(reply.PaletteMask | 1u << n);
  }
}

}  // namespace

ProbeReply ScanProbeReply(const std::string& bytes) {
  ProbeReply reply{KittyAnswered(bytes), false, false, 0, 0, false, false, 0, {}};
  EachString(bytes, "\x1bP1$r", [&](const std::string& t) { ReadSgrReport(t, reply); });
  EachString(bytes, "\x1bP1+r", [&](const std::string& t) { ReadCapabilityReport(t, reply); });
  ReadPalette(bytes, reply);
  for (size_t at = bytes.find("\x1b[?"); at != std::string::npos; at = bytes.find("\x1b[?", at)) {
    at += 3;
    PrivateReply r;
    if (!ReadPrivateReply(bytes, at, r)) break;
    if (r.Final == 'c') {
      // The first number is the terminal's class, the attributes follow it.
      reply.AttributesSeen = true;
      for (int i = 1; i < r.Count; ++i) reply.Sixels = reply.Sixels || r.Numbers[i] == 4;
    }
    // "ESC [ ? 2 ; 0 ; width ; height S": the sixel geometry, read with success.
    if (r.Final == 'S' && r.Count == 4 && r.Numbers[0] == 2 && r.Numbers[1] == 0) {
      reply.SixelWidthMax = r.Numbers[2];
      reply.SixelHeightMax = r.Numbers[3];
    }
  }
  return reply;
}

}  // namespace terminal
