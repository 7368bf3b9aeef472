#include "presenters/window/wayland_canvas.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>

#include "presenters/pixels/frame.h"

namespace window {

constexpr int BufferCount = 2;

struct WaylandBuffer {
  wl_buffer* Buffer = nullptr;
  uint32_t* Pixels = nullptr;
  size_t Bytes = 0;
  bool Busy = false;  // attached and not yet given back by the compositor
  pixels::ShownFrame Shown{};
};

struct WaylandCanvas {
  wl_display* Display = nullptr;
  wl_surface* Surface = nullptr;
  // The canvas's own events (the buffers' release) go to a queue of their
  // own, which SDL's dispatching of the display's default queue leaves alone.
  wl_event_queue* Queue = nullptr;
  wl_registry* Registry = nullptr;
  wl_shm* Shm = nullptr;
  int Width = 0, Height = 0;
  WaylandBuffer Buffers[BufferCount];
  pixels::ShownFrame Committed{};  // what the compositor shows
};

namespace {

void OnGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface, uint32_t) {
  WaylandCanvas& c = *static_cast<WaylandCanvas*>(data);
  if (std::strcmp(interface, "wl_shm") == 0 && !c.Shm)
    c.Shm = static_cast<wl_shm*>(wl_registry_bind(registry, id, &wl_shm_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

void OnRelease(void* data, wl_buffer*) { static_cast<WaylandBuffer*>(data)->Busy = false; }

const wl_buffer_listener BufferListener = {OnRelease};

void FreeBuffer(WaylandBuffer& b) {
  if (b.Buffer) wl_buffer_destroy(b.Buffer);
  if (b.Pixels) munmap(b.Pixels, b.Bytes);
  b.Buffer = nullptr;
  b.Pixels = nullptr;
  b.Busy = false;
  b.Shown.Valid = false;
}

bool MakeBuffer(WaylandCanvas& c, WaylandBuffer& b) {
  const int stride = c.Width * 4;
  b.Bytes = static_cast<size_t>(stride) * c.Height;
  const int fd = memfd_create("kurvex-window", MFD_CLOEXEC);
  if (fd < 0) return false;
  if (ftruncate(fd, static_cast<off_t>(b.Bytes)) != 0) {
    close(fd);
    return false;
  }
  void* p = mmap(nullptr, b.Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(c.Shm, fd, static_cast<int32_t>(b.Bytes));
  b.Buffer = wl_shm_pool_create_buffer(pool, 0, c.Width, c.Height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  b.Pixels = static_cast<uint32_t*>(p);
  b.Busy = false;
  b.Shown.Valid = false;
  wl_buffer_add_listener(b.Buffer, &BufferListener, &b);
  return true;
}

// A buffer of the current size that the compositor does not hold; waits
// for one to be given back when both are held.
WaylandBuffer* FreeBufferOfSize(WaylandCanvas& c, int width, int height) {
  if (width != c.Width || height != c.Height) {
    for (WaylandBuffer& b : c.Buffers) FreeBuffer(b);
    c.Width = width;
    c.Height = height;
  }
  for (;;) {
    if (wl_display_dispatch_queue_pending(c.Display, c.Queue) < 0) return nullptr;
    for (WaylandBuffer& b : c.Buffers) {
      if (!b.Buffer && !MakeBuffer(c, b)) return nullptr;
      if (!b.Busy) return &b;
    }
    if (wl_display_roundtrip_queue(c.Display, c.Queue) < 0) return nullptr;
  }
}

}  // namespace

WaylandCanvas* OpenWaylandCanvas(wl_display* display, wl_surface* surface) {
  WaylandCanvas* c = new WaylandCanvas;
  c->Display = display;
  c->Surface = surface;
  c->Queue = wl_display_create_queue(display);
  wl_display* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), c->Queue);
  c->Registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(c->Registry, &RegistryListener, c);
  if (wl_display_roundtrip_queue(display, c->Queue) < 0 || !c->Shm) {
    CloseWaylandCanvas(c);
    return nullptr;
  }
  return c;
}

void CloseWaylandCanvas(WaylandCanvas* c) {
  if (!c) return;
  for (WaylandBuffer& b : c->Buffers) FreeBuffer(b);
  if (c->Shm) wl_shm_destroy(c->Shm);
  if (c->Registry) wl_registry_destroy(c->Registry);
  wl_event_queue_destroy(c->Queue);
  delete c;
}

bool ShowOnWayland(WaylandCanvas& c, const pixels::ScreenImage& image, int width, int height, int scale) {
  if (width <= 0 || height <= 0) return true;
  // What the compositor shows and what the buffer held differ from the new
  // frame in their own parts: the buffer is repainted in its part, the
  // compositor told of its.
  const pixels::PixelRect changed = pixels::UpdateFrame(image, nullptr, width, height, 0, c.Committed);
  if (pixels::IsEmpty(changed)) return true;
  WaylandBuffer* b = FreeBufferOfSize(c, width, height);
  if (!b) return false;
  pixels::UpdateFrame(image, b->Pixels, width, height, width, b->Shown);
  wl_surface_set_buffer_scale(c.Surface, scale);
  wl_surface_attach(c.Surface, b->Buffer, 0, 0);
  // Damage in the surface's units, rounded outwards.
  const int x0 = changed.Left / scale, y0 = changed.Top / scale;
  const int x1 = (changed.Left + changed.Width + scale - 1) / scale,
            y1 = (changed.Top + changed.Height + scale - 1) / scale;
  wl_surface_damage(c.Surface, x0, y0, x1 - x0, y1 - y0);
  wl_surface_commit(c.Surface);
  b->Busy = true;
  return wl_display_flush(c.Display) >= 0 || errno == EAGAIN;
}

}  // namespace window
