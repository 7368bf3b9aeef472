// A picture asks for no memory while it is drawn: its buffers are part of
// the presenter, held from the start, so a drawing under a tight memory
// limit can neither fail halfway nor end in an uncaught std::bad_alloc.
// This file counts every operator new of the test program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/pc.h"
#include "presenters/terminal/picture.h"
#include "testkit/pc_fixture.h"

namespace {

bool Counting = false;
long Allocations = 0;

void* Allocate(std::size_t size) {
  if (Counting) ++Allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace platform;
using namespace terminal;

long BytesSent = 0;
void CountBytes(void*, const char*, size_t size) { BytesSent += static_cast<long>(size); }

TEST(TerminalMemory, NoPictureAsksForMemory) {
  testkit::PcFixture f;
  Pc* pc = f.Pc.get();
  testkit::StartWhiteDrawing(*pc);
  SetColor(*pc, 3);
  MoveTo(*pc, 80, 240);
  for (int x = 80; x < 600; ++x) LineTo(*pc, x, 240 - static_cast<int>(200 * std::sin(x / 40.0)));
  SetColor(*pc, 12);
  SetTextJustify(*pc, CenterText, TopText);
  OutTextXY(*pc, 599, 458, "10");
  auto out = std::make_unique<TtyOut>();
  StartTtyOut(*out, CountBytes, nullptr);
  struct Case {
    const char* Id;
    PictureKind Kind;
    ColourMode Mode;
    PictureArea Area;
  } cases[] = {
      {"braille-16", PictureKind::Symbols, ColourMode::Sixteen, {100, 30, 0, 0}},
      {"braille-direct-wide", PictureKind::Symbols, ColourMode::Direct, {400, 120, 8, 16}},
      {"sixels-twice", PictureKind::Sixels, ColourMode::Indexed256, {170, 62, 8, 16}},
      {"sixels-reduced", PictureKind::Sixels, ColourMode::Indexed256, {80, 25, 6, 13}},
      {"kitty", PictureKind::Kitty, ColourMode::Direct, {100, 40, 8, 16}},
      {"iterm2", PictureKind::Iterm2, ColourMode::Direct, {100, 40, 8, 16}},
  };
  for (const Case& c : cases) {
    BytesSent = 0;
    Allocations = 0;
    Counting = true;
    PutPicture(*out, PictureSetup{c.Kind, 0, 0}, c.Mode, *pc, c.Area, true);
    Flush(*out);
    Counting = false;
    EXPECT_EQ(Allocations, 0) << c.Id;
    EXPECT_GT(BytesSent, 1000) << c.Id;  // a picture was drawn
  }
}

}  // namespace
