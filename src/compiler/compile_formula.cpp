// Stand-in until the expression compiler exists: accepts any text that is
// not blank and compiles it to the code of X.
#include "compiler/compiler.h"

namespace compiler {

void CompileFormula(control::ProgramState& state, int slot) {
  control::CurveSlot& s = state.Slots[slot];
  state.ErrorFlag = s.FormulaText.find_first_not_of(' ') == std::string::npos;
  if (state.ErrorFlag) {
    state.ErrorMessage = "Tomt udsagn";
    state.ErrorPos = 0;
    s.Code[0] = 0;
    return;
  }
  s.Code[0] = 1;
  s.Code[1] = 0x01;
}

}  // namespace compiler
