/*
 * Connects to a Wayland display, gathers the globals it announces and reports whether the needed
 * ones came before a deadline. The registry and sync listeners both write into one Offered on the
 * caller's stack, so the connection must be closed before that record goes out of scope.
 * AwaitAnswer pumps events between the two.
 */
#include "presenters/window/wayland_probe.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace window {

namespace {

struct Offered {
  bool Compositor = false;
  bool Shell = false;
  bool Seat = false;
  bool Answered = false;
};

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  Offered& o = *static_cast<Offered*>(data);
  if (std::strcmp(interface, "wl_compositor") == 0) o.Compositor = true;
  if (std::strcmp(interface, "xdg_wm_base") == 0) o.Shell = true;
  if (std::strcmp(interface, "wl_seat") == 0) o.Seat = true;
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

void OnDone(void* data, wl_callback*, uint32_t) { static_cast<Offered*>(data)->Answered = true; }

const wl_callback_listener DoneListener = {OnDone};

// Reads and dispatches events until the sync is answered, the connection
// fails or the time is up; wl_display_roundtrip would wait for ever.
void AwaitAnswer(wl_display* display, const Offered& offered, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!offered.Answered) {
    // Reading can be prepared only while the queue is empty, so waiting events are dispatched
    // first. Once prepared, each path must either read or cancel.
    while (wl_display_prepare_read(display) != 0)
      if (wl_display_dispatch_pending(display) < 0) return;
    // EAGAIN only means the socket is full for now, so the wait goes on.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return;
    }
    // Taken anew on each pass, so that other events do not prolong the wait: with 500 ms allowed
    // and 200 gone, poll gets 300.
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    pollfd p{wl_display_get_fd(display), POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) <= 0) {
      wl_display_cancel_read(display);
      return;
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) return;
  }
}

}  // namespace

bool WaylandCompositorUsable(const char* name, int timeoutMs) {
  wl_display* display = wl_display_connect(name);
  if (!display) return false;
  Offered offered;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &RegistryListener, &offered);
  // Sent after the registry request: the compositor handles requests in order, so the answer
  // arrives once the existing globals have been announced.
  wl_callback* done = wl_display_sync(display);
  wl_callback_add_listener(done, &DoneListener, &offered);
  AwaitAnswer(display, offered, timeoutMs);
  wl_callback_destroy(done);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  // Without the answer the list may be incomplete, so a time-out fails even if all three were
  // seen.
  return offered.Answered && offered.Compositor && offered.Shell && offered.Seat;
}

}  // namespace window
