/*
 * Turns the three environment values into an ordered list of drivers without duplicates.
 */
#include "presenters/window/display_choice.h"

#include <string_view>

namespace window {

namespace {

bool Set(const char* v) { return v && *v; }

void Add(DriverList& list, VideoDriver d) {
  // Skipping a repeated driver also keeps Count within the two slots of Drivers.
  for (int i = 0; i < list.Count; ++i)
    if (list.Drivers[i] == d) return;
  list.Drivers[list.Count++] = d;
}

}  // namespace

const char* DriverName(VideoDriver driver) { return driver == VideoDriver::Wayland ? "wayland" : "x11"; }

DriverList DriversToTry(const char* requested, const char* waylandDisplay, const char* x11Display) {
  DriverList list{0, {}};
  // A request that names neither driver yields an empty list, with no fallback to the displays.
  if (Set(requested)) {
    std::string_view rest(requested);
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      // Without a comma, substr takes the whole rest.
      const std::string_view name = rest.substr(0, comma);
      if (name == "wayland") Add(list, VideoDriver::Wayland);
      if (name == "x11") Add(list, VideoDriver::X11);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return list;
  }
  if (Set(waylandDisplay)) Add(list, VideoDriver::Wayland);
  if (Set(x11Display)) Add(list, VideoDriver::X11);
  return list;
}

}  // namespace window
