// Reading a terminal's replies to the start-up queries: the kitty graphics
// query and Primary Device Attributes (whose attribute 4 means sixels).
#pragma once
#include <string>

namespace terminal {

struct ProbeReply {
  bool Kitty;             // the kitty graphics query was answered with OK
  bool Sixels;            // the device attributes name attribute 4
  bool AttributesSeen;    // the device attributes reply is complete
};

// Reads everything the terminal has answered so far.
ProbeReply ScanProbeReply(const std::string& bytes);

}  // namespace terminal
