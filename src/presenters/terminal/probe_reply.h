// Reading a terminal's replies to the start-up queries: the kitty graphics
// query, the largest sixel image (XTSMGRAPHICS) and Primary Device
// Attributes (whose attribute 4 means sixels).
#pragma once
#include <string>

namespace terminal {

struct ProbeReply {
  bool Kitty;             // the kitty graphics query was answered with OK
  bool Sixels;            // the device attributes name attribute 4
  bool AttributesSeen;    // the device attributes reply is complete
  int SixelWidthMax;      // the largest sixel image the terminal takes,
  int SixelHeightMax;     // 0 when it did not say
};

// Reads everything the terminal has answered so far.
ProbeReply ScanProbeReply(const std::string& bytes);

}  // namespace terminal
