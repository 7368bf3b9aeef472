#include "presenters/window/presenter.h"

#include <SDL.h>
#include <SDL_vulkan.h>
#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>
#include <vector>

#include "platform/cp865.h"
#include "platform/pc.h"
#include "presenters/pixels/frame.h"
#include "presenters/pixels/screen_image.h"
#include "presenters/window/display_choice.h"
#include "presenters/window/keys.h"
#include "presenters/window/native_handles.h"
#include "presenters/window/vulkan_stand_in.h"
#include "presenters/window/wayland_canvas.h"
#include "presenters/window/wayland_probe.h"

namespace window {

namespace {

const char* const WindowTitle = "KURVEX";
// The one line on standard error when the display goes away under the
// window (the compositor or X server ended, the connection broke); code
// page 865.
constexpr char DisplayLostText[] = "kurvex: forbindelsen til sk\x91rmen er tabt: vinduet er lukket";
constexpr Uint32 CursorBlinkMs = 266;  // the cursor is shown, then hidden, this long each
// A compositor that does not answer the probe within this is not used.
constexpr int WaylandProbeMs = 1500;

struct WindowPresenter final : platform::Presenter {
  SDL_Window* Window = nullptr;
  VideoDriver Driver = VideoDriver::X11;
  WaylandCanvas* Wayland = nullptr;  // the window's pixels on wayland
  bool Shown = false;
  bool CloseRequested = false;
  bool Lost = false;
  Uint32 BlinkStart = 0;
  SDL_Surface* Surface = nullptr;   // on x11: the window surface last drawn on
  std::vector<uint32_t> Converted;  // on x11: the frame, for a surface of another pixel format
  pixels::ScreenImage Image;
  pixels::PaintedText Painted;      // what Image shows of the text screen
  pixels::ShownFrame SurfaceFrame;  // on x11: what the window surface shows

  void WaitForKeys(platform::Pc& pc) override;
  void Shutdown(platform::Pc& pc, int exitCode) override;
};

WindowPresenter ThePresenter;
platform::Pc* ThePc = nullptr;  // for the X11 I/O error handler, which gets no context

void NoteBreak(int) { platform::BreakRequested = 1; }

[[noreturn]] void EndAtLostDisplay(platform::Pc& pc) {
  ThePresenter.Lost = true;
  platform::EndProgram(pc, 1, platform::Cp865ToUtf8(DisplayLostText));
}

// Xlib ends the process itself once a broken connection's handler returns:
// the program ends first, as it does for a lost Wayland display.
int OnX11IoError(void*) {
  ThePresenter.Lost = true;
  if (ThePc) EndAtLostDisplay(*ThePc);
  std::exit(1);
}

// SDL loads Xlib at run time; handlers are set through the library it
// loaded, so that the module need not link Xlib.
void SetX11Handler(const char* setter, void* handler) {
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  using SetHandler = void* (*)(void*);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, setter))) set(handler);
  dlclose(xlib);
}

void CatchLostX11Display() { SetX11Handler("XSetIOErrorHandler", reinterpret_cast<void*>(&OnX11IoError)); }

bool StartVideo(VideoDriver driver) {
  if (driver == VideoDriver::Wayland && !WaylandCompositorUsable(std::getenv("WAYLAND_DISPLAY"), WaylandProbeMs))
    return false;
  // Only the one driver: SDL's own order would try others behind it.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, DriverName(driver), SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  SDL_Quit();
  return false;
}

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

// On x11: the frame on SDL's window surface (shared memory with the X
// server, no OpenGL), only its changed part repainted and sent.
void ShowOnSurface(WindowPresenter& w, bool exposed) {
  SDL_Surface* s = SDL_GetWindowSurface(w.Window);
  if (!s) return;
  if (s != w.Surface) w.SurfaceFrame.Valid = false;  // a new surface holds nothing yet
  w.Surface = s;
  const bool direct = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (SDL_LockSurface(s) != 0) return;
  pixels::PixelRect r;
  if (direct) {
    r = pixels::UpdateFrame(w.Image, static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4, w.SurfaceFrame);
  } else {
    w.Converted.resize(static_cast<size_t>(s->w) * s->h);
    if (!w.SurfaceFrame.Valid) w.Converted.assign(w.Converted.size(), 0);
    r = pixels::UpdateFrame(w.Image, w.Converted.data(), s->w, s->h, s->w, w.SurfaceFrame);
    if (!pixels::IsEmpty(r))
      SDL_ConvertPixels(r.Width, r.Height, SDL_PIXELFORMAT_RGB888, w.Converted.data() + r.Top * s->w + r.Left, s->w * 4,
                        s->format->format,
                        static_cast<Uint8*>(s->pixels) + r.Top * s->pitch + r.Left * s->format->BytesPerPixel,
                        s->pitch);
  }
  SDL_UnlockSurface(s);
  if (exposed) r = pixels::PixelRect{0, 0, s->w, s->h};
  if (pixels::IsEmpty(r)) return;
  const SDL_Rect rect{r.Left, r.Top, r.Width, r.Height};
  SDL_UpdateWindowSurfaceRects(w.Window, &rect, 1);
}

// The window's size in real pixels and in the desktop's units.
void WindowPixels(SDL_Window* window, int& width, int& height, int& scale) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GetWindowSizeInPixels(window, &width, &height);
  scale = w > 0 && width % w == 0 && width / w >= 1 ? width / w : 1;
}

bool CursorPhaseOn(const WindowPresenter& w) { return (SDL_GetTicks() - w.BlinkStart) / CursorBlinkMs % 2 == 0; }

void Draw(WindowPresenter& w, platform::Pc& pc, bool exposed) {
  if (!w.Shown) {
    SDL_ShowWindow(w.Window);
    // Set again once shown: a hidden window's minimum never reaches a
    // compositor whose decorations SDL draws itself (libdecor).
    SDL_SetWindowMinimumSize(w.Window, platform::GraphWidth, platform::GraphHeight);
    w.Shown = true;
  }
  if (pc.Graph.Active) {
    pixels::PaintGraphImage(pc, w.Image);
    w.Painted.Valid = false;
  } else {
    pixels::UpdateTextImage(pc, CursorPhaseOn(w), w.Image, w.Painted);
  }
  if (w.Wayland) {
    int width, height, scale;
    WindowPixels(w.Window, width, height, scale);
    if (!ShowOnWayland(*w.Wayland, w.Image, width, height, scale)) EndAtLostDisplay(pc);
  } else {
    ShowOnSurface(w, exposed);
  }
}

enum class Redraw { No, Changed, Exposed };

// Acts on one event; says whether the picture must be drawn again.
Redraw HandleEvent(WindowPresenter& w, platform::Pc& pc, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      // SDL quits after a close request, and on its own when the display
      // is gone.
      if (!w.CloseRequested) EndAtLostDisplay(pc);
      platform::BreakRequested = 1;
      return Redraw::No;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          w.CloseRequested = true;
          platform::BreakRequested = 1;
          return Redraw::No;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN: return Redraw::Exposed;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: return Redraw::Changed;
        default: return Redraw::No;
      }
    case SDL_KEYDOWN: {
      platform::KeyEvent key;
      const WindowKey k = PcKeyOfPress(e.key.keysym, key);
      if (k == WindowKey::Break) platform::BreakRequested = 1;
      if (k == WindowKey::Key) platform::PushKey(pc, key);
      return Redraw::No;
    }
    case SDL_TEXTINPUT: PushTypedText(pc, e.text.text); return Redraw::No;
    default: return Redraw::No;
  }
}

Redraw Worse(Redraw a, Redraw b) { return a > b ? a : b; }

void WindowPresenter::WaitForKeys(platform::Pc& pc) {
  ThePc = &pc;
  BlinkStart = SDL_GetTicks();  // a fresh wait shows the cursor at once
  Draw(*this, pc, false);
  // Between events the program sleeps until the cursor's next blink (on the
  // drawing, until the next event); each blink repaints the cursor's cell.
  while (!platform::KeyWaiting(pc) && !platform::BreakRequested) {
    const Uint32 inPhase = (SDL_GetTicks() - BlinkStart) % CursorBlinkMs;
    SDL_Event e;
    Redraw redraw = Redraw::No;
    if (SDL_WaitEventTimeout(&e, pc.Graph.Active ? -1 : static_cast<int>(CursorBlinkMs - inPhase))) {
      redraw = HandleEvent(*this, pc, e);
      while (SDL_PollEvent(&e)) redraw = Worse(redraw, HandleEvent(*this, pc, e));
    }
    if (platform::KeyWaiting(pc) || platform::BreakRequested) break;
    Draw(*this, pc, redraw == Redraw::Exposed);
  }
}

void WindowPresenter::Shutdown(platform::Pc&, int) {
  // A display that is gone is not talked to again.
  if (Lost) return;
  // On x11 the program's end closes the connection, and the server takes
  // the window away with it. Destroying it first would race SDL's own
  // wake-up message to the window, sent on a second connection for each
  // event that arrived during a wait: the server may take that message
  // after the window is gone, and Xlib turns its late error into exit 1.
  if (Driver == VideoDriver::X11) return;
  CloseWaylandCanvas(Wayland);
  Wayland = nullptr;
  SDL_DestroyWindow(Window);
  Window = nullptr;
  SDL_Quit();
}

SDL_Window* MakeWindow(VideoDriver driver) {
  int width, height;
  InitialSize(width, height);
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (driver == VideoDriver::Wayland) {
    const char* standIn = VulkanStandInFile();
    // Loaded first, SDL takes it as its Vulkan library for the window.
    if (standIn && SDL_Vulkan_LoadLibrary(standIn) == 0) {
      if (SDL_Window* window = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                                height, flags | SDL_WINDOW_VULKAN))
        return window;
      SDL_Vulkan_UnloadLibrary();
    }
  }
  return SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
}

// The window's own pixels on wayland; false when they cannot be had.
bool OpenCanvas(WindowPresenter& w) {
  if (w.Driver != VideoDriver::Wayland) return true;
  wl_display* display;
  wl_surface* surface;
  if (!WaylandHandles(w.Window, display, surface)) return false;
  w.Wayland = OpenWaylandCanvas(display, surface);
  return w.Wayland != nullptr;
}

// The window on one driver's display; false (and SDL stopped again) when
// it cannot be had there.
bool OpenOn(VideoDriver driver, WindowPresenter& w) {
  // Set for every try: SDL_Quit forgets the hints.
  // Ctrl+C in the terminal the program was started from is the break, as in
  // the window; SDL must not turn the signal into a quit event of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // On x11 the window surface is the X server's shared memory, not an
  // OpenGL texture (SDL would otherwise start a software rasteriser).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!StartVideo(driver)) return false;
  w.Driver = driver;
  w.Window = MakeWindow(driver);
  if (w.Window && OpenCanvas(w)) return true;
  if (w.Window) SDL_DestroyWindow(w.Window);
  w.Window = nullptr;
  SDL_Quit();
  return false;
}

}  // namespace

platform::Presenter* OpenWindowPresenter() {
  const DriverList drivers = DriversToTry(std::getenv("SDL_VIDEODRIVER"), std::getenv("WAYLAND_DISPLAY"),
                                          std::getenv("DISPLAY"));
  WindowPresenter& w = ThePresenter;
  int i = 0;
  while (i < drivers.Count && !OpenOn(drivers.Drivers[i], w)) ++i;
  if (i == drivers.Count) return nullptr;
  SDL_SetWindowMinimumSize(w.Window, platform::GraphWidth, platform::GraphHeight);
  if (w.Driver == VideoDriver::X11) CatchLostX11Display();
  SDL_StartTextInput();
  // Without SA_RESTART, so that a save waiting for a FIFO's reader is
  // interrupted and ends as the break.
  struct sigaction action = {};
  action.sa_handler = NoteBreak;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  return &w;
}

}  // namespace window
