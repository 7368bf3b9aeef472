#include "presenters/terminal/probe_reply.h"

namespace terminal {

namespace {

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

}  // namespace

ProbeReply ScanProbeReply(const std::string& bytes) {
  ProbeReply r{KittyAnswered(bytes), false, false};
  // "ESC [ ? class ; attribute ; ... c": the first number is the terminal's
  // class, the attributes follow it.
  const size_t start = bytes.find("\x1b[?");
  if (start == std::string::npos) return r;
  int index = 0;
  int value = 0;
  bool sixels = false;
  for (size_t i = start + 3; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      if (value < 100000) value = value * 10 + (c - '0');
      continue;
    }
    sixels = sixels || (index > 0 && value == 4);
    if (c != ';') {
      r.AttributesSeen = c == 'c';
      r.Sixels = r.AttributesSeen && sixels;
      return r;
    }
    ++index;
    value = 0;
  }
  return r;  // unfinished: nothing is known of the attributes yet
}

}  // namespace terminal
