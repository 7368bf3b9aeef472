#include "presenters/web/presenter.h"

#include <chrono>
#include <cstdint>

#include "platform/pc.h"
#include "presenters/pixels/screen_image.h"

extern "C" {
// Shows `height` rows of `width` RGBA pixels (red first in memory);
// `waitStarts` is 1 for the first picture of a key wait, 0 for the cursor's
// blink during it.
__attribute__((import_module("kurvex"), import_name("show"))) void KurvexShow(const uint32_t* rgba, int width,
                                                                              int height, int waitStarts);
// Returns once a key is queued or a break is requested, at the latest after
// `milliseconds`. The one call during which the page runs.
__attribute__((import_module("kurvex"), import_name("wait_keys"))) void KurvexWaitKeys(int milliseconds);
}

namespace web {

namespace {

constexpr int CursorBlinkMs = 266;  // the window's: the cursor is shown, then hidden, this long each

struct PagePresenter final : platform::Presenter {
  std::chrono::steady_clock::time_point BlinkStart;
  pixels::ScreenImage Image;
  uint32_t Rgba[platform::GraphHeight][platform::GraphWidth];  // the image as the canvas takes it

  void WaitForKeys(platform::Pc& pc) override;
  // The page learns of the end from the exit itself, with its code and the
  // report on standard error; the last picture stays on the canvas.
  void Shutdown(platform::Pc&, int) override {}
};

int MsInPhase(const PagePresenter& p) {
  const auto elapsed = std::chrono::steady_clock::now() - p.BlinkStart;
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

bool CursorPhaseOn(const PagePresenter& p) { return MsInPhase(p) / CursorBlinkMs % 2 == 0; }

void Draw(PagePresenter& p, const platform::Pc& pc, bool waitStarts) {
  if (pc.Graph.Active)
    pixels::PaintGraphImage(pc, p.Image);
  else
    pixels::PaintTextImage(pc, CursorPhaseOn(p), p.Image);
  // 0xRRGGBB words become the canvas's bytes R, G, B, A.
  for (int y = 0; y < p.Image.Height; ++y)
    for (int x = 0; x < p.Image.Width; ++x) {
      const uint32_t c = p.Image.Pixels[y][x];
      p.Rgba[y][x] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
  KurvexShow(&p.Rgba[0][0], p.Image.Width, p.Image.Height, waitStarts ? 1 : 0);
}

void PagePresenter::WaitForKeys(platform::Pc& pc) {
  BlinkStart = std::chrono::steady_clock::now();  // a fresh wait shows the cursor at once
  Draw(*this, pc, true);
  bool cursorOn = true;
  while (!platform::KeyWaiting(pc) && !platform::BreakRequested) {
    KurvexWaitKeys(CursorBlinkMs - MsInPhase(*this) % CursorBlinkMs);
    if (platform::KeyWaiting(pc) || platform::BreakRequested) break;
    const bool phase = CursorPhaseOn(*this);
    if (!pc.Graph.Active && phase != cursorOn) Draw(*this, pc, false);
    cursorOn = phase;
  }
}

}  // namespace

platform::Presenter* OpenPagePresenter() {
  static PagePresenter presenter;
  return &presenter;
}

}  // namespace web
