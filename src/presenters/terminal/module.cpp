/*
 * Hands the program its terminal presenter only when the version strings match and both sides
 * agree on the size of platform::Pc, the struct they share.
 */
#include "presenters/terminal/module.h"

#include <cstring>

#include "kurvex_build.h"
#include "platform/pc.h"
#include "presenters/terminal/presenter.h"

extern "C" __attribute__((visibility("default"))) platform::Presenter* KurvexOpenTerminal(const char* version,
                                                                                          unsigned long pcSize) {
  if (std::strcmp(version, KURVEX_VERSION) != 0 || pcSize != sizeof(platform::Pc)) return nullptr;
  return terminal::OpenTerminalPresenter();
}
