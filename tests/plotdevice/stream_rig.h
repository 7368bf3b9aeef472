// A plot device as the main loop starts it: a fresh PC, graphics started
// (so a stream is open with its header), plot output on, and the plot file
// in a temporary directory of the test's own as the stream's file.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plotdevice/plot_device.h"
#include "testkit/files.h"
#include "testkit/pc_fixture.h"

namespace plottest {

// The 43 header bytes every plot file starts with, and its last 10 bytes.
const std::string Header =
    "\x1B\x2E\x40\x3B\x33\x3A\x1B\x2E\x49\x3A\x49\x4E\x3B\x44\x46\x3B\x50\x55\x30\x2C\x30\x3B"
    "\x53\x50\x30\x3B\x53\x43\x30\x2C\x31\x31\x36\x33\x32\x2C\x30\x2C\x37\x35\x32\x32\x3B";
const std::string Trailer = "SP0;PU0,0;";

struct StreamRig : testkit::PcFixture {
  std::unique_ptr<plotdevice::PlotStream> Stream = std::make_unique<plotdevice::PlotStream>();
  testkit::TempDir Dir;
  platform::SaveFile Target{};
  int16_t Driver = 0, Mode = 0;

  StreamRig() {
    plotdevice::InitPlotDevice(*Stream);
    plotdevice::StartGraphics(*Pc, *Stream, Driver, Mode);
    Stream->PlotFileName = Path();
    platform::StartSaveFile(Target, Path(), false);
    Stream->PlotFile = &Target;
  }
  ~StreamRig() { platform::CloseSaveFile(Target); }
  StreamRig(const StreamRig&) = delete;
  StreamRig& operator=(const StreamRig&) = delete;

  std::string Path() const { return Dir.Path + "/PLOT.HGL"; }
  bool FileThere() const { return testkit::FileExists(Path()); }
  std::string File() const {
    std::string bytes;
    EXPECT_TRUE(testkit::ReadFile(Path(), bytes)) << Path();
    return bytes;
  }
  // The bytes stored so far, while they all still fit the buffer.
  std::string Stored() const {
    const plotdevice::PlotStream& s = *Stream;
    EXPECT_LT(s.PlotLast, plotdevice::PlotBufferSize);
    return std::string(reinterpret_cast<const char*>(s.PlotBuffer), static_cast<size_t>(s.PlotLast + 1));
  }
  // Closes the stream and gives the file's bytes between header and trailer.
  std::string Drawing() {
    EXPECT_EQ(plotdevice::ClosePlotStream(*Pc, *Stream), 0);
    const std::string file = File();
    EXPECT_EQ(file.substr(0, Header.size()), Header);
    EXPECT_GE(file.size(), Header.size() + Trailer.size());
    if (file.size() < Header.size() + Trailer.size()) return "";
    EXPECT_EQ(file.substr(file.size() - Trailer.size()), Trailer);
    return file.substr(Header.size(), file.size() - Header.size() - Trailer.size());
  }
  // Stores `count` filler bytes, in pieces of at most 255.
  void Fill(size_t count, char filler = 'A') {
    while (count > 0) {
      const size_t piece = count < 255 ? count : 255;
      plotdevice::PutPlotText(*Pc, *Stream, std::string(piece, filler));
      count -= piece;
    }
  }
  uint8_t At(int x, int y) const { return Pc->Graph.Pixels[y][x]; }
};

}  // namespace plottest
