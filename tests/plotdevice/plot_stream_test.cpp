// The plot stream and the plot file: header and trailer, pens, points in
// plotter units, the line type expansion, when bytes reach the file, and
// what a failed write leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "plotdevice/plot_stream.h"
#include "plotdevice/stream_rig.h"

using namespace plottest;
namespace pd = plotdevice;

namespace {

TEST(PlotStream, EmptyStreamGivesHeaderAndTrailer) {
  StreamRig r;
  EXPECT_EQ(Header.size(), 43u);
  EXPECT_EQ(r.Stored(), Header);
  EXPECT_FALSE(r.FileThere());  // nothing is written before a flush
  pd::ClosePlotStream(*r.Pc, *r.Stream);
  EXPECT_EQ(r.File(), Header + "SP0;PU0,0;");
  EXPECT_EQ(r.File().size(), 53u);
}

TEST(PlotStream, PenOfEachColour) {
  struct Case {
    const char* id;
    uint16_t color;
    const char* stored;
  } cases[] = {
      {"black", 0, "SP16;"},
      {"white", 15, "SP1;"},
      {"cyan", 3, "SP4;"},
      {"light-red", 12, "SP13;"},
      {"blue", 1, "SP2;"},
      {"beyond-15", 300, "SP301;"},
      {"six-digits", 65535, "SP65536;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    StreamRig r;
    r.Stream->PolylineOpen = true;
    pd::SelectPen(*r.Stream, c.color);
    EXPECT_FALSE(r.Stream->PolylineOpen);
    EXPECT_EQ(r.Drawing(), c.stored);
  }
}

// The first point of a stream carries the pen of the current colour and a
// line type; later points are plain. Coordinates are viewport pixels on a
// 639 x 479 screen.
TEST(PlotStream, PointsInPlotterUnits) {
  struct Case {
    const char* id;
    int16_t x, y;
    const char* stored;
  } cases[] = {
      {"top-left", 0, 0, "0,7522"},
      {"bottom-right", 639, 479, "11167,0"},
      {"middle", 320, 240, "5592,3753"},
      {"left-of-and-below-the-screen", -10, 489, "-174,-157"},
      {"far-right-and-above-kept-at-the-end", 32767, -32768, "32767,32767"},
      {"far-left-and-below-kept-at-the-end", -32768, 32767, "-32768,-32768"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    StreamRig r;
    platform::SetColor(*r.Pc, 12);
    pd::PutPlotPoint(*r.Pc, *r.Stream, 100, 100);
    pd::PutPlotPoint(*r.Pc, *r.Stream, c.x, c.y);
    EXPECT_EQ(r.Drawing(), std::string("1747,5951SP13;LT;") + c.stored);
  }
}

// Every point converts as the 32-bit division of the plot file's rule, on
// the screens there are and on the smallest and largest ones.
TEST(PlotStream, PointsConvertAsTheDivision) {
  struct Screen {
    uint16_t maxX, maxY;
  } screens[] = {{639, 479}, {639, 349}, {1, 1}, {2, 3}, {1000, 7}, {65535, 65535}};
  auto units = [](int32_t pixels, int32_t scale, int32_t max) {
    const int32_t u = pixels * scale / max;
    return u > INT16_MAX ? INT16_MAX : u < INT16_MIN ? INT16_MIN : u;
  };
  for (const Screen& sc : screens) {
    SCOPED_TRACE(std::to_string(sc.maxX) + "x" + std::to_string(sc.maxY));
    StreamRig r;
    r.Stream->PlotOutputOn = false;
    r.Stream->ScreenMaxX = sc.maxX;
    r.Stream->ScreenMaxY = sc.maxY;
    pd::OpenPlotStream(*r.Pc, *r.Stream);
    r.Stream->PenPending = false;
    for (int32_t v = -32768; v <= 32767; v += v > -1400 && v < 1400 ? 1 : 89) {
      r.Stream->PlotLast = -1;
      pd::PutPlotPoint(*r.Pc, *r.Stream, static_cast<int16_t>(v), static_cast<int16_t>(v));
      const std::string want = std::to_string(units(v, 11167, sc.maxX)) + "," +
                               std::to_string(units(int32_t{sc.maxY} - v, 7522, sc.maxY));
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(r.Stream->PlotBuffer), r.Stream->PlotLast + 1), want) << v;
    }
  }
}

// Only the first "LT;" of a text takes the pattern of the line style; the
// result is cut to 255 characters.
TEST(PlotStream, LineTypeExpansion) {
  const std::string longText = std::string(250, 'A') + "LT;PU;";
  struct Case {
    const char* id;
    uint8_t style;
    std::string text;
    std::string stored;
  } cases[] = {
      {"solid", platform::SolidLn, "LT;PU", "LT;PU"},
      {"dotted", platform::DottedLn, "LT;PU", "LT2,4;PU"},
      {"centre", platform::CenterLn, "PU;LT;", "PU;LT4,1;"},
      {"dashed", platform::DashedLn, "LT;", "LT3,2;"},
      {"user-defined", platform::UserBitLn, "LT;", "LT6,2;"},
      {"first-only", platform::DottedLn, "LT;LT;", "LT2,4;LT;"},
      {"no-semicolon", platform::DottedLn, "LTX;LT", "LTX;LT"},
      {"cut-to-255", platform::DottedLn, longText, (std::string(250, 'A') + "LT2,4;PU;").substr(0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    StreamRig r;
    r.Pc->Graph.Style = c.style;
    pd::PutPlotText(*r.Pc, *r.Stream, c.text);
    EXPECT_EQ(r.Drawing(), c.stored);
  }
}

TEST(PlotStream, FileGrowsOneFullBufferAtATime) {
  StreamRig r;
  r.Fill(2048 - Header.size());
  EXPECT_FALSE(r.FileThere()) << "2048 stored bytes are all still waiting";
  pd::PutPlotText(*r.Pc, *r.Stream, "B");
  const std::string first = Header + std::string(2048 - Header.size(), 'A');
  EXPECT_EQ(r.File(), first) << "the 2049th byte sends the first 2048";
  r.Fill(2046, 'C');
  EXPECT_EQ(r.File(), first) << "the next 2047 bytes wait";
  pd::PutPlotText(*r.Pc, *r.Stream, "DE");
  const std::string second = "B" + std::string(2046, 'C') + "D";
  EXPECT_EQ(r.File(), first + second);
  pd::ClosePlotStream(*r.Pc, *r.Stream);
  EXPECT_EQ(r.File(), first + second + "E" + Trailer);
}

// A continued line's point and ";" reach the file the same wherever the
// buffer ends: before, inside or just after them, and when the ";" that
// turns into "," is the buffer's last byte.
TEST(PlotStream, ContinuedPointAcrossTheBufferEnd) {
  const std::string point = "5592,3753;";  // (320, 240)
  for (size_t before = 0; before <= point.size() + 1; ++before) {
    SCOPED_TRACE(before);
    StreamRig r;
    r.Fill(2048 - Header.size() - before - 1);
    pd::PutPlotText(*r.Pc, *r.Stream, ";");
    r.Stream->PolylineOpen = true;
    r.Stream->PenPending = false;
    pd::PutPlotPointEnd(*r.Pc, *r.Stream, 320, 240);
    pd::PutPlotPointEnd(*r.Pc, *r.Stream, 639, 0);
    const std::string filler(2048 - Header.size() - before - 1, 'A');
    EXPECT_EQ(r.Drawing(), filler + "," + "5592,3753,11167,7522;");
  }
}

// The first flush opens the file (an old one of the name is replaced) and
// every later piece goes through that one open file, to the close: a name
// moved away between two pieces takes the rest along, and nothing is made
// anew under it.
TEST(PlotStream, OneOpenFileTakesEveryPieceToTheClose) {
  StreamRig r;
  testkit::WriteFile(r.Path(), std::string(5000, 'x'));
  r.Fill(2049 - Header.size());
  EXPECT_EQ(r.File(), Header + std::string(2048 - Header.size(), 'A'));
  const std::string moved = r.Dir.Path + "/MOVED";
  ASSERT_EQ(std::rename(r.Path().c_str(), moved.c_str()), 0);
  r.Fill(3000, 'B');
  pd::ClosePlotStream(*r.Pc, *r.Stream);
  EXPECT_EQ(platform::CloseSaveFile(r.Target), 0);
  EXPECT_FALSE(r.FileThere());
  std::string all;
  ASSERT_TRUE(testkit::ReadFile(moved, all));
  EXPECT_EQ(all, Header + std::string(2048 - Header.size(), 'A') + "A" + std::string(3000, 'B') + Trailer);
}

TEST(PlotStream, NewStreamStartsAFreshFile) {
  StreamRig r;
  pd::PutPlotText(*r.Pc, *r.Stream, "PU;");
  pd::ClosePlotStream(*r.Pc, *r.Stream);
  platform::StartSaveFile(r.Target, r.Path(), false);  // the next drawing's save
  pd::SwitchGraphMode(*r.Pc, *r.Stream, r.Mode);
  EXPECT_EQ(r.Stored(), Header);
  pd::PlotSetColor(*r.Pc, *r.Stream, 2);
  EXPECT_EQ(r.Drawing(), "SP3;");
}

// While plot output is off a whole drawing, several full buffers long, and
// closing it leave an existing plot file as it was, date included.
TEST(PlotStream, OutputOffLeavesTheFileAlone) {
  StreamRig r;
  testkit::WriteFile(r.Path(), "old plot");
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, r.Path().c_str(), times, 0), 0);
  r.Stream->PlotOutputOn = false;
  for (int i = 0; i < 400; ++i) {
    pd::PlotSetColor(*r.Pc, *r.Stream, static_cast<uint16_t>(i % 16));
    pd::PlotTextXY(*r.Pc, *r.Stream, 10, static_cast<int16_t>(i), "LABEL");
  }
  EXPECT_GT(r.Stream->PlotLast, 3 * pd::PlotBufferSize);
  pd::ClosePlotStream(*r.Pc, *r.Stream);
  EXPECT_EQ(r.File(), "old plot");
  struct stat st {};
  ASSERT_EQ(stat(r.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
}

TEST(PlotStream, OutputOffCreatesNoFile) {
  StreamRig r;
  r.Stream->PlotOutputOn = false;
  r.Fill(5000);
  pd::ClosePlotStream(*r.Pc, *r.Stream);
  EXPECT_FALSE(r.FileThere());
}

// A write that fails is kept as its error number: nothing more is stored or
// written, not even once the file could be written again, and closing
// returns the error and leaves the file as the failure left it.
TEST(PlotStream, AFailedWriteIsKeptAndNothingMoreReachesTheFile) {
  struct Case {
    const char* id;
    bool firstFlushWritten;  // the way is blocked only after the first flush
    void (*block)(const std::string& path);
    void (*unblock)(const std::string& path);
    int err;
  } cases[] = {
      {"directory-at-the-first-flush", false, [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); },
       [](const std::string& p) { ASSERT_EQ(rmdir(p.c_str()), 0); }, EISDIR},
      // The file may grow to two pieces: the third meets the limit.
      {"size-limit-at-a-later-flush", true,
       [](const std::string&) {
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit limit{};
         ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
         limit.rlim_cur = 2 * pd::PlotBufferSize;
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
       },
       [](const std::string&) {
         rlimit limit{};
         ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
         limit.rlim_cur = limit.rlim_max;
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
         std::signal(SIGXFSZ, SIG_DFL);
       },
       EFBIG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    StreamRig r;
    std::string written;
    if (c.firstFlushWritten) {
      r.Fill(2 * 2048 + 1 - Header.size());
      written = r.File();
      ASSERT_EQ(written.size(), 4096u);
      r.Fill(2047);
    } else {
      r.Fill(2048 - Header.size());
    }
    c.block(r.Path());
    ASSERT_EQ(r.Stream->PlotLast % pd::PlotBufferSize, 2047) << "the buffer is full";
    const int32_t last = r.Stream->PlotLast;
    pd::PutPlotText(*r.Pc, *r.Stream, "B");
    EXPECT_EQ(r.Stream->WriteError, c.err);
    EXPECT_EQ(r.Stream->PlotLast, last) << "the byte that met the failure is not stored";
    c.unblock(r.Path());
    r.Fill(5000);
    EXPECT_EQ(r.Stream->PlotLast, last) << "nothing is stored after the failure";
    EXPECT_EQ(pd::FlushPlotStream(*r.Stream), c.err);
    EXPECT_EQ(pd::ClosePlotStream(*r.Pc, *r.Stream), c.err);
    EXPECT_EQ(r.FileThere(), c.firstFlushWritten);
    if (c.firstFlushWritten) {
      EXPECT_EQ(r.File(), written);
    }
  }
}

TEST(PlotStream, FailureAtTheCloseIsReturned) {
  StreamRig r;
  r.Target.Name = std::string(300, 'N');
  EXPECT_EQ(pd::ClosePlotStream(*r.Pc, *r.Stream), ENAMETOOLONG);
  EXPECT_EQ(pd::ClosePlotStream(*r.Pc, *r.Stream), ENAMETOOLONG) << "and kept";
}

// With plot output off the buffer's bytes are dropped: no write, so no
// failure, whatever is in the way of the plot file.
TEST(PlotStream, OutputOffNeverFails) {
  StreamRig r;
  ASSERT_EQ(mkdir(r.Path().c_str(), 0755), 0);
  r.Stream->PlotOutputOn = false;
  r.Fill(5000);
  EXPECT_EQ(r.Stream->WriteError, 0);
  EXPECT_EQ(pd::ClosePlotStream(*r.Pc, *r.Stream), 0);
}

// A new stream (the next drawing) starts without the failure of the last.
TEST(PlotStream, NewStreamStartsWithoutAFailure) {
  StreamRig r;
  r.Target.Name = std::string(300, 'N');
  ASSERT_EQ(pd::ClosePlotStream(*r.Pc, *r.Stream), ENAMETOOLONG);
  r.Target.Name = r.Path();
  pd::SwitchGraphMode(*r.Pc, *r.Stream, r.Mode);
  EXPECT_EQ(r.Stream->WriteError, 0);
  EXPECT_EQ(r.Drawing(), "");
}

}  // namespace
