// Any bytes as TESTCURV.FKT: loading them never crashes, fills at most the
// nine slots in order, and every loaded text is a formula of 1 to 255
// characters that holds no line end and no Ctrl+Z.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "control/formula_file.h"
#include "state/program_state.h"
#include "testkit/files.h"

namespace {

// The test file is read from the current directory: each input is loaded
// inside one temporary directory of the fuzzer's own (removed, as every
// directory of the test kit, when the fuzzer ends), and the directory the
// fuzzer was started in (where its corpus may lie) is current otherwise.
std::string WorkDir;
int StartDir = -1;

bool HoldsLineEnd(const std::string& text) { return text.find_first_of("\r\n\x1A") != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WorkDir = testkit::MakeTempDir();
  StartDir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (WorkDir.empty() || StartDir < 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (chdir(WorkDir.c_str()) != 0) std::abort();
  FILE* f = std::fopen("TESTCURV.FKT", "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  auto state = std::make_unique<state::ProgramState>();
  state::InitTables(*state);
  control::ReadTestFormulas(*state);
  if (fchdir(StartDir) != 0) std::abort();

  const int count = state->FormulaCount;
  if (count < 0 || count > state::SlotCount) __builtin_trap();
  for (int slot = 1; slot <= state::SlotCount; ++slot) {
    const std::string& text = state->Slots[slot].FormulaText;
    if (slot <= count && (text.empty() || text.size() > 255 || HoldsLineEnd(text))) __builtin_trap();
    if (slot > count && !text.empty()) __builtin_trap();
  }
  // When the first 255 bytes hold no line end, Ctrl+Z, ":" or byte above
  // 127, they are the first formula, whatever follows them.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string head = bytes.substr(0, 255);
  bool plain = !head.empty() && head.find_first_of("\r\n\x1A:") == std::string::npos;
  for (unsigned char c : head) plain = plain && c < 128;
  if (plain && (count < 1 || state->Slots[1].FormulaText != head)) __builtin_trap();
  return 0;
}
