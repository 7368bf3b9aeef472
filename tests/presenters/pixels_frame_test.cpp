// A window's frame of the PC's picture: exact squares at a whole factor,
// the whole picture scaled down where the window is smaller, black around
// it, and a repaint of only what changed that leaves the same pixels as a
// full paint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/pc.h"
#include "presenters/pixels/frame.h"
#include "presenters/script/presenter.h"
#include "testkit/pc_fixture.h"

using namespace platform;
using namespace pixels;

namespace {

struct Window {
  int W, H;
  std::vector<uint32_t> Px;
  std::unique_ptr<ShownFrame> Shown = std::make_unique<ShownFrame>();
  Window(int w, int h) : W(w), H(h), Px(static_cast<size_t>(w) * h, 0x123456) { Shown->Valid = false; }
  uint32_t At(int x, int y) const { return Px[static_cast<size_t>(y) * W + x]; }
  PixelRect Show(const ScreenImage& image) { return UpdateFrame(image, Px.data(), W, H, W, *Shown); }
};

struct Fixture {
  script::ScriptPresenter script;
  std::unique_ptr<Pc> pc = std::make_unique<Pc>();
  std::unique_ptr<ScreenImage> image = std::make_unique<ScreenImage>();
  Fixture() { ResetPc(*pc, &script); }
  // A drawing whose every pixel says where it is: no two neighbours alike.
  void Checkered() {
    image->Width = 640;
    image->Height = 480;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) image->Pixels[y][x] = static_cast<uint32_t>(y << 12 | x);
  }
};

TEST(PixelsFrame, AtAWholeFactorEveryPcPixelIsAnExactSquareOnBlack) {
  struct Case {
    const char* id;
    int w, h, factor, left, top;
  } cases[] = {
      {"factor-1", 700, 500, 1, 30, 10},
      {"factor-2", 1280, 960, 2, 0, 0},
      {"factor-2-letterboxed", 1400, 1000, 2, 60, 20},
      {"factor-3", 1920, 1500, 3, 0, 30},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Checkered();
    Window win(c.w, c.h);
    const PixelRect r = win.Show(*f.image);
    EXPECT_EQ(r.Width, c.w) << c.id;
    EXPECT_EQ(r.Height, c.h) << c.id;
    int wrong = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const int ix = x - c.left, iy = y - c.top;
        const bool inside = ix >= 0 && iy >= 0 && ix < 640 * c.factor && iy < 480 * c.factor;
        const uint32_t want = inside ? f.image->Pixels[iy / c.factor][ix / c.factor] : 0;
        if (win.At(x, y) != want && wrong++ < 3) ADD_FAILURE() << c.id << " at " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0) << c.id;
  }
}

TEST(PixelsFrame, ASmallerWindowShowsTheWholePictureScaledDown) {
  struct Case {
    const char* id;
    int w, h;
  } cases[] = {{"500x300", 500, 300}, {"639x480", 639, 480}, {"320x479", 320, 479}, {"200x600", 200, 600}};
  for (const Case& c : cases) {
    Fixture f;
    f.Checkered();
    Window win(c.w, c.h);
    win.Show(*f.image);
    const ImageFit fit = FitImage(c.w, c.h, 640, 480);
    ASSERT_EQ(fit.Factor, 0) << c.id;
    // Nearest neighbour: each shown pixel is the image pixel under its
    // centre, and every window pixel outside the picture is black.
    int wrong = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const bool inside = x >= fit.Left && y >= fit.Top && x < fit.Left + fit.Width && y < fit.Top + fit.Height;
        const uint32_t want = inside ? f.image->Pixels[(2 * (y - fit.Top) + 1) * 480 / (2 * fit.Height)]
                                                      [(2 * (x - fit.Left) + 1) * 640 / (2 * fit.Width)]
                                     : 0;
        if (win.At(x, y) != want && wrong++ < 3) ADD_FAILURE() << c.id << " at " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0) << c.id;
    // The whole picture, as large as fits: it fills one side of the window.
    EXPECT_TRUE(fit.Width == c.w || fit.Height == c.h) << c.id;
    EXPECT_LE(std::abs(fit.Width * 480 - fit.Height * 640), 640) << c.id << ": proportions kept";
  }
}

TEST(PixelsFrame, ARepaintTouchesOnlyWhatChangedAndEqualsAFullPaint) {
  struct Case {
    const char* id;
    int w, h;
    bool blink;  // the cursor's phase, else a character typed
  } cases[] = {{"blink-factor-2", 1280, 960, true},
               {"typed-factor-1", 700, 500, false},
               {"blink-scaled-down", 500, 300, true},
               {"typed-scaled-down", 500, 300, false}};
  for (const Case& c : cases) {
    Fixture f;
    SetTextColor(*f.pc, 6);
    SetTextBackground(*f.pc, 7);
    ClearScreen(*f.pc);
    GotoXY(*f.pc, 30, 12);
    PaintTextImage(*f.pc, true, *f.image);
    Window win(c.w, c.h);
    win.Show(*f.image);
    EXPECT_TRUE(IsEmpty(win.Show(*f.image))) << c.id << ": the same picture again changes nothing";
    if (!c.blink) WriteChar(*f.pc, 'W');
    PaintTextImage(*f.pc, !c.blink, *f.image);
    const std::vector<uint32_t> before = win.Px;
    const PixelRect r = win.Show(*f.image);
    ASSERT_FALSE(IsEmpty(r)) << c.id;
    // Small: about one cell, not the window.
    EXPECT_LE(r.Width * r.Height, 2 * 8 * 16 * 9) << c.id;
    Window full(c.w, c.h);
    full.Show(*f.image);
    int wrong = 0, outside = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        if (win.At(x, y) != full.At(x, y)) ++wrong;
        const bool in = x >= r.Left && y >= r.Top && x < r.Left + r.Width && y < r.Top + r.Height;
        if (!in && win.At(x, y) != before[static_cast<size_t>(y) * c.w + x]) ++outside;
      }
    EXPECT_EQ(wrong, 0) << c.id << ": the repaint differs from a full paint";
    EXPECT_EQ(outside, 0) << c.id << ": pixels changed outside the part reported";
  }
}

TEST(PixelsFrame, ANewSizeOrScreenRepaintsEverything) {
  Fixture f;
  f.Checkered();
  Window win(1280, 960);
  win.Show(*f.image);
  PaintTextImage(*f.pc, true, *f.image);
  const PixelRect r = win.Show(*f.image);
  EXPECT_EQ(r.Width, 1280);
  EXPECT_EQ(r.Height, 960);
  EXPECT_EQ(win.At(0, 0), 0u) << "the text screen's letterbox is black";
}

}  // namespace
