// Reading graphics-screen snapshots (PNG files) in tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

struct Picture {
  unsigned Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;  // three bytes a pixel, row by row
};

// The picture in a PNG file; 0 x 0 when the file cannot be read as one.
Picture ReadPicture(const std::string& path);

}  // namespace testkit
