// Which displays the window tries, in order: SDL_VIDEODRIVER decides when
// the user sets it; else Wayland before X11, each only where named.
#include <gtest/gtest.h>

#include "presenters/window/display_choice.h"

using namespace window;

namespace {

// Runs DriversToTry over a table of user settings and display names and compares the returned list
// by count, then by position. Null and empty strings both count as not set. A user's request is
// followed even where the matching display name is missing, while drivers other than Wayland and
// X11 drop out of it.
TEST(WindowDisplay, DriversFollowTheUsersSettingElseWaylandFirst) {
  constexpr VideoDriver W = VideoDriver::Wayland, X = VideoDriver::X11;
  struct Case {
    const char* id;
    const char* requested;
    const char* wayland;
    const char* x11;
    int count;
    // Slots at or past count are fillers: "x11-only" repeats X in second, which is not compared.
    VideoDriver first, second;
  } cases[] = {
      {"both-wayland-first", nullptr, "wayland-1", ":0", 2, W, X},
      {"x11-only", nullptr, nullptr, ":0", 1, X, X},
      {"wayland-only", nullptr, "wayland-0", "", 1, W, W},
      {"none", nullptr, "", nullptr, 0, W, W},
      {"empty-setting-is-no-setting", "", "wayland-1", ":0", 2, W, X},
      {"user-says-x11", "x11", "wayland-1", ":0", 1, X, X},
      {"user-says-wayland", "wayland", nullptr, ":0", 1, W, W},
      {"user-order-kept", "x11,wayland", "wayland-1", ":0", 2, X, W},
      {"other-drivers-never-tried", "kmsdrm,dummy,x11", "wayland-1", ":0", 1, X, X},
      {"only-other-drivers", "offscreen", "wayland-1", ":0", 0, W, W},
      {"named-twice", "wayland,wayland", nullptr, nullptr, 1, W, W},
  };
  for (const Case& c : cases) {
    const DriverList got = DriversToTry(c.requested, c.wayland, c.x11);
    // A wrong count ends the whole test here, before an unfilled slot could be read.
    ASSERT_EQ(got.Count, c.count) << c.id;
    if (c.count > 0) {
      EXPECT_EQ(got.Drivers[0], c.first) << c.id;
    }
    if (c.count > 1) {
      EXPECT_EQ(got.Drivers[1], c.second) << c.id;
    }
  }
}

}  // namespace
