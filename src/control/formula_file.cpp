// Stand-in until the formula file exists.
#include "control/formula_file.h"

namespace control {

void WriteFormulaFile(const ProgramState&, const plotdevice::PlotStream&, platform::Pc&) {}
void ReadTestFormulas(ProgramState&) {}

}  // namespace control
