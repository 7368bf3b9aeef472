#include "control/presenter_modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "kurvex_build.h"
#include "platform/pc.h"
#include "presenters/terminal/module.h"
#include "presenters/window/module.h"

namespace control {

namespace {

// Every module's entry point takes the program's version and the size of
// its PC, and opens its presenter or returns null.
using OpenFunction = platform::Presenter* (*)(const char*, unsigned long);
static_assert(std::is_same_v<OpenFunction, KurvexOpenWindowFunction>);
static_assert(std::is_same_v<OpenFunction, KurvexOpenTerminalFunction>);

bool HasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The folder of the running program, "" when it cannot be read.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  const std::string exe(path, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash);
}

// Whether the loader's message says that memory ran out (a library's
// segments could not be mapped), not that the module is unusable.
bool LoaderOutOfMemory(const char* message) {
  return message && (std::strstr(message, "failed to map segment") || std::strstr(message, "annot allocate memory"));
}

platform::Presenter* OpenFrom(const std::string& file, const char* entry) {
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    // Out of memory ends the program with its own report, as anywhere.
    if (LoaderOutOfMemory(dlerror())) std::get_new_handler()();
    return nullptr;
  }
  auto open = reinterpret_cast<OpenFunction>(dlsym(module, entry));
  platform::Presenter* presenter = open ? open(KURVEX_VERSION, sizeof(platform::Pc)) : nullptr;
  // A presenter that opened keeps its module for the rest of the run.
  if (!presenter) dlclose(module);
  return presenter;
}

platform::Presenter* OpenModule(const char* name, const char* entry) {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return nullptr;
  for (const char* place : {"/", "/" KURVEX_MODULE_FOLDER "/"}) {
    const std::string file = folder + place + name;
    if (access(file.c_str(), F_OK) != 0) continue;
    if (platform::Presenter* presenter = OpenFrom(file, entry)) return presenter;
  }
  return nullptr;
}

}  // namespace

platform::Presenter* OpenWindowModule() {
  if (!HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY")) return nullptr;
  return OpenModule(KURVEX_WINDOW_MODULE, KURVEX_WINDOW_ENTRY);
}

platform::Presenter* OpenTerminalModule() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  return OpenModule(KURVEX_TERMINAL_MODULE, KURVEX_TERMINAL_ENTRY);
}

}  // namespace control
