// The SVG picture of a drawing record: strokes through the centres of
// their pixels in the screen's colours, labels at their baseline points
// with the screen's characters as XML text, and the record filled by the
// plot device beside the plot file's HP-GL.
#include "plotdevice/svg_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/graph_surface.h"
#include "plotdevice/drawing_record.h"
#include "plotdevice/plot_device.h"
#include "plotdevice/stream_rig.h"

namespace {

namespace pd = plotdevice;

std::unique_ptr<pd::DrawingRecord> EmptyRecord() {
  auto r = std::make_unique<pd::DrawingRecord>();
  pd::ClearRecord(*r);
  return r;
}

bool Holds(const std::string& svg, const std::string& part) { return svg.find(part) != std::string::npos; }

TEST(SvgWriter, StrokesRunThroughPixelCentresInThePaletteColours) {
  auto r = EmptyRecord();
  pd::RecordLine(*r, 12, 73, 450, 600, 450);
  pd::RecordLine(*r, 3, 10, 20, 11, 21);
  pd::RecordLineTo(*r, 12, 19);
  pd::RecordLineTo(*r, -3, 500);
  const std::string svg = pd::DrawingToSvg(*r, platform::DefaultPalette);
  EXPECT_TRUE(Holds(svg, "<path stroke=\"#ff5555\" d=\"M73.5,450.5L600.5,450.5\"/>")) << svg;
  EXPECT_TRUE(Holds(svg, "<path stroke=\"#00aaaa\" d=\"M10.5,20.5L11.5,21.5 12.5,19.5 -2.5,500.5\"/>")) << svg;
  EXPECT_LT(svg.find("#ff5555"), svg.find("#00aaaa")) << "in the order drawn";
  // Palette entry 6 of the default palette is brown (20), not dark yellow.
  pd::ClearRecord(*r);
  pd::RecordLine(*r, 6, 0, 0, 1, 1);
  EXPECT_TRUE(Holds(pd::DrawingToSvg(*r, platform::DefaultPalette), "stroke=\"#aa5500\""));
}

TEST(SvgWriter, LabelsAreEscapedUtf8TextAtTheirPoint) {
  struct Case {
    const char* id;
    std::string text;  // code page 865
    uint8_t direction;
    const char* element;
  } cases[] = {
      {"number", "-10", platform::HorizDir,
       "<text xml:space=\"preserve\" stroke=\"none\" fill=\"#ff5555\" x=\"47\" y=\"454\">-10</text>"},
      {"leading-blank-kept", " 1", platform::HorizDir, "y=\"454\"> 1</text>"},
      {"markup", "a<b&c>d", platform::HorizDir, ">a&lt;b&amp;c&gt;d</text>"},
      {"danish-letters", "\x92\x9d\x8f", platform::HorizDir, ">\xC3\x86\xC3\x98\xC3\x85</text>"},
      {"control-cells-as-pictures", std::string("\x01\x0A", 2), platform::HorizDir, ">\xE2\x98\xBA\xE2\x97\x99</text>"},
      {"vertical", "V", platform::VertDir, "y=\"454\" transform=\"rotate(-90 47 454)\">V</text>"},
  };
  for (const Case& c : cases) {
    auto r = EmptyRecord();
    pd::RecordLabel(*r, 12, c.direction, 47, 454, c.text);
    const std::string svg = pd::DrawingToSvg(*r, platform::DefaultPalette);
    EXPECT_TRUE(Holds(svg, c.element)) << c.id << "\n" << svg;
  }
}

TEST(SvgWriter, DocumentIsTheScreensViewOnWhite) {
  auto r = EmptyRecord();
  const std::string svg = pd::DrawingToSvg(*r, platform::DefaultPalette);
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                      "version=\"1.1\" width=\"640\" height=\"480\" viewBox=\"0 0 640 480\">",
                      0),
            0u);
  EXPECT_TRUE(Holds(svg, "<rect width=\"640\" height=\"480\" fill=\"#ffffff\"/>"));
  EXPECT_TRUE(Holds(svg, "font-size=\"13.3\""));
  EXPECT_EQ(svg.substr(svg.size() - 12), "</g>\n</svg>\n");
}

TEST(DrawingRecord, FullTablesMakeTheRecordIncomplete) {
  auto r = EmptyRecord();
  for (int i = 0; i < pd::RecordItemsMax; ++i) pd::RecordLine(*r, 1, 0, 0, 1, 1);
  EXPECT_FALSE(r->Incomplete);
  pd::RecordLine(*r, 1, 0, 0, 1, 1);
  EXPECT_TRUE(r->Incomplete);
  EXPECT_EQ(r->ItemCount, pd::RecordItemsMax);

  r = EmptyRecord();
  pd::RecordLine(*r, 1, 0, 0, 1, 1);
  for (int i = 2; i < pd::RecordPointsMax; ++i) pd::RecordLineTo(*r, 2, 2);
  EXPECT_FALSE(r->Incomplete);
  pd::RecordLineTo(*r, 3, 3);
  EXPECT_TRUE(r->Incomplete);
  EXPECT_EQ(r->Items[0].Count, pd::RecordPointsMax);

  r = EmptyRecord();
  pd::RecordLineTo(*r, 3, 3);
  EXPECT_TRUE(r->Incomplete) << "a run needs a line to go on from";
  r = EmptyRecord();
  pd::RecordLabel(*r, 1, 0, 0, 0, std::string(pd::RecordCharsMax + 1, 'A'));
  EXPECT_TRUE(r->Incomplete);
  EXPECT_EQ(r->ItemCount, 0);
}

// The plot device records what it stores in the plot file: lines, runs of
// line-tos (broken by a colour change), labels at the plot file's point.
TEST(DrawingRecord, PlotDeviceRecordsThePlotFilesStrokes) {
  plottest::StreamRig rig;
  auto r = EmptyRecord();
  rig.Stream->Record = r.get();
  pd::RecordLine(*r, 1, 0, 0, 1, 1);
  pd::SwitchGraphMode(*rig.Pc, *rig.Stream, rig.Mode);  // a new stream clears the record
  EXPECT_EQ(r->ItemCount, 0);
  pd::PlotSetColor(*rig.Pc, *rig.Stream, 12);
  pd::PlotLine(*rig.Pc, *rig.Stream, 73, 450, 600, 450);
  platform::MoveTo(*rig.Pc, 5, 5);
  pd::PlotLineTo(*rig.Pc, *rig.Stream, 6, 7);
  pd::PlotLineTo(*rig.Pc, *rig.Stream, 8, 9);
  pd::PlotSetColor(*rig.Pc, *rig.Stream, 3);
  pd::PlotLineTo(*rig.Pc, *rig.Stream, 10, 11);
  platform::SetTextJustify(*rig.Pc, platform::RightText, platform::CenterText);
  pd::PlotTextXY(*rig.Pc, *rig.Stream, 71, 29, "123456");
  const std::string svg = pd::DrawingToSvg(*r, rig.Pc->Graph.Palette);
  EXPECT_FALSE(r->Incomplete);
  EXPECT_EQ(r->ItemCount, 4);
  EXPECT_TRUE(Holds(svg, "stroke=\"#ff5555\" d=\"M73.5,450.5L600.5,450.5\""));
  EXPECT_TRUE(Holds(svg, "stroke=\"#ff5555\" d=\"M5.5,5.5L6.5,7.5 8.5,9.5\""));
  EXPECT_TRUE(Holds(svg, "stroke=\"#00aaaa\" d=\"M8.5,9.5L10.5,11.5\""));
  // 48 pixels wide and 8 high, right-justified and centred: (23, 33).
  EXPECT_TRUE(Holds(svg, "fill=\"#00aaaa\" x=\"23\" y=\"33\">123456</text>")) << svg;

  // With plot output off the plot file holds no stroke, nor the record.
  rig.Stream->PlotOutputOn = false;
  pd::SwitchGraphMode(*rig.Pc, *rig.Stream, rig.Mode);
  pd::PlotLine(*rig.Pc, *rig.Stream, 1, 1, 2, 2);
  pd::PlotTextXY(*rig.Pc, *rig.Stream, 71, 29, "1");
  EXPECT_EQ(r->ItemCount, 0);
}

}  // namespace
