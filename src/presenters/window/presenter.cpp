#include "presenters/window/presenter.h"

#include <SDL.h>

#include <signal.h>
#include <cstdlib>

#include "platform/pc.h"
#include "presenters/pixels/screen_image.h"
#include "presenters/window/keys.h"

namespace window {

namespace {

using pixels::ImageFit;
using pixels::ScreenImage;

const char* const WindowTitle = "KURVEX";
constexpr Uint32 CursorBlinkMs = 266;  // the cursor is shown, then hidden, this long each
constexpr int MaxRowPixels = platform::GraphWidth * 16;  // a picture scaled wider is cut at the right

struct WindowPresenter final : platform::Presenter {
  SDL_Window* Window = nullptr;
  bool Shown = false;
  Uint32 BlinkStart = 0;
  ScreenImage Image;
  Uint32 Row[MaxRowPixels];  // one scaled row of the picture

  void WaitForKeys(platform::Pc& pc) override;
  void Shutdown(platform::Pc& pc, int exitCode) override;
};

bool HasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// SDL chooses among its video drivers by this hint; only the two that show a
// window on a desktop are ever tried.
bool StartVideo(const char* driver) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  SDL_Quit();
  return false;
}

void NoteBreak(int) { platform::BreakRequested = 1; }

// The window opens at the largest whole multiple of the drawing's size that
// fits the desktop.
void InitialSize(int& width, int& height) {
  SDL_Rect r;
  int factor = 1;
  if (SDL_GetDisplayUsableBounds(0, &r) == 0)
    factor = SDL_max(1, SDL_min(r.w / platform::GraphWidth, r.h / platform::GraphHeight));
  width = platform::GraphWidth * factor;
  height = platform::GraphHeight * factor;
}

// Copies the image into the window surface, scaled by the whole factor
// that fits, centred on black.
void ShowImage(SDL_Window* window, const ScreenImage& image, Uint32 (&row)[MaxRowPixels]) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s) return;
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  const ImageFit fit = pixels::FitImage(s->w, s->h, image.Width, image.Height);
  const int x0 = SDL_max(0, fit.Left), x1 = SDL_min(s->w, fit.Left + image.Width * fit.Factor);
  const int y0 = SDL_max(0, fit.Top), y1 = SDL_min(s->h, fit.Top + image.Height * fit.Factor);
  if (x0 < x1 && SDL_LockSurface(s) == 0) {
    const int width = SDL_min(x1 - x0, MaxRowPixels);
    int madeFor = -1;
    for (int y = y0; y < y1; ++y) {
      const int sy = (y - fit.Top) / fit.Factor;
      if (sy != madeFor) {
        for (int x = 0; x < width; ++x) row[x] = image.Pixels[sy][(x + x0 - fit.Left) / fit.Factor];
        madeFor = sy;
      }
      Uint8* out = static_cast<Uint8*>(s->pixels) + y * s->pitch + x0 * s->format->BytesPerPixel;
      SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_RGB888, row, width * 4, s->format->format, out, s->pitch);
    }
    SDL_UnlockSurface(s);
  }
  SDL_UpdateWindowSurface(window);
}

bool CursorPhaseOn(const WindowPresenter& w) { return (SDL_GetTicks() - w.BlinkStart) / CursorBlinkMs % 2 == 0; }

void Draw(WindowPresenter& w, const platform::Pc& pc) {
  if (!w.Shown) {
    SDL_ShowWindow(w.Window);
    w.Shown = true;
  }
  if (pc.Graph.Active)
    pixels::PaintGraphImage(pc, w.Image);
  else
    pixels::PaintTextImage(pc, CursorPhaseOn(w), w.Image);
  ShowImage(w.Window, w.Image, w.Row);
}

// Acts on one event; true when the picture must be drawn again.
bool HandleEvent(platform::Pc& pc, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      platform::BreakRequested = 1;
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) platform::BreakRequested = 1;
      return e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
             e.window.event == SDL_WINDOWEVENT_SHOWN;
    case SDL_KEYDOWN: {
      platform::KeyEvent key;
      const WindowKey k = PcKeyOfPress(e.key.keysym, key);
      if (k == WindowKey::Break) platform::BreakRequested = 1;
      if (k == WindowKey::Key) platform::PushKey(pc, key);
      return false;
    }
    case SDL_TEXTINPUT:
      PushTypedText(pc, e.text.text);
      return false;
    default:
      return false;
  }
}

void WindowPresenter::WaitForKeys(platform::Pc& pc) {
  BlinkStart = SDL_GetTicks();  // a fresh wait shows the cursor at once
  Draw(*this, pc);
  bool cursorOn = true;
  while (!platform::KeyWaiting(pc) && !platform::BreakRequested) {
    const Uint32 inPhase = (SDL_GetTicks() - BlinkStart) % CursorBlinkMs;
    SDL_Event e;
    bool redraw = false;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(CursorBlinkMs - inPhase))) {
      redraw = HandleEvent(pc, e);
      while (SDL_PollEvent(&e)) redraw = HandleEvent(pc, e) || redraw;
    }
    if (platform::KeyWaiting(pc) || platform::BreakRequested) break;
    const bool phase = CursorPhaseOn(*this);
    if (redraw || (!pc.Graph.Active && phase != cursorOn)) Draw(*this, pc);
    cursorOn = phase;
  }
}

void WindowPresenter::Shutdown(platform::Pc&, int) {
  SDL_DestroyWindow(Window);
  Window = nullptr;
  SDL_Quit();
}

}  // namespace

platform::Presenter* OpenWindowPresenter() {
  // Without a display to talk to SDL is not even started.
  const bool x11 = HasEnv("DISPLAY"), wayland = HasEnv("WAYLAND_DISPLAY");
  if (!x11 && !wayland) return nullptr;
  // Ctrl+C in the terminal the program was started from is the break, as in
  // the window; SDL must not turn the signal into a quit event of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!(x11 && StartVideo("x11")) && !(wayland && StartVideo("wayland"))) return nullptr;
  int width, height;
  InitialSize(width, height);
  SDL_Window* window = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!window) {
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, platform::GraphWidth, platform::GraphHeight);
  SDL_StartTextInput();
  // Without SA_RESTART, so that a save waiting for a FIFO's reader is
  // interrupted and ends as the break.
  struct sigaction action = {};
  action.sa_handler = NoteBreak;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  static WindowPresenter presenter;
  presenter.Window = window;
  return &presenter;
}

}  // namespace window
