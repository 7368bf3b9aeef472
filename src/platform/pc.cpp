/*
 * Brings the PC record to its starting state, and ends the process through the presenter it holds.
 */
#include "platform/pc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

void ResetPc(Pc& pc, Presenter* presenter) {
  ResetTextScreen(pc.Text);
  ResetKeyboard(pc.Keys);
  ResetGraphSettings(pc.Graph);
  // Pixels are wiped only if Drawn is set, so a fresh record must already be zeroed.
  ClearDevice(pc);
  pc.Graph.Active = false;
  pc.Graph.Result = 0;
  ResetMemory(pc.Memory);
  pc.Show = presenter;
}

void EndProgram(Pc& pc, int exitCode, const std::string& report) {
  Presenter* shown = pc.Show;  // cleared first: a failing shutdown must not recurse
  pc.Show = nullptr;
  if (shown) shown->Shutdown(pc, exitCode);
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  std::fflush(nullptr);
  std::exit(exitCode);
}

}  // namespace platform
