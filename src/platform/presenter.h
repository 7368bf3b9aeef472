// What shows the emulated PC to the user and feeds it keys: a terminal, a
// window, or (in tests) a script. A presenter draws only when the program
// waits for a key, so a whole screen change reaches the user at once.
#pragma once

namespace platform {

struct Pc;

struct Presenter {
  virtual ~Presenter() = default;
  // Shows the current screen (text or graphics) and returns once at least
  // one key is queued or a break is requested.
  virtual void WaitForKeys(Pc& pc) = 0;
  // Gives the display back before the program ends; called exactly once.
  virtual void Shutdown(Pc& pc, int exitCode) = 0;
};

}  // namespace platform
