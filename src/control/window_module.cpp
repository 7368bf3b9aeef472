/*
 * Loads the window presenter from a shared library at run time. The search starts from the running
 * executable's folder, tries two places in order and returns the first presenter that opens. A
 * step that fails gives null, not an error.
 */
#include "control/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "kurvex_build.h"
#include "platform/pc.h"
#include "presenters/window/module.h"

namespace control {

namespace {

bool HasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The folder of the running program, "" when it cannot be read.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  // readlink writes no terminating NUL, so n sets the string's length.
  const std::string exe(path, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash);
}

platform::Presenter* OpenFrom(const std::string& file) {
  // RTLD_NOW resolves undefined functions here, so a module lacking one fails at this call, not
  // later in the run.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return nullptr;
  auto open = reinterpret_cast<KurvexOpenWindowFunction>(dlsym(module, KURVEX_WINDOW_ENTRY));
  platform::Presenter* presenter = open ? open(KURVEX_VERSION, sizeof(platform::Pc)) : nullptr;
  // A window that opened keeps its module for the rest of the run.
  if (!presenter) dlclose(module);
  return presenter;
}

}  // namespace

platform::Presenter* OpenWindowModule() {
  if (!HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY")) return nullptr;
  const std::string folder = ProgramFolder();
  if (folder.empty()) return nullptr;
  for (const char* place : {"/", "/" KURVEX_MODULE_FOLDER "/"}) {
    const std::string file = folder + place + KURVEX_WINDOW_MODULE;
    if (access(file.c_str(), F_OK) != 0) continue;
    // A file that exists but yields no presenter does not end the search.
    if (platform::Presenter* presenter = OpenFrom(file)) return presenter;
  }
  return nullptr;
}

}  // namespace control
