#include "presenters/terminal/probe_reply.h"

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

}  // namespace

ProbeReply ScanProbeReply(const std::string& bytes) {
  ProbeReply reply{KittyAnswered(bytes), false, false, 0, 0};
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
