#include "plotdevice/plot_format.h"

#include <cerrno>
#include <iterator>

#include "platform/graph_png.h"
#include "platform/pc.h"
#include "platform/text_screen.h"
#include "plotdevice/svg_writer.h"

namespace plotdevice {

namespace {

int WriteBytes(platform::SaveFile& file, const std::string& bytes) {
  return platform::WriteSavePiece(file, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The stream's own pieces are the plot file: closing it sends the rest.
int WriteHgl(platform::Pc& pc, PlotStream& stream, const DrawingRecord&, platform::SaveFile&) {
  return ClosePlotStream(pc, stream);
}

int WriteSvg(platform::Pc& pc, PlotStream& stream, const DrawingRecord& record, platform::SaveFile& file) {
  ClosePlotStream(pc, stream);  // ends the stream; its HP-GL goes nowhere
  // A record that missed a stroke would give a picture that is not the
  // drawing (the plot pass never draws that much).
  if (record.Incomplete) return EFBIG;
  return WriteBytes(file, DrawingToSvg(record, pc.Graph.Palette));
}

int WritePng(platform::Pc& pc, PlotStream& stream, const DrawingRecord&, platform::SaveFile& file) {
  ClosePlotStream(pc, stream);
  const std::string bytes = platform::EncodeGraphPng(pc.Graph);
  return bytes.empty() ? ENOMEM : WriteBytes(file, bytes);
}

constexpr DrawingFormat DrawingFormats[] = {
    {PlotFormat::Hgl, "HGL", "hgl", true, false, WriteHgl},
    {PlotFormat::Svg, "SVG", "svg", false, true, WriteSvg},
    {PlotFormat::Png, "PNG", "png", false, false, WritePng},
};

constexpr bool RowsInOrder() {
  for (size_t i = 0; i < std::size(DrawingFormats); ++i)
    if (static_cast<size_t>(DrawingFormats[i].Format) != i) return false;
  return true;
}
static_assert(RowsInOrder(), "a format's row is found by its number");

// True when `text` from `from` on is `word`, in any case.
bool SameWord(const std::string& text, size_t from, const char* word) {
  size_t i = from;
  for (; *word; ++word, ++i)
    if (i >= text.size() ||
        platform::UpCase(static_cast<uint8_t>(text[i])) != platform::UpCase(static_cast<uint8_t>(*word)))
      return false;
  return i == text.size();
}

}  // namespace

std::span<const DrawingFormat> DrawingFormatTable() { return DrawingFormats; }

const DrawingFormat& DrawingFormatOf(PlotFormat format) { return DrawingFormats[static_cast<size_t>(format)]; }

const DrawingFormat& DrawingFormatOfName(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot >= start)
    for (const DrawingFormat& f : DrawingFormats)
      if (SameWord(name, dot + 1, f.Extension)) return f;
  return DrawingFormatOf(PlotFormat::Hgl);
}

PlotFormat PlotFormatOfName(const std::string& name) { return DrawingFormatOfName(name).Format; }

bool PlotFormatOfWord(const std::string& word, PlotFormat& format) {
  for (const DrawingFormat& f : DrawingFormats)
    if (SameWord(word, 0, f.Word)) {
      format = f.Format;
      return true;
    }
  return false;
}

}  // namespace plotdevice
