// Reading a terminal's replies to the start-up queries: the kitty graphics
// query, the largest sixel image (XTSMGRAPHICS), the colour it stored for a
// 24-bit SGR (DECRQSS) and whether terminfo's RGB or Tc is its own
// (XTGETTCAP), its ANSI colours (OSC 4), and Primary Device Attributes
// (whose attribute 4 means sixels).
#pragma once
#include <cstdint>
#include <string>

namespace terminal {

struct ProbeReply {
  bool Kitty;            // the kitty graphics query was answered with OK
  bool Sixels;           // the device attributes name attribute 4
  bool AttributesSeen;   // the device attributes reply is complete
  int SixelWidthMax;     // the largest sixel image the terminal takes,
  int SixelHeightMax;    // 0 when it did not say
  bool Direct;           // it keeps 24-bit colours (DECRQSS or XTGETTCAP)
  bool Indexed;          // it stored the 24-bit colour as a 256-colour index
  uint16_t PaletteMask;  // bit n: ANSI colour n was told
  uint32_t Palette[16];  // the told colours as 0xRRGGBB
};

// Reads everything the terminal has answered so far.
ProbeReply ScanProbeReply(const std::string& bytes);

}  // namespace terminal
