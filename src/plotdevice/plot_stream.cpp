// The plot stream: HP-GL text collected in a 2048-byte buffer that reaches
// the plot file whenever it is full and once more when the stream closes.
#include "plotdevice/plot_stream.h"

#include <cstring>
#include <string_view>

#include "platform/files.h"
#include "platform/graph_surface.h"
#include "platform/pc.h"
#include "plotdevice/plot_text.h"

namespace plotdevice {

namespace {

const std::string StartPlotFileName = "PLOTFILE.HPG";

// The two device-control sequences and the initialisation, then the user
// scaling "SC0,<width>,0,<height>;".
const std::string HeaderStart = "\x1B.@;3:\x1B.I:IN;DF;PU0,0;SP0;SC";
const std::string HeaderWidthLead = "0,";
const std::string HeaderHeightLead = ",0,";
const std::string HeaderEnd = ";";
const std::string Trailer = "SP0;PU0,0;";
const std::string LineType = "LT;";

// The header declares 11632 units across; the drawing itself spans
// 1225/1276 of that width, and the full 7522 units of the height.
constexpr int32_t HeaderScaleX = 11632;
constexpr int32_t DrawingScaleX = HeaderScaleX * 1225 / 1276;
constexpr int32_t FullScaleY = 7522;

constexpr uint16_t BlackColor = 0;
constexpr uint16_t WhiteColor = 15;
constexpr int32_t BlackPen = 16;
constexpr int32_t WhitePen = 1;

// The pattern of a line style in a line type instruction; solid has none.
std::string_view LineTypePattern(uint8_t style) {
  constexpr std::string_view patterns[] = {"", "2,4", "4,1", "3,2", "6,2"};
  return style <= platform::UserBitLn ? patterns[style] : patterns[platform::SolidLn];
}

constexpr int32_t BufferPos(int32_t byteNumber) { return byteNumber % PlotBufferSize; }

// Stores bytes as they are, a run at a time up to the buffer's end,
// flushing first whenever the buffer holds 2048 unwritten bytes. A fresh
// stream (PlotLast -1) never flushes first. Once a write has failed
// nothing more is stored.
void StoreBytes(PlotStream& s, const char* bytes, size_t count) {
  while (count > 0 && s.WriteError == 0) {
    if (BufferPos(s.PlotLast) == PlotBufferSize - 1 && FlushPlotStream(s) != 0) return;
    const int32_t next = BufferPos(s.PlotLast + 1);
    const size_t room = static_cast<size_t>(PlotBufferSize - next);
    const size_t run = count < room ? count : room;
    std::memcpy(s.PlotBuffer + next, bytes, run);
    s.PlotLast += static_cast<int32_t>(run);
    bytes += run;
    count -= run;
  }
}

// Eleven characters hold every 32-bit number, sign included.
constexpr size_t DecimalMax = 11;

// "00" to "99": the number written two digits at a time.
constexpr char DigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

// Plotter units have at most five digits; the loop is for the rest.
int DigitCount(uint32_t v) {
  if (v < 100000) return v < 100 ? (v < 10 ? 1 : 2) : (v < 1000 ? 3 : (v < 10000 ? 4 : 5));
  int n = 6;
  for (uint32_t limit = 1000000; v >= limit && n < 10; limit *= 10) ++n;
  return n;
}

// Writes `value` in decimal at `at`: no leading zeros, a "-" before a
// negative number. Returns the end.
inline char* PutDecimal(char* at, int32_t value) {
  uint32_t rest = static_cast<uint32_t>(value);
  if (value < 0) {
    *at++ = '-';
    rest = 0u - rest;
  }
  char* const end = at + DigitCount(rest);
  char* p = end;
  while (rest >= 100) {
    p -= 2;
    std::memcpy(p, DigitPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (rest >= 10) {
    p -= 2;
    std::memcpy(p, DigitPairs + 2 * rest, 2);
  } else {
    *--p = static_cast<char>('0' + rest);
  }
  return end;
}

void StoreNumber(PlotStream& s, int32_t value) {
  char digits[DecimalMax];
  StoreBytes(s, digits, static_cast<size_t>(PutDecimal(digits, value) - digits));
}

// Screen pixels to plotter units; truncation toward zero. Beyond 16 bits
// the number stays at the nearest end of the range, so a point far off the
// screen stays off the drawing on the same side.
int16_t PlotterUnits(int32_t pixels, int32_t scale, int32_t screenMax) {
  if (screenMax <= 0) return 0;
  const int32_t units = pixels * scale / screenMax;
  if (units > INT16_MAX) return INT16_MAX;
  if (units < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(units);
}

// Column x and row y of the viewport in plotter units: x from the left,
// y from the bottom of the screen.
int16_t ColumnPlotterUnits(const PlotStream& s, int32_t x) {
  return PlotterUnits(x + s.ViewOriginX, s.PlotScaleX, s.ScreenMaxX);
}
int16_t RowPlotterUnits(const PlotStream& s, int32_t y) {
  return PlotterUnits(int32_t{s.ScreenMaxY} - y - s.ViewOriginY, s.PlotScaleY, s.ScreenMaxY);
}

UnitsText UnitsToText(int16_t units) {
  UnitsText t{};
  t.Length = static_cast<uint8_t>(PutDecimal(t.Digits, units) - t.Digits);
  return t;
}

// True when the table was made for this origin, scale and screen; else
// marks it as made for them, and the caller fills it.
bool AxisUnitsKept(AxisUnits& a, int32_t origin, int32_t scale, int32_t screenMax) {
  if (a.Made && a.Origin == origin && a.Scale == scale && a.ScreenMax == screenMax) return true;
  a.Made = true;
  a.Origin = origin;
  a.Scale = scale;
  a.ScreenMax = screenMax;
  return false;
}

// The tables of both axes for the stream's screen and scale; the program's
// screen never changes, so they are made once.
void KeepUnitsTables(PlotStream& s) {
  if (!AxisUnitsKept(s.ColumnUnits, s.ViewOriginX, s.PlotScaleX, s.ScreenMaxX))
    for (int x = 0; x < UnitsTableSize; ++x) s.ColumnUnits.Text[x] = UnitsToText(ColumnPlotterUnits(s, x));
  if (!AxisUnitsKept(s.RowUnits, s.ViewOriginY, s.PlotScaleY, s.ScreenMaxY))
    for (int y = 0; y < UnitsTableSize; ++y) s.RowUnits.Text[y] = UnitsToText(RowPlotterUnits(s, y));
}

// The text of a column's (a row's) plotter units: the table's inside the
// screen, worked out into `beyond` for a point beyond it.
const UnitsText& ColumnText(const PlotStream& s, int16_t x, UnitsText& beyond) {
  if (static_cast<uint16_t>(x) < UnitsTableSize) return s.ColumnUnits.Text[x];
  beyond = UnitsToText(ColumnPlotterUnits(s, x));
  return beyond;
}
const UnitsText& RowText(const PlotStream& s, int16_t y, UnitsText& beyond) {
  if (static_cast<uint16_t>(y) < UnitsTableSize) return s.RowUnits.Text[y];
  beyond = UnitsToText(RowPlotterUnits(s, y));
  return beyond;
}

}  // namespace

size_t ExpandLineType(const platform::Pc& pc, const char* text, size_t count, char (&out)[MaxPlotText]) {
  if (count > MaxPlotText) count = MaxPlotText;
  const char* found = nullptr;
  for (size_t i = 0; i + LineType.size() <= count && !found; ++i)
    if (std::memcmp(text + i, LineType.data(), LineType.size()) == 0) found = text + i;
  size_t n = 0;
  auto put = [&](const char* from, size_t len) {
    for (size_t i = 0; i < len && n < MaxPlotText; ++i) out[n++] = from[i];
  };
  if (!found) {
    put(text, count);
    return n;
  }
  const size_t head = static_cast<size_t>(found - text) + 2;  // up to and with "LT"
  const std::string_view pattern = LineTypePattern(platform::GetLineStyle(pc));
  put(text, head);
  put(pattern.data(), pattern.size());
  put(text + head, count - head);
  return n;
}

void StoreRaw(PlotStream& s, const char* bytes, size_t count) { StoreBytes(s, bytes, count); }

void InitPlotDevice(PlotStream& s) {
  s.PlotFileName = StartPlotFileName;
  s.PlotOutputOn = true;
  std::memset(s.PlotBuffer, 0, sizeof s.PlotBuffer);
  s.PlotLast = -1;
  s.PlotScaleX = HeaderScaleX;
  s.PlotScaleY = FullScaleY;
  s.ScreenMaxX = 0;  // no screen recorded: graphics has not started
  s.ScreenMaxY = 0;
  s.ViewOriginX = 0;
  s.ViewOriginY = 0;
  s.PenPending = false;
  s.PolylineOpen = false;
  s.WriteError = 0;
  s.PlotFile = nullptr;
  s.Record = nullptr;
  s.ColumnUnits.Made = false;
  s.RowUnits.Made = false;
}

void OpenPlotStream(platform::Pc& pc, PlotStream& s) {
  s.PolylineOpen = false;
  s.PlotLast = -1;
  s.WriteError = 0;
  s.PlotScaleX = HeaderScaleX;
  s.PlotScaleY = FullScaleY;
  PutPlotText(pc, s, HeaderStart);
  PutPlotText(pc, s, HeaderWidthLead);
  StoreNumber(s, s.PlotScaleX);
  PutPlotText(pc, s, HeaderHeightLead);
  StoreNumber(s, s.PlotScaleY);
  PutPlotText(pc, s, HeaderEnd);
  s.PenPending = true;
  s.PlotScaleX = DrawingScaleX;
  KeepUnitsTables(s);
}

void PutPlotText(platform::Pc& pc, PlotStream& s, const std::string& text) {
  // A solid line style has no pattern: the text is stored as it is.
  if (LineTypePattern(platform::GetLineStyle(pc)).empty()) {
    StoreBytes(s, text.data(), text.size() < MaxPlotText ? text.size() : MaxPlotText);
    return;
  }
  char expanded[MaxPlotText];
  StoreBytes(s, expanded, ExpandLineType(pc, text.data(), text.size(), expanded));
}

int FlushPlotStream(PlotStream& s) {
  if (s.WriteError != 0) return s.WriteError;    // the file stays as the failure left it
  if (!s.PlotOutputOn || !s.PlotFile) return 0;  // the bytes are dropped, no file is touched
  const size_t count = s.PlotLast < 0 ? 0 : static_cast<size_t>(BufferPos(s.PlotLast)) + 1;
  s.WriteError = platform::WriteSavePiece(*s.PlotFile, s.PlotBuffer, count);
  return s.WriteError;
}

int ClosePlotStream(platform::Pc& pc, PlotStream& s) {
  if (s.WriteError != 0) return s.WriteError;
  if (s.PlotLast < 0) return 0;  // no stream was ever opened
  PutPlotText(pc, s, Trailer);
  s.PolylineOpen = false;
  return FlushPlotStream(s);
}

void SelectPen(PlotStream& s, uint16_t color) {
  const int32_t pen = color == BlackColor ? BlackPen : color == WhiteColor ? WhitePen : int32_t{color} + 1;
  char text[2 + DecimalMax + 1] = {'S', 'P'};
  char* end = PutDecimal(text + 2, pen);
  *end++ = ';';
  StoreBytes(s, text, static_cast<size_t>(end - text));
  s.PolylineOpen = false;
}

namespace {

// "x,y" and, when `endLine`, the ";" that ends the line; returns the end.
// Each text is copied whole, its padding overwritten by what follows it
// or left behind the end.
constexpr size_t PointTextMax = 2 * sizeof(UnitsText) + 2;
char* PutPointText(char* at, const UnitsText& x, const UnitsText& y, bool endLine) {
  const uint8_t xLength = x.Length, yLength = y.Length;  // read before the bytes are written
  std::memcpy(at, &x, sizeof x);
  at += xLength;
  *at++ = ',';
  std::memcpy(at, &y, sizeof y);
  at += yLength;
  if (endLine) *at++ = ';';
  return at;
}

// The point in plotter units, with the ";" that ends its line when
// `endLine` (the pen and line type that follow a stream's first point come
// before the ";").
void StorePoint(platform::Pc& pc, PlotStream& s, int16_t x, int16_t y, bool endLine) {
  UnitsText beyondX, beyondY;
  const UnitsText& px = ColumnText(s, x, beyondX);
  const UnitsText& py = RowText(s, y, beyondY);
  // The ";" that ended the open polyline is still in the buffer: a flush
  // only ever happens right before a new byte is stored.
  if (s.PolylineOpen && s.PlotLast >= 0) s.PlotBuffer[BufferPos(s.PlotLast)] = ',';
  // Where the whole text fits in front of the buffer's end it is written
  // there directly: no flush can fall inside it.
  const int32_t used = BufferPos(s.PlotLast) + 1;
  if (!s.PenPending && s.WriteError == 0 && used + static_cast<int32_t>(PointTextMax) <= PlotBufferSize) {
    char* const at = reinterpret_cast<char*>(s.PlotBuffer) + used;
    s.PlotLast += static_cast<int32_t>(PutPointText(at, px, py, endLine) - at);
    return;
  }
  char text[PointTextMax];
  if (s.PenPending) {
    // Every stream gets a pen and a line type right behind its first point.
    StoreBytes(s, text, static_cast<size_t>(PutPointText(text, px, py, false) - text));
    s.PenPending = false;
    SelectPen(s, platform::GetColor(pc));
    PutPlotText(pc, s, LineType);
    if (endLine) StoreBytes(s, ";", 1);
    return;
  }
  StoreBytes(s, text, static_cast<size_t>(PutPointText(text, px, py, endLine) - text));
}

}  // namespace

void PutPlotPoint(platform::Pc& pc, PlotStream& s, int16_t x, int16_t y) { StorePoint(pc, s, x, y, false); }

void PutPlotPointEnd(platform::Pc& pc, PlotStream& s, int16_t x, int16_t y) { StorePoint(pc, s, x, y, true); }

}  // namespace plotdevice
