// The mirrored drawing operations: what each draws on the graphics screen
// and what it leaves in the plot file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/graph_surface.h"
#include "plotdevice/stream_rig.h"

using namespace plottest;
namespace pd = plotdevice;

namespace {

// The leading ";" closes the PU point or pen command stored before it. SI sets the character width
// and height in centimetres, and LB starts the text, which runs up to the byte 0x03.
const std::string LabelSize = ";SI00000.2019,00000.3215;LB";

// The examples of a 639 x 479 screen with colour 12 current.
TEST(PlotDevice, LinesInPlotterUnits) {
  StreamRig r;
  // The colour is set on the screen alone, so no separate SP is stored; the pen comes with the
  // first line instead. Colour 12 gives SP13.
  platform::SetColor(*r.Pc, 12);
  pd::PlotLine(*r.Pc, *r.Stream, 73, 450, 600, 450);
  pd::PlotLine(*r.Pc, *r.Stream, 79, 29, 79, 456);
  EXPECT_EQ(platform::GetX(*r.Pc), 0) << "a line leaves the current position";
  for (auto [x, y] : {std::pair{73, 450}, {600, 450}, {336, 450}, {79, 29}, {79, 456}})
    EXPECT_EQ(r.At(x, y), 12) << x << "," << y;
  // The plotter's y axis points up, so y is stored as (479 - y) * 7522 / 479 with the fraction cut
  // off: 450 gives 29 * 7522 / 479 = 455, and 29 gives 7066. The first line stored in a stream
  // carries the pen and a second LT; the next one has neither.
  EXPECT_EQ(r.Drawing(), "LT;PU1275,455SP13;LT;;PD10485,455;LT;PU1380,7066;PD1380,361;");
}

// Runs of line-tos and what breaks them. Each case starts on a fresh
// stream with colour 9 set through the plot device.
TEST(PlotDevice, LineRuns) {
  using Pc = platform::Pc;
  using Stream = pd::PlotStream;
  struct Case {
    const char* id;
    void (*draw)(Pc&, Stream&);
    const char* stored;  // behind "SP10;"
    int endX, endY;      // current position afterwards
  } cases[] = {
      {"move-and-three-line-tos",
       [](Pc& pc, Stream& s) {
         platform::MoveTo(pc, 50, 60);
         // The first line-to stores LT, a PU to its start and a PD to its end. Those that follow
         // directly turn the closing ";" into "," and add just their end point, so three line-tos
         // share one PD.
         pd::PlotLineTo(pc, s, 300, 60);
         pd::PlotLineTo(pc, s, 300, 200);
         pd::PlotLineTo(pc, s, 40, 200);
       },
       "LT;PU873,6579SP10;LT;;PD5242,6579,5242,4381,699,4381;", 40, 200},
      {"colour-change-between-line-tos",
       [](Pc& pc, Stream& s) {
         platform::MoveTo(pc, 50, 60);
         pd::PlotLineTo(pc, s, 300, 60);
         // The SP5 now stands behind the run's ";", so the next line-to cannot extend the PD. It
         // starts again with a PU at 300,60, which is the current position.
         pd::PlotSetColor(pc, s, 4);
         pd::PlotLineTo(pc, s, 300, 200);
       },
       "LT;PU873,6579SP10;LT;;PD5242,6579;SP5;LT;PU5242,6579;PD5242,4381;", 300, 200},
      {"line-between-line-tos",
       [](Pc& pc, Stream& s) {
         platform::MoveTo(pc, 50, 60);
         pd::PlotLineTo(pc, s, 300, 60);
         // PlotLine leaves the current position at 300,60 but the plotter pen at 100,150. The next
         // line-to therefore needs its own PU back to 5242,6579.
         pd::PlotLine(pc, s, 0, 0, 100, 150);
         pd::PlotLineTo(pc, s, 300, 200);
       },
       "LT;PU873,6579SP10;LT;;PD5242,6579;LT;PU0,7522;PD1747,5166;LT;PU5242,6579;PD5242,4381;", 300, 200},
      {"text-between-line-tos",
       [](Pc& pc, Stream& s) {
         platform::SetTextJustify(pc, 0, 0);
         platform::MoveTo(pc, 50, 60);
         pd::PlotLineTo(pc, s, 300, 60);
         pd::PlotTextXY(pc, s, 100, 150, "2");
         pd::PlotLineTo(pc, s, 300, 200);
       },
       "LT;PU873,6579SP10;LT;;PD5242,6579;DI;PU1747,5166;SI00000.2019,00000.3215;LB2\x03"
       "LT;PU5242,6579;PD5242,4381;",
       300, 200},
      // The label right behind a run is stored whole and the run keeps its
      // ";"; the next line-to starts afresh from the end of the text.
      {"run-then-text-at-the-current-position",
       [](Pc& pc, Stream& s) {
         platform::SetTextJustify(pc, 0, 0);
         platform::MoveTo(pc, 50, 60);
         pd::PlotLineTo(pc, s, 300, 60);
         pd::PlotLineTo(pc, s, 300, 200);
         // PlotText moves the current position by the width of the text: one character of 8 pixels
         // takes x from 300 to 308, which is the PU5382 of the next line-to.
         pd::PlotText(pc, s, "1");
         pd::PlotLineTo(pc, s, 40, 200);
       },
       "LT;PU873,6579SP10;LT;;PD5242,6579,5242,4381;DI;PU5242,4381;SI00000.2019,00000.3215;LB1\x03"
       "LT;PU5382,4381;PD699,4381;",
       40, 200},
      {"move-does-not-break-a-run",
       [](Pc& pc, Stream& s) {
         platform::MoveTo(pc, 50, 60);
         pd::PlotLineTo(pc, s, 300, 60);
         // MoveTo belongs to the platform and stores nothing, so the run stays open and the next
         // end point is appended to it.
         platform::MoveTo(pc, 0, 0);
         pd::PlotLineTo(pc, s, 300, 200);
       },
       "LT;PU873,6579SP10;LT;;PD5242,6579,5242,4381;", 300, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    StreamRig r;
    // This stores "SP10;" at once but leaves the pen pending, so the first line of each case names
    // SP10 a second time.
    pd::PlotSetColor(*r.Pc, *r.Stream, 9);
    c.draw(*r.Pc, *r.Stream);
    EXPECT_EQ(platform::GetX(*r.Pc), c.endX);
    EXPECT_EQ(platform::GetY(*r.Pc), c.endY);
    EXPECT_EQ(r.Drawing(), std::string("SP10;") + c.stored);
  }
}

TEST(PlotDevice, LineRunOnTheScreen) {
  StreamRig r;
  pd::PlotSetColor(*r.Pc, *r.Stream, 9);
  platform::MoveTo(*r.Pc, 50, 60);
  pd::PlotLineTo(*r.Pc, *r.Stream, 300, 60);
  pd::PlotSetColor(*r.Pc, *r.Stream, 4);
  pd::PlotLineTo(*r.Pc, *r.Stream, 300, 200);
  // The points in mid-line show that each segment keeps the colour it was drawn in, and 300,201
  // shows that the line stops at its end point.
  for (auto [x, y, color] : {std::tuple{50, 60, 9}, {175, 60, 9}, {300, 130, 4}, {300, 200, 4}, {300, 201, 0}})
    EXPECT_EQ(r.At(x, y), color) << x << "," << y;
}

// A run whose ";" is the 2048th byte of the buffer is still continued: the
// ";" becomes "," before the full buffer goes to the file.
TEST(PlotDevice, RunContinuedAcrossTheBufferEnd) {
  StreamRig r;
  // This line uses up the pending pen, so the segment stored later is plain LT, PU and PD and its
  // length can be worked out beforehand.
  pd::PlotLine(*r.Pc, *r.Stream, 0, 0, 0, 0);
  const std::string first = "LT;PU0,7522SP1;LT;;PD0,7522;";
  const std::string segment = "LT;PU873,6579;PD5242,6579;";
  // The filler makes header, first line, filler and segment add up to 2048 bytes. The segment's
  // ";" then has index 2047, which is what PlotLast must show.
  const size_t filler = 2048 - Header.size() - first.size() - segment.size();
  r.Fill(filler);
  platform::MoveTo(*r.Pc, 50, 60);
  pd::PlotLineTo(*r.Pc, *r.Stream, 300, 60);
  ASSERT_EQ(r.Stream->PlotLast, 2047);
  pd::PlotLineTo(*r.Pc, *r.Stream, 300, 200);
  const std::string full = Header + first + std::string(filler, 'A') + "LT;PU873,6579;PD5242,6579,";
  EXPECT_EQ(r.File(), full);
  EXPECT_EQ(r.Drawing(), full.substr(Header.size()) + "5242,4381;");
}

// Labels are stored at the bottom-left corner of the drawn text, with "?"
// for what HP-GL cannot carry; the screen shows the text unchanged.
TEST(PlotDevice, Labels) {
  struct Case {
    const char* id;
    // 0 is left or bottom, 1 is centre and 2 is right or top, as in SetTextJustify.
    int horiz, vert;
    int16_t x, y;
    const char* text;
    bool atCurrentPosition;
    // The bottom-left corner in plotter units. For "right-centre" the six characters are 48 pixels
    // wide and 8 high, so the corner is 71 - 48 = 23 and 29 + 4 = 33, which gives 401,7003.
    const char* point;
    const char* stored;
  } cases[] = {
      {"right-centre", 2, 1, 71, 29, "ABCDEF", false, "401,7003", "ABCDEF"},
      {"centre-top", 1, 2, 79, 458, "ABCDE", false, "1031,204", "ABCDE"},
      {"left-bottom", 0, 0, 100, 400, "7", false, "1747,1240", "7"},
      {"danish-letters", 0, 0, 100, 400, "\x92\x9D\x8F", false, "1747,1240", "???"},
      {"control-and-high-bytes", 0, 0, 100, 400, "\x01 A\x7F~\xFF", false, "1747,1240", "? A?~?"},
      {"at-the-current-position", 2, 1, 71, 29, "ABCDEF", true, "401,7003", "ABCDEF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    StreamRig r;
    // Storing a line first takes the pending pen out of the way, so the label's own bytes hold no
    // SP.
    pd::PlotLine(*r.Pc, *r.Stream, 0, 0, 0, 0);
    const std::string first = "LT;PU0,7522SP1;LT;;PD0,7522;";
    platform::SetTextJustify(*r.Pc, c.horiz, c.vert);
    if (c.atCurrentPosition) {
      platform::MoveTo(*r.Pc, c.x, c.y);
      pd::PlotText(*r.Pc, *r.Stream, c.text);
    } else {
      pd::PlotTextXY(*r.Pc, *r.Stream, c.x, c.y, c.text);
    }
    EXPECT_EQ(r.Drawing(), first + "DI;PU" + c.point + LabelSize + c.stored + "\x03");
    // The same text drawn straight on a second screen gives the same pixels.
    StreamRig plain;
    platform::SetTextJustify(*plain.Pc, c.horiz, c.vert);
    platform::OutTextXY(*plain.Pc, c.x, c.y, c.text);
    // The PlotLine above left one pixel of colour 15 at 0,0 on the first screen. The second needs
    // it too before all pixels are compared.
    platform::PutPixel(*plain.Pc, 0, 0, 15);
    EXPECT_EQ(std::memcmp(r.Pc->Graph.Pixels, plain.Pc->Graph.Pixels, sizeof r.Pc->Graph.Pixels), 0);
  }
}

TEST(PlotDevice, DanishLettersReachTheScreen) {
  StreamRig r, marks;
  platform::SetTextJustify(*r.Pc, 0, 0);
  platform::SetTextJustify(*marks.Pc, 0, 0);
  pd::PlotTextXY(*r.Pc, *r.Stream, 100, 400, "\x92\x9D\x8F");
  pd::PlotTextXY(*marks.Pc, *marks.Stream, 100, 400, "???");
  // The letters must look different from the question marks, which shows that the replacement is
  // made for the stored text and not for the drawn one.
  EXPECT_NE(std::memcmp(r.Pc->Graph.Pixels, marks.Pc->Graph.Pixels, sizeof r.Pc->Graph.Pixels), 0);
}

TEST(PlotDevice, LabelTextsEdges) {
  struct Case {
    const char* id;
    uint8_t style;
    // The line type is put behind "LT" in label text as well, so "XLT;" becomes "XLT2,4;" when
    // dotted. The cut to 227 characters comes after that: "LT;" grows by three, and three of the
    // 224 W's are lost. With the 27 bytes of LabelSize and the closing 0x03, the longest label
    // takes 255 bytes.
    std::string text;
    std::string stored;
  } cases[] = {
      {"line-type-in-a-label-solid", platform::SolidLn, "LT;", "LT;"},
      {"line-type-in-a-label-dotted", platform::DottedLn, "XLT;", "XLT2,4;"},
      {"longest-label", platform::SolidLn, std::string(227, 'W'), std::string(227, 'W')},
      {"longer-label-cut", platform::SolidLn, std::string(240, 'W'), std::string(227, 'W')},
      {"cut-label-with-a-longer-line-type", platform::DottedLn, "LT;" + std::string(224, 'W'),
       "LT2,4;" + std::string(221, 'W')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    StreamRig r;
    r.Pc->Graph.Style = c.style;
    platform::SetTextJustify(*r.Pc, 0, 0);
    pd::PlotLine(*r.Pc, *r.Stream, 0, 0, 0, 0);
    pd::PlotTextXY(*r.Pc, *r.Stream, 0, 8, c.text);
    const std::string first = "LT" + std::string(c.style == platform::SolidLn ? "" : "2,4") + ";PU0,7522SP1;LT" +
                              std::string(c.style == platform::SolidLn ? "" : "2,4") + ";;PD0,7522;";
    EXPECT_EQ(r.Drawing(), first + "DI;PU0,7396" + LabelSize + c.stored + "\x03");
  }
}

// With plot output off lines and line-tos are drawn but not stored; colour
// changes and labels are still stored (and never reach a file).
TEST(PlotDevice, OutputOffStoresOnlyColoursAndLabels) {
  StreamRig r;
  r.Stream->PlotOutputOn = false;
  platform::SetTextJustify(*r.Pc, 0, 0);
  pd::PlotSetColor(*r.Pc, *r.Stream, 3);
  platform::MoveTo(*r.Pc, 50, 60);
  pd::PlotLineTo(*r.Pc, *r.Stream, 300, 60);
  pd::PlotLineTo(*r.Pc, *r.Stream, 300, 200);
  pd::PlotLine(*r.Pc, *r.Stream, 0, 0, 100, 150);
  pd::PlotTextXY(*r.Pc, *r.Stream, 100, 400, "7");
  // A line-to that stores nothing must not leave a run open, because there is no stored ";" that a
  // later one could continue.
  EXPECT_FALSE(r.Stream->PolylineOpen);
  // No line was stored to carry the pending pen, so the label brings it: SP4 appears once from the
  // colour change and again behind the label's PU.
  EXPECT_EQ(r.Stored(), Header + "SP4;DI;PU1747,1240SP4;LT;" + LabelSize + "7\x03");
  for (auto [x, y] : {std::pair{175, 60}, {300, 130}, {50, 75}}) EXPECT_EQ(r.At(x, y), 3) << x << "," << y;
  EXPECT_EQ(platform::GetX(*r.Pc), 300);
}

TEST(PlotDevice, FailedModeSwitchKeepsTheStream) {
  StreamRig r;
  pd::PlotLine(*r.Pc, *r.Stream, 0, 0, 100, 150);
  const std::string before = r.Stored();
  // The switch to mode 7 fails, and the line already stored must survive it along with the
  // recorded screen size.
  pd::SwitchGraphMode(*r.Pc, *r.Stream, 7);
  EXPECT_EQ(r.Stored(), before);
  EXPECT_EQ(r.Stream->ScreenMaxX, 639);
  EXPECT_EQ(r.Stream->ScreenMaxY, 479);
}

TEST(PlotDevice, ModeSwitchRecordsTheScreenAndOpensAStream) {
  StreamRig r;
  pd::PlotLine(*r.Pc, *r.Stream, 0, 0, 100, 150);
  pd::SwitchGraphMode(*r.Pc, *r.Stream, r.Mode);
  EXPECT_EQ(r.Mode, platform::GraphModeVgaHi);
  // A successful switch starts over: the earlier line is gone, the header stands alone and the pen
  // is pending again.
  EXPECT_EQ(r.Stored(), Header);
  EXPECT_TRUE(r.Stream->PenPending);
  EXPECT_EQ(r.Stream->ScreenMaxX, 639);
  EXPECT_EQ(r.Stream->ScreenMaxY, 479);
}

// Before graphics has started the operations only draw: there is no stream
// to store in, and closing writes no file.
TEST(PlotDevice, NothingStoredBeforeGraphicsStarts) {
  StreamRig r;
  pd::InitPlotDevice(*r.Stream);
  // The target is set again after InitPlotDevice, so the missing file at the end means that
  // nothing was written, not that there was nowhere to write.
  r.Stream->PlotFile = &r.Target;
  pd::PlotSetColor(*r.Pc, *r.Stream, 2);
  pd::PlotLine(*r.Pc, *r.Stream, 10, 10, 20, 10);
  pd::PlotLineTo(*r.Pc, *r.Stream, 30, 40);
  pd::PlotTextXY(*r.Pc, *r.Stream, 100, 100, "7");
  EXPECT_EQ(r.Stream->PlotLast, -1);
  EXPECT_EQ(r.At(15, 10), 2);
  pd::ClosePlotStream(*r.Pc, *r.Stream);
  EXPECT_FALSE(r.FileThere());
}

TEST(PlotDevice, InitialState) {
  pd::PlotStream s{};
  // Both fields are given other values first, so the test fails if InitPlotDevice leaves them
  // alone. PlotLast is the index of the last stored byte, hence -1 for an empty buffer.
  s.PlotLast = 77;
  s.PlotOutputOn = false;
  pd::InitPlotDevice(s);
  EXPECT_EQ(s.PlotFileName, "PLOTFILE.HPG");
  EXPECT_TRUE(s.PlotOutputOn);
  EXPECT_EQ(s.PlotLast, -1);
}

TEST(PlotDevice, Background) {
  StreamRig r;
  pd::PlotBackground(*r.Pc, 63);
  EXPECT_EQ(r.Pc->Graph.Palette[0], 63);
  EXPECT_EQ(r.Stored(), Header);
}

// A failed write of the plot file stops the drawing where it is: the
// operation whose bytes met the failure draws no line (a label is drawn
// before it is stored), and no operation after it draws or stores anything.
TEST(PlotDevice, NothingIsDrawnAfterAFailedWrite) {
  using Pc = platform::Pc;
  using Stream = pd::PlotStream;
  struct Case {
    const char* id;
    void (*fill)(StreamRig& r);  // leaves the buffer full
    void (*meet)(Pc&, Stream&);  // the operation whose bytes meet the failure
    bool drawn;
  } cases[] = {
      {"line", [](StreamRig& r) { r.Fill(2048 - Header.size()); },
       [](Pc& pc, Stream& s) { pd::PlotLine(pc, s, 10, 100, 300, 100); }, false},
      {"line-to-continuing-a-run",
       [](StreamRig& r) {
         pd::PlotLine(*r.Pc, *r.Stream, 0, 0, 0, 0);
         // The string stands for the line above and the line-to below, so the run's ";" lands on
         // the last byte of the buffer. It has SP13 because colour 12 is set before the fill.
         r.Fill(2048 - Header.size() - std::string("LT;PU0,7522SP13;LT;;PD0,7522;LT;PU873,6579;PD5242,6579;").size());
         platform::MoveTo(*r.Pc, 50, 60);
         pd::PlotLineTo(*r.Pc, *r.Stream, 300, 60);
       },
       [](Pc& pc, Stream& s) { pd::PlotLineTo(pc, s, 300, 200); }, false},
      {"label", [](StreamRig& r) { r.Fill(2048 - Header.size()); },
       [](Pc& pc, Stream& s) { pd::PlotTextXY(pc, s, 100, 100, "AB"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    StreamRig r;
    platform::SetColor(*r.Pc, 12);
    // A directory in the place of the plot file makes opening it for writing fail with EISDIR. It
    // must be there before the buffer is full and has to be written.
    ASSERT_EQ(mkdir(r.Path().c_str(), 0755), 0);
    c.fill(r);
    ASSERT_EQ(r.Stream->PlotLast, 2047) << "the buffer is full";
    const auto before = std::make_unique<platform::GraphSurface>(r.Pc->Graph);
    c.meet(*r.Pc, *r.Stream);
    ASSERT_EQ(r.Stream->WriteError, EISDIR);
    EXPECT_EQ(std::memcmp(before->Pixels, r.Pc->Graph.Pixels, sizeof before->Pixels) != 0, c.drawn);

    // A second copy is needed because the label case has already changed the screen; what follows
    // is compared with the state right after the failure.
    const auto met = std::make_unique<platform::GraphSurface>(r.Pc->Graph);
    const int32_t last = r.Stream->PlotLast;
    pd::PlotSetColor(*r.Pc, *r.Stream, 4);
    pd::PlotLine(*r.Pc, *r.Stream, 0, 300, 600, 300);
    platform::MoveTo(*r.Pc, 20, 20);
    pd::PlotLineTo(*r.Pc, *r.Stream, 400, 400);
    pd::PlotLineTo(*r.Pc, *r.Stream, 400, 20);
    pd::PlotTextXY(*r.Pc, *r.Stream, 200, 200, "CD");
    pd::PlotText(*r.Pc, *r.Stream, "EF");
    EXPECT_EQ(std::memcmp(met->Pixels, r.Pc->Graph.Pixels, sizeof met->Pixels), 0) << "drawn after the failure";
    // The refused PlotSetColor must leave the screen colour alone too, so it is still 12 and not
    // 4.
    EXPECT_EQ(platform::GetColor(*r.Pc), 12);
    EXPECT_EQ(r.Stream->PlotLast, last) << "stored after the failure";
    // Closing reports the error of the earlier write, so a caller that checks nothing until the
    // end still learns of it.
    EXPECT_EQ(pd::ClosePlotStream(*r.Pc, *r.Stream), EISDIR);
  }
}

}  // namespace
