// The formats a saved drawing is written in, one row each in one table: the
// extension of the name that chooses it, the word that names it on the
// command line, and its writer. The name of the file chooses the format:
// the text after the last dot of the name's last component, in any case,
// ".SVG" for an SVG picture of the strokes and labels, ".PNG" for the
// graphics screen as drawn; every other name gets the HP-GL plot file.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/files.h"
#include "plotdevice/drawing_record.h"
#include "plotdevice/plot_stream.h"

namespace platform {
struct Pc;
}

namespace plotdevice {

enum class PlotFormat : uint8_t { Hgl, Svg, Png };

// Completes a drawing that the plot pass has drawn: the HP-GL stream is
// closed (its rest reaches the plot file when the stream's pieces are the
// file), and a picture made from the record or the screen is written to
// `file` whole. Returns 0, or the system's error number.
using DrawingWriter = int (*)(platform::Pc& pc, PlotStream& stream, const DrawingRecord& record,
                              platform::SaveFile& file);

struct DrawingFormat {
  PlotFormat Format;
  const char* Extension;  // upper case, without the dot
  const char* Word;       // lower case, as --format takes it
  bool StreamIsFile;      // the HP-GL pieces are the file, written as they are stored
  bool Recorded;          // the writer draws from the record of the strokes and labels
  DrawingWriter Writer;
};

// Every row, in the order of PlotFormat.
std::span<const DrawingFormat> DrawingFormatTable();
// The row of a format; every format has one.
const DrawingFormat& DrawingFormatOf(PlotFormat format);
// The row the name's extension chooses: HP-GL for every name whose
// extension is no other row's.
const DrawingFormat& DrawingFormatOfName(const std::string& name);
PlotFormat PlotFormatOfName(const std::string& name);
// The format a word names, "hgl", "svg" or "png" in any case; false for
// any other word.
bool PlotFormatOfWord(const std::string& word, PlotFormat& format);

}  // namespace plotdevice
