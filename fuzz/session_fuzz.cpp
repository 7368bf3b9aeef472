// Key sequences that drive the whole program on the script presenter.
// Each input runs KURVEX in a forked child inside a temporary directory of
// its own; a child that dies of a signal or a sanitizer report (exit code 1,
// or 23 for a leak) traps the parent, so the input is kept as a crash. A
// child hands its coverage counters over as it ends, so the fuzzer sees
// which branches of the program the child took.
//
// The fuzzer types file names too. A key "/" is dropped, so every name the
// program opens stays inside the child's directory.
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "control/main_loop.h"
#include "presenters/script/presenter.h"
#include "testkit/files.h"
#include "testkit/pc_fixture.h"

namespace {

// The keys a user can press, as the presenters deliver them.
constexpr platform::KeyEvent ExtendedKeys[] = {
    {28, 13}, {14, 8}, {14, 127}, {1, 27}, {15, 9}, {71, 0}, {72, 0}, {73, 0},  {75, 0},  {77, 0},  {79, 0},
    {80, 0},  {81, 0}, {82, 0},   {83, 0}, {59, 0}, {60, 0}, {68, 0}, {119, 0}, {117, 0}, {127, 0}, {50, 13},
};
constexpr size_t MaxKeys = 4000;

// Bytes to keys: a byte below 0x20 picks a named key, 0xFF a break, every
// other byte is typed as that code page 865 character.
std::vector<platform::KeyEvent> KeysFrom(const uint8_t* data, size_t size) {
  std::vector<platform::KeyEvent> keys;
  for (size_t i = 0; i < size && keys.size() < MaxKeys; ++i) {
    const uint8_t b = data[i];
    if (b == '/') continue;
    if (b < 0x20)
      keys.push_back(ExtendedKeys[b % (sizeof ExtendedKeys / sizeof ExtendedKeys[0])]);
    else if (b == 0xFF)
      keys.push_back(script::BreakKey);
    else
      keys.push_back(platform::KeyEvent{0, b});
  }
  return keys;
}

// The address and size of the counters section of this program, read from
// its own section table (the section has no symbol this file may name
// without the compiler renaming it).
bool FindCounters(uintptr_t& start, size_t& size) {
  const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  Elf64_Ehdr eh;
  bool found = false;
  if (pread(fd, &eh, sizeof eh, 0) == sizeof eh && eh.e_shentsize == sizeof(Elf64_Shdr)) {
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    const ssize_t bytes = static_cast<ssize_t>(sections.size() * sizeof(Elf64_Shdr));
    if (pread(fd, sections.data(), static_cast<size_t>(bytes), static_cast<off_t>(eh.e_shoff)) == bytes &&
        eh.e_shstrndx < sections.size()) {
      const Elf64_Shdr& names = sections[eh.e_shstrndx];
      std::vector<char> text(names.sh_size + 1, 0);
      if (pread(fd, text.data(), names.sh_size, static_cast<off_t>(names.sh_offset)) ==
          static_cast<ssize_t>(names.sh_size))
        for (const Elf64_Shdr& sh : sections)
          if (sh.sh_name < names.sh_size && std::strcmp(&text[sh.sh_name], "__sancov_cntrs") == 0) {
            start = sh.sh_addr;
            size = sh.sh_size;
            found = true;
          }
    }
  }
  close(fd);
  if (!found) return false;
  // The program is position independent: add where it was loaded.
  uintptr_t bias = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        *static_cast<uintptr_t*>(data) = info->dlpi_addr;
        return 1;  // the first object is the program itself
      },
      &bias);
  start += bias;
  return true;
}

// The counters of this program, and a page shared with the children into
// which a child copies its own counters as it ends. (Sharing the counters'
// own pages would leave out the partial pages at both ends, which other data
// shares, and those hold most of the program's counters.)
uint8_t* Counters = nullptr;
size_t CounterCount = 0;
uint8_t* ChildCounters = nullptr;

void PrepareChildCoverage() {
  uintptr_t start = 0;
  if (!FindCounters(start, CounterCount) || CounterCount == 0) return;
  void* shared = mmap(nullptr, CounterCount, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return;
  Counters = reinterpret_cast<uint8_t*>(start);
  ChildCounters = static_cast<uint8_t*>(shared);
}

// In the child, as it ends: its counters for the parent to see.
void HandOverCoverage() {
  if (ChildCounters) std::memcpy(ChildCounters, Counters, CounterCount);
}

// In the parent, once the child has ended: every branch the child took
// counts as taken here.
void TakeOverCoverage() {
  if (!ChildCounters) return;
  for (size_t i = 0; i < CounterCount; ++i)
    if (ChildCounters[i] > Counters[i]) Counters[i] = ChildCounters[i];
  std::memset(ChildCounters, 0, CounterCount);
}

// The child ends at once when the program ends: exit() would run the
// fuzzer's own exit hook inside the child and report a false crash.
struct ChildPresenter final : platform::Presenter {
  script::ScriptPresenter Script;
  void WaitForKeys(platform::Pc& pc) override { Script.WaitForKeys(pc); }
  void Shutdown(platform::Pc&, int exitCode) override {
    HandOverCoverage();
    _exit(exitCode);
  }
};

// The children's directory, made once; like every directory of the test
// kit it is removed when the fuzzer ends.
std::string ChildDir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ChildDir = testkit::MakeTempDir();
  if (ChildDir.empty()) std::abort();
  PrepareChildCoverage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = ChildDir;
  std::vector<platform::KeyEvent> keys = KeysFrom(data, size);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    // A fresh directory for every input: nothing one input wrote is seen by the next.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(".", ec)) std::filesystem::remove_all(entry, ec);
    auto* presenter = new ChildPresenter;
    presenter->Script.Keys = keys;
    presenter->Script.BreakAtEnd = true;            // a script that runs out ends like Ctrl+C
    auto* kit = new testkit::PcFixture(presenter);  // both live until the program ends the child
    control::RunKurvex(*kit->Pc);
  }
  int status = 0;
  waitpid(child, &status, 0);
  TakeOverCoverage();
  if (WIFSIGNALED(status)) __builtin_trap();
  const int code = WEXITSTATUS(status);
  if (code == 1 || code == 23 || code == 120) __builtin_trap();
  return 0;
}
