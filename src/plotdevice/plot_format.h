// The formats a saved drawing is written in. The name of the file chooses
// it: the text after the last dot of the name's last component, in any
// case, ".SVG" for an SVG picture of the strokes and labels, ".PNG" for the
// graphics screen as drawn; every other name gets the HP-GL plot file.
#pragma once
#include <cstdint>
#include <string>

namespace plotdevice {

enum class PlotFormat : uint8_t { Hgl, Svg, Png };

PlotFormat PlotFormatOfName(const std::string& name);
// The format a word names, "hgl", "svg" or "png" in any case; false for
// any other word.
bool PlotFormatOfWord(const std::string& word, PlotFormat& format);

}  // namespace plotdevice
