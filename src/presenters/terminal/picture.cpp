/*
 * Picks the kind of picture the terminal gets, works out its size and hands the graphics screen to
 * the matching encoder. The kind comes first from libchafa's terminal database and may then be
 * replaced by the terminal's own reply. Symbols are sized in cells and images in pixels, both from
 * the same PictureArea and both kept at 4 : 3.
 */
#include "presenters/terminal/picture.h"

#include <chafa.h>

#include "platform/pc.h"
#include "presenters/terminal/braille.h"
#include "presenters/terminal/image_encoders.h"
#include "presenters/terminal/scaled_image.h"

namespace terminal {

namespace {

// The cell size assumed when the terminal does not tell its own.
constexpr int DefaultCellWidth = 8;
constexpr int DefaultCellHeight = 16;
constexpr int ScaledHeightMax = ScaledWidthMax * platform::GraphHeight / platform::GraphWidth;

bool Have(ChafaTermInfo* info, ChafaTermSeq seq) { return chafa_term_info_have_seq(info, seq); }

PictureKind KindOf(ChafaTermInfo* info) {
  // The order is the preference: a terminal that knows several protocols gets the first one listed
  // here.
  if (Have(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) return PictureKind::Kitty;
  if (Have(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) return PictureKind::Iterm2;
  if (Have(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) return PictureKind::Sixels;
  return PictureKind::Symbols;
}

// What libchafa knows of the terminal from the environment (TERM,
// TERM_PROGRAM, KITTY_WINDOW_ID, ...).
PictureKind KindFromEnvironment() {
  gchar** env = g_get_environ();
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), env);
  g_strfreev(env);
  const PictureKind kind = KindOf(info);
  chafa_term_info_unref(info);
  return kind;
}

int CellWidth(const PictureArea& a) { return a.CellWidth > 0 ? a.CellWidth : DefaultCellWidth; }
int CellHeight(const PictureArea& a) { return a.CellHeight > 0 ? a.CellHeight : DefaultCellHeight; }

int Smaller(int a, int b) { return a < b ? a : b; }

}  // namespace

PictureSetup PicturesFromEnvironment() { return {KindFromEnvironment(), 0, 0}; }

// Kitty and iTerm2 are settled; sixels are still asked about, since the reply may bring kitty or
// the size limits.
bool ProbeMayTellMore(const PictureSetup& setup) {
  return setup.Kind == PictureKind::Symbols || setup.Kind == PictureKind::Sixels;
}

// A reply naming neither protocol keeps the kind, but the sixel limits are overwritten even then,
// with 0 when none were told.
void TakeProbeReply(PictureSetup& setup, const ProbeReply& reply) {
  if (reply.Kitty)
    setup.Kind = PictureKind::Kitty;
  else if (reply.Sixels)
    setup.Kind = PictureKind::Sixels;
  setup.SixelWidthMax = reply.SixelWidthMax;
  setup.SixelHeightMax = reply.SixelHeightMax;
}

void SymbolCells(const PictureArea& area, int& width, int& height) {
  // A cell is CellWidth x CellHeight pixels of the terminal: the drawing's
  // 4 : 3 in cells is (4 * CellHeight) : (3 * CellWidth).
  const long cw = CellWidth(area), ch = CellHeight(area);
  width = area.Columns;
  // Rounded to the nearest row. With 80 x 24 cells of 8 x 16 pixels, 80 columns would need 30
  // rows; that exceeds 24, so the height becomes 24 and the width 64.
  height = static_cast<int>((width * 3L * cw + 2 * ch) / (4 * ch));
  if (height > area.Rows) {
    height = area.Rows;
    width = static_cast<int>((height * 4L * ch + 3 * cw / 2) / (3 * cw));
  }
  if (width < 1) width = 1;
  if (height < 1) height = 1;
}

void ImagePixels(const PictureSetup& setup, const PictureArea& area, int& width, int& height) {
  int across = area.Columns * CellWidth(area);
  int down = (area.Rows - 1) * CellHeight(area);
  // The limits count only when both are known; a 0 would otherwise shrink the image to nothing.
  if (setup.Kind == PictureKind::Sixels && setup.SixelWidthMax > 0 && setup.SixelHeightMax > 0) {
    across = Smaller(across, setup.SixelWidthMax);
    down = Smaller(down, setup.SixelHeightMax);
  }
  across = Smaller(across, ScaledWidthMax);
  down = Smaller(down, ScaledHeightMax);
  const int factor = Smaller(across / platform::GraphWidth, down / platform::GraphHeight);
  if (factor >= 1) {
    width = factor * platform::GraphWidth;
    height = factor * platform::GraphHeight;
    return;
  }
  // No whole factor fits: 640 x 368 pixels of room give 490 x 367.
  width = Smaller(across, down * 4 / 3);
  height = width * 3 / 4;
  if (width < 1) width = 1;
  if (height < 1) height = 1;
}

void PutPicture(TtyOut& out, const PictureSetup& setup, ColourMode mode, const platform::Pc& pc,
                const PictureArea& area, bool placed) {
  if (setup.Kind == PictureKind::Symbols) {
    int width, height;
    SymbolCells(area, width, height);
    PutBraille(out, pc.Graph, mode, width, height, placed);
    return;
  }
  int width, height;
  ImagePixels(setup, area, width, height);
  if (placed) Put(out, "\x1b[1;1H");
  switch (setup.Kind) {
    case PictureKind::Sixels: PutSixels(out, pc.Graph, width, height); break;
    case PictureKind::Kitty: PutKittyImage(out, pc.Graph, width, height); break;
    // Only iTerm2 is left here, as symbols have returned above.
    default: PutIterm2Image(out, pc.Graph, width, height); break;
  }
  if (!placed) PutChar(out, '\n');
}

}  // namespace terminal
