// Memory that runs out inside the libraries while the terminal presenter
// starts them ends the program with its own report and exit code ENOMEM,
// the terminal given back: GLib's failed allocation (which would abort),
// ncurses's own exit (it ends the process when it runs out while reading
// the terminal's description), and a start without the memory it needs.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "presenters/terminal/memory_guard.h"

using namespace terminal;

namespace {

// The sanitizers' allocator ends the process itself when memory runs out.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool OwnAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool OwnAllocator = false;
#else
constexpr bool OwnAllocator = true;
#endif
#else
constexpr bool OwnAllocator = true;
#endif

void SayGivenBack() {
  if (write(STDERR_FILENO, "given back\n", 11) < 0) {
  }
}

constexpr char Report[] = "given back\nKURVEX: ikke hukommelse nok";

TEST(TerminalNoMemory, GlibsFailedAllocationEndsWithTheProgramsReport) {
  if (!OwnAllocator) GTEST_SKIP() << "the sanitizer's allocator ends the process itself";
  EXPECT_EXIT(
      {
        BeginLibraryStart(SayGivenBack);
        volatile gsize huge = G_MAXSIZE / 2;
        g_free(g_malloc(huge));
      },
      testing::ExitedWithCode(ENOMEM), Report);
}

TEST(TerminalNoMemory, ALibrarysExitDuringTheStartIsTheProgramsReport) {
  EXPECT_EXIT(
      {
        BeginLibraryStart(SayGivenBack);
        std::exit(1);  // as ncurses does on "Out of memory"
      },
      testing::ExitedWithCode(ENOMEM), Report);
  // After the start an exit is the program's own.
  EXPECT_EXIT(
      {
        BeginLibraryStart(SayGivenBack);
        EndLibraryStart();
        std::exit(3);
      },
      testing::ExitedWithCode(3), "^$");
}

// What the process has mapped now and a quarter of a megabyte more: less
// than the libraries take to start.
void LeaveLittleMemory() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (!f || std::fscanf(f, "%lu", &pages) != 1) std::abort();
  std::fclose(f);
  const rlim_t size = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256 << 10);
  const rlimit limit{size, size};
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::abort();
}

void StartWithLittleMemory() {
  LeaveLittleMemory();
  BeginLibraryStart(SayGivenBack);
  std::exit(0);
}

TEST(TerminalNoMemory, TooLittleMemoryToStartIsReportedBeforeAnyLibrary) {
  if (!OwnAllocator) GTEST_SKIP() << "the sanitizer's allocator ends the process itself";
  EXPECT_EXIT(StartWithLittleMemory(), testing::ExitedWithCode(ENOMEM), Report);
}

}  // namespace
