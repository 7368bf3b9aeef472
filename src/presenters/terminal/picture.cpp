#include "presenters/terminal/picture.h"

#include <chafa.h>

#include <algorithm>
#include <vector>

#include "platform/pc.h"
#include "presenters/terminal/probe.h"

namespace terminal {

namespace {

// How long the terminal may take to answer the start-up queries.
constexpr int ProbeWaitMs = 200;
// Cells of 8 x 16 pixels show the drawing pixel for pixel; the size assumed
// when the terminal does not tell its own.
constexpr int DefaultCellWidth = 8;
constexpr int DefaultCellHeight = 16;

ChafaTermInfo* Info(const PictureSetup& s) { return static_cast<ChafaTermInfo*>(s.TermInfo); }

bool Have(ChafaTermInfo* info, ChafaTermSeq seq) { return chafa_term_info_have_seq(info, seq); }

PictureKind KindOf(ChafaTermInfo* info) {
  if (Have(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) return PictureKind::Kitty;
  if (Have(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) return PictureKind::Iterm2;
  if (Have(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) return PictureKind::Sixels;
  return PictureKind::Symbols;
}

// Takes the image sequences of a terminal known to libchafa by its TERM.
void Supplement(ChafaTermInfo* info, const char* term) {
  gchar* env[] = {const_cast<gchar*>(term), nullptr};
  ChafaTermInfo* known = chafa_term_db_detect(chafa_term_db_get_default(), env);
  chafa_term_info_supplement(info, known);
  chafa_term_info_unref(known);
}

void PutRgba(uint8_t* p, uint32_t rgb) {
  p[0] = static_cast<uint8_t>(rgb >> 16);
  p[1] = static_cast<uint8_t>(rgb >> 8);
  p[2] = static_cast<uint8_t>(rgb);
  p[3] = 255;
}

ChafaPixelMode PixelMode(PictureKind k) {
  switch (k) {
    case PictureKind::Sixels: return CHAFA_PIXEL_MODE_SIXELS;
    case PictureKind::Kitty: return CHAFA_PIXEL_MODE_KITTY;
    case PictureKind::Iterm2: return CHAFA_PIXEL_MODE_ITERM2;
    case PictureKind::Symbols: break;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

ChafaCanvas* NewCanvas(const PictureSetup& setup, int width, int height, int cellWidth, int cellHeight) {
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(symbols,
                               static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BRAILLE | CHAFA_SYMBOL_TAG_SPACE));
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, width, height);
  chafa_canvas_config_set_cell_geometry(config, cellWidth > 0 ? cellWidth : DefaultCellWidth,
                                        cellHeight > 0 ? cellHeight : DefaultCellHeight);
  chafa_canvas_config_set_pixel_mode(config, PixelMode(setup.Kind));
  chafa_canvas_config_set_canvas_mode(config,
                                      setup.TrueColor ? CHAFA_CANVAS_MODE_TRUECOLOR : CHAFA_CANVAS_MODE_INDEXED_16);
  chafa_canvas_config_set_symbol_map(config, symbols);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_work_factor(config, 1.0f);
  chafa_canvas_config_set_color_extractor(config, CHAFA_COLOR_EXTRACTOR_MEDIAN);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(symbols);
  return canvas;
}

// Puts each row of symbols at its own place, or lets them follow with line
// ends; the colours are reset at the end of every row.
std::string ArrangeRows(const std::string& printed, bool placed) {
  std::string out;
  int row = 1;
  size_t start = 0;
  while (start <= printed.size()) {
    size_t end = printed.find('\n', start);
    if (end == std::string::npos) end = printed.size();
    if (end == start && end == printed.size()) break;
    if (placed) out += "\x1b[" + std::to_string(row) + ";1H";
    out.append(printed, start, end - start);
    out += "\x1b[0m";
    if (!placed) out += "\n";
    ++row;
    start = end + 1;
  }
  return out;
}

// The graphics screen as RGBA through its palette, every pixel shown.
std::vector<uint8_t> FullRgba(const platform::Pc& pc) {
  std::vector<uint8_t> rgba(static_cast<size_t>(platform::GraphWidth) * platform::GraphHeight * 4);
  uint8_t* p = rgba.data();
  for (int y = 0; y < platform::GraphHeight; ++y)
    for (int x = 0; x < platform::GraphWidth; ++x, p += 4) PutRgba(p, platform::EgaRgb(pc.Graph.Palette[pc.Graph.Pixels[y][x] & 15]));
  return rgba;
}

// The colour of each braille dot (2 x 4 per cell) of the graphics screen:
// the colour drawn most often in the dot's area, the background only where
// nothing is drawn, so that lines one pixel thin stay visible however small
// the cells are. Each dot becomes a block of 4 x 2 pixels, the 8 x 8 pixels
// per cell that libchafa works on, so that it need not scale at all.
std::vector<uint8_t> DotRgba(const platform::Pc& pc, int width, int height) {
  const int across = width * 2, down = height * 4;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * 8 * height * 8 * 4);
  const size_t stride = static_cast<size_t>(width) * 8 * 4;
  for (int dy = 0; dy < down; ++dy) {
    const int y0 = dy * platform::GraphHeight / down, y1 = std::max(y0 + 1, (dy + 1) * platform::GraphHeight / down);
    for (int dx = 0; dx < across; ++dx) {
      const int x0 = dx * platform::GraphWidth / across, x1 = std::max(x0 + 1, (dx + 1) * platform::GraphWidth / across);
      int count[16] = {};
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ++count[pc.Graph.Pixels[y][x] & 15];
      int colour = 0;
      for (int c = 1; c < 16; ++c)
        if (count[c] > 0 && (colour == 0 || count[c] > count[colour])) colour = c;
      const uint32_t rgb = platform::EgaRgb(pc.Graph.Palette[colour]);
      for (int py = 0; py < 2; ++py)
        for (int px = 0; px < 4; ++px)
          PutRgba(rgba.data() + (static_cast<size_t>(dy) * 2 + py) * stride + (static_cast<size_t>(dx) * 4 + px) * 4, rgb);
    }
  }
  return rgba;
}

// The blank braille pattern shows as a plain space.
void BlankBrailleToSpace(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "\xe2\xa0\x80") == 0) {
      out += ' ';
      i += 2;
    } else {
      out += text[i];
    }
  }
  text.swap(out);
}

}  // namespace

PictureSetup OpenPictureSetup(int inFd, int outFd, bool trueColor, bool ask) {
  gchar** env = g_get_environ();
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), env);
  g_strfreev(env);
  PictureSetup setup{KindOf(info), trueColor, info};
  if (setup.Kind != PictureKind::Symbols || !ask) return setup;
  const ProbeReply reply = ProbeTerminal(inFd, outFd, ProbeWaitMs);
  if (reply.Kitty) Supplement(info, "TERM=xterm-kitty");
  else if (reply.Sixels) Supplement(info, "TERM=mlterm");
  if (reply.Sixels && !Have(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) {
    chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS, "\x1bP%1;%2;%3q", nullptr);
    chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_END_SIXELS, "\x1b\\", nullptr);
  }
  setup.Kind = KindOf(info);
  return setup;
}

PictureSetup SymbolPictureSetup(bool trueColor) {
  return PictureSetup{PictureKind::Symbols, trueColor, chafa_term_db_get_fallback_info(chafa_term_db_get_default())};
}

void ClosePictureSetup(PictureSetup& setup) {
  if (setup.TermInfo) chafa_term_info_unref(Info(setup));
  setup.TermInfo = nullptr;
}

void PictureCells(const PictureSetup& setup, int columns, int rows, int cellWidth, int cellHeight, int& width,
                  int& height) {
  const float cw = static_cast<float>(cellWidth > 0 ? cellWidth : DefaultCellWidth);
  const float ch = static_cast<float>(cellHeight > 0 ? cellHeight : DefaultCellHeight);
  width = columns;
  // An image reaching the last row would scroll the screen.
  height = setup.Kind == PictureKind::Symbols ? rows : rows - 1;
  chafa_calc_canvas_geometry(platform::GraphWidth, platform::GraphHeight, &width, &height, cw / ch, TRUE, FALSE);
}

std::string PictureBytes(const PictureSetup& setup, const platform::Pc& pc, int width, int height, int cellWidth,
                         int cellHeight, bool placed) {
  ChafaCanvas* canvas = NewCanvas(setup, width, height, cellWidth, cellHeight);
  const bool symbols = setup.Kind == PictureKind::Symbols;
  const int across = symbols ? width * 8 : platform::GraphWidth;
  const int down = symbols ? height * 8 : platform::GraphHeight;
  const std::vector<uint8_t> rgba = symbols ? DotRgba(pc, width, height) : FullRgba(pc);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), across, down, across * 4);
  GString* printed = chafa_canvas_print(canvas, Info(setup));
  std::string text(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  if (!symbols) return placed ? "\x1b[1;1H" + text : text + "\n";
  BlankBrailleToSpace(text);
  return ArrangeRows(text, placed);
}

}  // namespace terminal
