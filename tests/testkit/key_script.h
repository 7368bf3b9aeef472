// A key script built piece by piece for a session test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presenters/script/presenter.h"

namespace testkit {

// Add returns the number of the piece's first key, which is also the
// number of the snapshot taken while the program waited for it.
struct Script {
  std::string Keys;
  size_t Count = 0;
  size_t Add(const std::string& piece) {
    std::vector<platform::KeyEvent> keys;
    std::string error;
    EXPECT_TRUE(script::ParseKeyScript(piece, keys, error)) << error;
    Keys += piece;
    const size_t first = Count;
    Count += keys.size();
    return first;
  }
};

}  // namespace testkit
