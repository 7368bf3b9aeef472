// The PC's 640 x 480 graphics screen with 16 colours: pixels of 4 bits, a
// 16-entry palette of EGA palette values, the current position, drawing
// colour, line style, text direction and justification, and the list of
// the texts drawn on it (for a presenter that shows them as characters).
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct Pc;

constexpr int GraphWidth = 640;
constexpr int GraphHeight = 480;

enum LineStyle : uint8_t { SolidLn = 0, DottedLn = 1, CenterLn = 2, DashedLn = 3, UserBitLn = 4 };
enum TextDirection : uint8_t { HorizDir = 0, VertDir = 1 };
enum { LeftText = 0, CenterText = 1, RightText = 2 };
enum { BottomText = 0, TopText = 2 };
constexpr int16_t GraphDriverVga = 9;
constexpr int16_t GraphModeVgaHi = 2;  // 640 x 480

constexpr int GraphTextsMax = 32;       // texts kept per screen; more are drawn, not listed
constexpr int GraphTextLengthMax = 80;  // longest text listed: 80 characters fill a row

// One text as drawn: the point it was drawn at with its justification and
// direction, its colour and characters (code page 865).
struct GraphText {
  int16_t X, Y;
  uint8_t Color;
  uint8_t Direction, HorizJustify, VertJustify;
  uint8_t Length;
  char Chars[GraphTextLengthMax];
};

struct GraphSurface {
  uint8_t Pixels[GraphHeight][GraphWidth];  // colour numbers 0..15
  uint8_t Palette[16];                      // EGA palette values 0..63
  int CurrentX, CurrentY;
  uint8_t Color;
  uint8_t Style;                   // LineStyle
  uint8_t Direction;               // TextDirection
  uint8_t HorizJustify;            // 0 left, 1 centre, 2 right
  uint8_t VertJustify;             // 0 bottom, 1 centre, 2 top
  bool Active;                     // graphics mode shown (else the text screen)
  bool Drawn;                      // false: every pixel is 0 (since the last clear, or from the start)
  int16_t Result;                  // graphics result of the last start or switch, 0 = success
  GraphText Texts[GraphTextsMax];  // the texts on the screen, in the order drawn
  int TextCount;
};

extern const uint8_t DefaultPalette[16];

void ResetGraphSettings(GraphSurface& g);  // defaults of a start or mode switch; no texts listed

// The box a horizontal text's glyphs fill, placed by its justification
// exactly as they are drawn: columns Left .. Left + Width - 1, rows
// Top .. Top + Height - 1 (may reach past the screen's edges).
struct TextBox {
  int Left, Top, Width, Height;
};
TextBox GraphTextBox(const GraphText& t);

// Graphics library operations.
void InitGraph(Pc& pc, int16_t& driver, int16_t& mode);
void SetGraphMode(Pc& pc, int16_t mode);
int16_t GraphResult(const Pc& pc);
void RestoreCrtMode(Pc& pc);
void ClearDevice(Pc& pc);  // also empties the list of texts
int GetMaxX(const Pc& pc);
int GetMaxY(const Pc& pc);
void GetViewOrigin(const Pc& pc, int& x, int& y);  // always (0, 0)
void MoveTo(Pc& pc, int x, int y);
int GetX(const Pc& pc);
int GetY(const Pc& pc);
void Line(Pc& pc, int x1, int y1, int x2, int y2);  // Bresenham, both ends drawn
void LineTo(Pc& pc, int x, int y);
void SetColor(Pc& pc, uint8_t color);
uint8_t GetColor(const Pc& pc);
void SetBackgroundPalette(Pc& pc, uint8_t value);  // palette entry 0
uint8_t GetLineStyle(const Pc& pc);
void SetTextJustify(Pc& pc, int horiz, int vert);
void GetTextSettings(const Pc& pc, uint8_t& direction, uint8_t& horiz, uint8_t& vert);
void OutTextXY(Pc& pc, int x, int y, const std::string& text);
void OutText(Pc& pc, const std::string& text);          // horizontal left text moves the position
int TextWidth(const Pc& pc, const std::string& text);   // 8 per character
int TextHeight(const Pc& pc, const std::string& text);  // 8
void PutPixel(Pc& pc, int x, int y, uint8_t color);     // clipped to the screen

// The RGB of an EGA palette value 0..63, as 0xRRGGBB.
uint32_t EgaRgb(uint8_t value);

}  // namespace platform
