#include "presenters/terminal/memory_guard.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace terminal {

namespace {

// More than the libraries take to start on any terminal (about 1 MB):
// where this much cannot be had, one of them would fail on the way.
constexpr size_t StartMemory = 1024 * 1024;
// The program's own report (its new handler, where one is set, writes the
// same after giving the display back).
constexpr char NoMemoryLine[] = "KURVEX: ikke hukommelse nok\n";

struct StartGuard {
  bool Active;
  void (*GiveBack)();
  std::new_handler Program;  // the program's handler, back in place afterwards
  bool HandlersSet;
};
StartGuard Guard{false, nullptr, nullptr, false};

void GiveBack() {
  void (*giveBack)() = Guard.GiveBack;
  Guard.GiveBack = nullptr;  // once, should giving back itself run out
  if (giveBack) giveBack();
}

void OnNewFailure() { EndForNoMemory(); }

// GLib's report of an allocation that failed ("failed to allocate"), or
// the one it makes when formatting that report fails too.
void OnGlibError(const gchar*, GLogLevelFlags flags, const gchar* message, gpointer) {
  if ((flags & G_LOG_FLAG_RECURSION) || (message && std::strstr(message, "failed to allocate"))) EndForNoMemory();
  g_log_default_handler("GLib", flags, message, nullptr);
}

// ncurses ends the process itself (exit) when memory runs out while it
// reads the terminal's description; during the start that is the cause.
void OnExitDuringStart() {
  if (!Guard.Active) return;
  Guard.Active = false;
  GiveBack();
  if (write(STDERR_FILENO, NoMemoryLine, sizeof NoMemoryLine - 1) < 0) {
  }
  _exit(ENOMEM);
}

}  // namespace

void EndForNoMemory() {
  Guard.Active = false;
  GiveBack();
  // The program's handler reports and exits; without one, the same here.
  const std::new_handler program = Guard.Program ? Guard.Program : std::get_new_handler();
  if (program && program != OnNewFailure) program();
  if (write(STDERR_FILENO, NoMemoryLine, sizeof NoMemoryLine - 1) < 0) {
  }
  _exit(ENOMEM);
}

void BeginLibraryStart(void (*giveBack)()) {
  Guard.GiveBack = giveBack;
  Guard.Program = std::set_new_handler(OnNewFailure);
  if (!Guard.HandlersSet) {
    Guard.HandlersSet = true;
    std::atexit(OnExitDuringStart);
    g_log_set_handler("GLib", static_cast<GLogLevelFlags>(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                      OnGlibError, nullptr);
  }
  Guard.Active = true;
  void* room = std::malloc(StartMemory);
  if (!room) EndForNoMemory();
  std::free(room);
}

void EndLibraryStart() {
  Guard.Active = false;
  Guard.GiveBack = nullptr;
  std::set_new_handler(Guard.Program);
}

}  // namespace terminal
