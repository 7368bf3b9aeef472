// Stand-in until the welcome screen exists.
#include "control/welcome_screen.h"

#include "control/formula_file.h"
#include "platform/pc.h"

namespace control {

void ShowWelcome(ProgramState& state, platform::Pc& pc) {
  platform::ClearScreen(pc);
  platform::WriteText(pc, "Velkommen til KURVEX");
  ReadTestFormulas(state);
  while (platform::ReadKey(pc) == 0) {
  }
}

}  // namespace control
