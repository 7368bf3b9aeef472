#include "plotdevice/svg_writer.h"

#include <charconv>

#include "platform/cp865.h"
#include "platform/graph_surface.h"

namespace plotdevice {

namespace {

const std::string DocumentStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"640\" height=\"480\" "
    "viewBox=\"0 0 640 480\">\n"
    "<title>KURVEX</title>\n"
    "<rect width=\"640\" height=\"480\" fill=\"#ffffff\"/>\n"
    // Monospace fonts advance 0.6 of their size a letter: 8 units at 13.3.
    "<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\" stroke-linejoin=\"round\" "
    "font-family=\"DejaVu Sans Mono, Liberation Mono, Courier New, monospace\" font-size=\"13.3\">\n";
const std::string DocumentEnd = "</g>\n</svg>\n";
constexpr int PointsPerLine = 8;  // of a long stroke's path data

void AppendNumber(std::string& out, double v) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, end);
}

// The centre of pixel (x, y).
void AppendPoint(std::string& out, const RecordedPoint& p) {
  AppendNumber(out, p.X + 0.5);
  out += ',';
  AppendNumber(out, p.Y + 0.5);
}

void AppendColor(std::string& out, uint8_t paletteValue) {
  static const char hex[] = "0123456789abcdef";
  const uint32_t rgb = platform::EgaRgb(paletteValue);
  out += '#';
  for (int shift = 20; shift >= 0; shift -= 4) out += hex[(rgb >> shift) & 0xF];
}

void AppendStroke(std::string& out, const DrawingRecord& r, const RecordedItem& item, uint8_t paletteValue) {
  out += "<path stroke=\"";
  AppendColor(out, paletteValue);
  out += "\" d=\"M";
  for (int i = 0; i < item.Count; ++i) {
    if (i == 1) out += 'L';
    if (i > 1) out += i % PointsPerLine == 0 ? '\n' : ' ';
    AppendPoint(out, r.Points[item.First + i]);
  }
  out += "\"/>\n";
}

// The text as XML character data: the screen's characters in UTF-8 (the
// PC's pictures for the control cells), the markup characters escaped.
void AppendText(std::string& out, const char* chars, int count) {
  for (int i = 0; i < count; ++i) {
    const auto c = static_cast<uint8_t>(chars[i]);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: platform::AppendUtf8(out, platform::Cp865Unicode[c]);
    }
  }
}

// Horizontal text starts at the point with its baseline there; vertical
// text is the same turned a quarter counter-clockwise about the point.
void AppendLabel(std::string& out, const DrawingRecord& r, const RecordedItem& item, uint8_t paletteValue) {
  out += "<text xml:space=\"preserve\" stroke=\"none\" fill=\"";
  AppendColor(out, paletteValue);
  out += "\" x=\"";
  AppendNumber(out, item.X);
  out += "\" y=\"";
  AppendNumber(out, item.Y);
  out += '"';
  if (item.Direction == platform::VertDir) {
    out += " transform=\"rotate(-90 ";
    AppendNumber(out, item.X);
    out += ' ';
    AppendNumber(out, item.Y);
    out += ")\"";
  }
  out += '>';
  AppendText(out, r.Chars + item.First, item.Count);
  out += "</text>\n";
}

}  // namespace

std::string DrawingToSvg(const DrawingRecord& record, const uint8_t (&palette)[16]) {
  std::string out = DocumentStart;
  for (int i = 0; i < record.ItemCount; ++i) {
    const RecordedItem& item = record.Items[i];
    const uint8_t value = palette[item.Color & 0x0F];
    if (item.Kind == RecordKind::Stroke)
      AppendStroke(out, record, item, value);
    else
      AppendLabel(out, record, item, value);
  }
  return out + DocumentEnd;
}

}  // namespace plotdevice
