// The emulated PC and the program state as the entry point makes them: a
// fresh PC shown on the script presenter (or on a presenter of the test's
// own), no break pending, and a fresh program state with its tables. Both
// records are large, so they live on the heap; the fixture is neither
// copied nor moved, as the PC points at its presenter.
#pragma once
#include <memory>

#include "platform/pc.h"
#include "presenters/script/presenter.h"
#include "state/program_state.h"

namespace testkit {

struct PcFixture {
  script::ScriptPresenter Script;  // keys and snapshots; see ScriptPresenter
  std::unique_ptr<platform::Pc> Pc = std::make_unique<platform::Pc>();
  std::unique_ptr<state::ProgramState> State = std::make_unique<state::ProgramState>();

  PcFixture() : PcFixture(nullptr) {}
  // The PC shown on `presenter` instead, which must outlive the fixture.
  explicit PcFixture(platform::Presenter* presenter) {
    platform::BreakRequested = 0;
    platform::ResetPc(*Pc, presenter ? presenter : &Script);
    state::InitTables(*State);
  }
  PcFixture(const PcFixture&) = delete;
  PcFixture& operator=(const PcFixture&) = delete;
};

// The graphics screen as a drawing starts it: graphics mode, the white
// background (palette value 63), cleared.
inline void StartWhiteDrawing(platform::Pc& pc) {
  int16_t driver = 0, mode = 0;
  platform::InitGraph(pc, driver, mode);
  platform::SetBackgroundPalette(pc, 63);
  platform::ClearDevice(pc);
}

}  // namespace testkit
