// The terminal's key bytes as PC keys, and the replies of the start-up
// queries, decoded without a terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "presenters/terminal/key_decoder.h"
#include "presenters/terminal/probe.h"
#include "presenters/terminal/probe_reply.h"

using namespace platform;
using namespace terminal;

namespace {

// Equality covers scan code and character together, so a whole vector of pairs can be compared in
// one EXPECT_EQ. In the tables a typed character has Scan 0, a key without a character has Char 0,
// and Enter carries both: {28, 13}.
struct Pair {
  int Scan;
  int Char;
  bool operator==(const Pair&) const = default;
};

// Decodes a whole burst of bytes as the presenter does: keys while the
// bytes suffice, then the rest once the short wait has passed.
std::vector<Pair> Keys(const KeyTable& table, const std::string& bytes) {
  std::vector<Pair> keys;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  int left = static_cast<int>(bytes.size());
  while (left > 0) {
    KeyDecode d = DecodeKey(table, p, left, false);
    // Passing true says that no further bytes will come, so an ambiguous beginning has to be
    // settled now. A lone "\x1b" is NeedMore on the first call and becomes Esc, {1, 27}, on this
    // one.
    if (d.Status == DecodeStatus::NeedMore) d = DecodeKey(table, p, left, true);
    // Bytes decoded to another status are still stepped over by d.Length but add nothing, so a
    // swallowed reply shows up as an empty list.
    if (d.Status == DecodeStatus::Key) keys.push_back({d.Key.Scan, d.Key.Char});
    EXPECT_GT(d.Length, 0);
    // EXPECT_GT only records the failure and carries on. Without this break a length of zero would
    // leave p and left unchanged and the loop would never end.
    if (d.Length <= 0) break;
    p += d.Length;
    left -= d.Length;
  }
  return keys;
}

// The table holds just what ResetKeyTable puts there, without strings from AddTerminalKey, so
// tests using it unchanged exercise the fixed encodings.
KeyTable PlainTable() {
  KeyTable t;
  ResetKeyTable(t);
  return t;
}

struct KeyCase {
  const char* Id;
  std::string Bytes;
  std::vector<Pair> Want;
};

TEST(TerminalKeys, EveryCommonEncodingGivesItsPcKey) {
  const Pair home{71, 0}, end{79, 0}, ctrlHome{119, 0}, ctrlEnd{117, 0}, enter{28, 13};
  // Some literals are split because a hex escape takes in every hex digit that follows: "\x80a"
  // would be read as one oversized escape, while "\x80" "a" is two bytes. Where input should be
  // ignored, a trailing letter often shows that exactly the right number of bytes was consumed:
  // "\x1b[1;5Cz" must give z alone.
  const KeyCase cases[] = {
      {"cr", "\r", {enter}},
      {"lf", "\n", {enter}},
      {"keypad-enter", "\x1bOM", {enter}},
      {"del-is-backspace", "\x7f", {{14, 8}}},
      {"ctrl-h-is-ctrl-backspace", "\x08", {{14, 127}}},
      {"tab", "\t", {{15, 9}}},
      {"home-vt", "\x1b[1~", {home}},
      {"home-csi", "\x1b[H", {home}},
      {"home-ss3", "\x1bOH", {home}},
      {"home-rxvt", "\x1b[7~", {home}},
      {"end-vt", "\x1b[4~", {end}},
      {"end-csi", "\x1b[F", {end}},
      {"end-ss3", "\x1bOF", {end}},
      {"ctrl-home", "\x1b[1;5H", {ctrlHome}},
      {"ctrl-home-vt", "\x1b[1;5~", {ctrlHome}},
      {"ctrl-end", "\x1b[1;5F", {ctrlEnd}},
      {"ctrl-end-vt", "\x1b[4;5~", {ctrlEnd}},
      {"arrows-normal", "\x1b[A\x1b[B\x1b[C\x1b[D", {{72, 0}, {80, 0}, {77, 0}, {75, 0}}},
      {"arrows-application", "\x1bOA\x1bOB\x1bOC\x1bOD", {{72, 0}, {80, 0}, {77, 0}, {75, 0}}},
      {"pages-ins-del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {{73, 0}, {81, 0}, {82, 0}, {83, 0}}},
      {"f1-f4-ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {{59, 0}, {60, 0}, {61, 0}, {62, 0}}},
      {"f1-linux", "\x1b[[A", {{59, 0}}},
      {"f5-f10",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {{63, 0}, {64, 0}, {65, 0}, {66, 0}, {67, 0}, {68, 0}}},
      {"shift-arrows", "\x1b[1;2A\x1b[1;2B\x1b[1;2C\x1b[1;2D", {{72, 0}, {80, 0}, {77, 0}, {75, 0}}},
      {"shift-home-end-del", "\x1b[1;2H\x1b[1;2F\x1b[3;2~", {home, end, {83, 0}}},
      {"ctrl-arrow-ignored", "\x1b[1;5Cz", {{0, 'z'}}},
      {"esc-alone", "\x1b", {{1, 27}}},
      {"esc-then-up", "\x1b\x1b[A", {{1, 27}, {72, 0}}},
      {"ascii", "x*SIN(X)", {{0, 'x'}, {0, '*'}, {0, 'S'}, {0, 'I'}, {0, 'N'}, {0, '('}, {0, 'X'}, {0, ')'}}},
      {"danish-letters",
       "\xc3\xa6\xc3\xb8\xc3\xa5\xc3\x86\xc3\x98\xc3\x85",
       {{0, 0x91}, {0, 0x9B}, {0, 0x86}, {0, 0x92}, {0, 0x9D}, {0, 0x8F}}},
      {"no-cp865-byte",
       "a\xe2\x82\xac"
       "b",
       {{0, 'a'}, {0, 'b'}}},  // the euro sign has no byte
      {"unknown-csi", "\x1b[1;2Pq", {{0, 'q'}}},
      {"alt-letter", "\x1bxq", {{0, 'q'}}},
      {"other-controls", "\x01\x02\x1a", {}},
      {"stray-continuation",
       "\x80"
       "a",
       {{0, 'a'}}},
  };
  const KeyTable t = PlainTable();
  for (const KeyCase& c : cases) EXPECT_EQ(Keys(t, c.Bytes), c.Want) << c.Id;
}

TEST(TerminalKeys, RepliesOfTheStartUpQueriesNeverBecomeKeys) {
  // A key placed after a reply checks where the reply ends. If the decoder stopped one byte early,
  // the closing backslash would appear as a key; one byte late, and the q or z would be lost. The
  // unfinished reply must vanish too, rather than turn into typed letters once the wait is over.
  const KeyCase cases[] = {
      {"device-attributes", "\x1b[?62;4;22c", {}},
      {"kitty-ok", "\x1b_Gi=31;OK\x1b\\", {}},
      {"kitty-error", "\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\", {}},
      {"osc-bel", "\x1b]11;rgb:0000/0000/0000\x07", {}},
      {"palette-colour",
       "\x1b]4;3;rgb:cdcd/cdcd/0000\x1b\\"
       "q",
       {{0, 'q'}}},
      {"sgr-report", "\x1bP1$r0;38:2::1:2:3m\x1b\\", {}},
      {"capability-report",
       "\x1bP1+r524742\x1b\\"
       "z",
       {{0, 'z'}}},
      {"reply-then-key",
       "\x1b[?1;2c"
       "a",
       {{0, 'a'}}},
      {"unfinished-reply", "\x1b_Gi=31;O", {}},
  };
  const KeyTable t = PlainTable();
  for (const KeyCase& c : cases) EXPECT_EQ(Keys(t, c.Bytes), c.Want) << c.Id;
}

// Mouse reports that a terminal sends unasked are no keys, whatever bytes
// their button and place happen to be.
TEST(TerminalKeys, MouseReportsAreSwallowed) {
  // An X10 report is "\x1b[M" and exactly three more bytes, six in all, taken whatever their
  // values. In "\x1b[M\x1b[Ab" the second "\x1b[A" is therefore button and place, not the Up key,
  // and only b remains. The SGR and urxvt forms have no fixed length and run to their final
  // letter.
  const KeyCase cases[] = {
      {"x10-press", "\x1b[M !!", {}},
      {"x10-then-typing",
       "\x1b[M#AB"
       "xy",
       {{0, 'x'}, {0, 'y'}}},
      {"x10-place-past-ascii",
       "\x1b[M \xc3\xa6"
       "a",
       {{0, 'a'}}},
      {"x10-bytes-like-keys",
       "\x1b[M\x1b[A"
       "b",
       {{0, 'b'}}},
      {"x10-cut-short", "\x1b[M ", {}},
      {"sgr-press-release",
       "\x1b[<0;12;5M\x1b[<0;12;5m"
       "z",
       {{0, 'z'}}},
      {"sgr-wheel", "\x1b[<64;80;25M", {}},
      {"urxvt",
       "\x1b[32;12;5M"
       "q",
       {{0, 'q'}}},
      {"key-after-x10", "\x1b[M!!!\x1b[A", {{72, 0}}},
  };
  const KeyTable t = PlainTable();
  for (const KeyCase& c : cases) EXPECT_EQ(Keys(t, c.Bytes), c.Want) << c.Id;
  // A report arriving in pieces waits for its last byte.
  const std::string start = "\x1b[M !";
  // DecodeKey is called directly because Keys would repeat the call with true and hide the
  // NeedMore. The string holds five of the report's six bytes.
  const KeyDecode d = DecodeKey(t, reinterpret_cast<const uint8_t*>(start.data()), static_cast<int>(start.size()),
                                false);
  EXPECT_EQ(d.Status, DecodeStatus::NeedMore);
}

TEST(TerminalKeys, BeginningOfASequenceWaitsForTheRest) {
  const KeyTable t = PlainTable();
  // Each entry is a beginning that further bytes could complete; "\xc3" is the first half of a
  // two-byte UTF-8 letter. None may be empty, since substr(1) in the failure message would then
  // throw.
  const char* starts[] = {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1bO", "\x1b_Gi=31", "\xc3"};
  for (const char* s : starts) {
    const std::string bytes = s;
    const KeyDecode d = DecodeKey(t, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                                  false);
    // The first byte is left out of the message so that a raw escape does not reach the terminal
    // showing the test output.
    EXPECT_EQ(d.Status, DecodeStatus::NeedMore) << bytes.substr(1);
  }
}

TEST(TerminalKeys, TerminfoStringsAndBackspaceSetting) {
  KeyTable t = PlainTable();
  AddTerminalKey(t, "\x1b[1@", KeyEvent{71, 0});  // a home key no fixed encoding has
  AddTerminalKey(t, nullptr, KeyEvent{79, 0});
  EXPECT_EQ(Keys(t, "\x1b[1@"), (std::vector<Pair>{{71, 0}}));
  // The setting changes the meaning of byte 0x08 only: by default it is Ctrl-Backspace, {14, 127},
  // and now it gives {14, 8}, the same as 0x7f.
  t.BackspaceIsCtrlH = true;
  EXPECT_EQ(Keys(t, "\x08\x7f"), (std::vector<Pair>{{14, 8}, {14, 8}}));
}

// The sizes default to 0, so rows that leave them out still check that no sixel geometry was
// reported.
struct ReplyCase {
  const char* Id;
  std::string Bytes;
  bool Kitty, Sixels, Seen;
  int SixelWidth = 0, SixelHeight = 0;
};

TEST(ProbeReplies, KittyAndSixelsAreReadFromTheReplies) {
  // The first number of a device attributes reply is the terminal's class, and sixels are a later
  // parameter equal to 4. So "?62;4;9c" has them, while "?4;6c" and "?62;44c" do not. In a
  // geometry reply the second number is a status: "?2;0;1000;1000S" gives 1000 by 1000, but the 3
  // in "?2;3;0S" leaves both sizes at 0.
  const ReplyCase cases[] = {
      {"nothing", "", false, false, false},
      {"vt220-sixels", "\x1b[?62;4;9c", false, true, true},
      {"xterm-no-sixels", "\x1b[?64;1;2;6;9;15;22c", false, false, true},
      {"class-4-is-no-attribute", "\x1b[?4;6c", false, false, true},
      {"attribute-44", "\x1b[?62;44c", false, false, true},
      {"kitty-then-attributes", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", true, false, true},
      {"kitty-refused", "\x1b_Gi=31;EINVAL\x1b\\\x1b[?62c", false, false, true},
      {"attributes-unfinished", "\x1b[?62;4", false, false, false},
      {"sixel-geometry-then-attributes", "\x1b[?2;0;1000;1000S\x1b[?63;1;4c", false, true, true, 1000, 1000},
      {"sixel-geometry-refused", "\x1b[?2;3;0S\x1b[?63;1;4c", false, true, true, 0, 0},
  };
  for (const ReplyCase& c : cases) {
    const ProbeReply r = ScanProbeReply(c.Bytes);
    EXPECT_EQ(r.Kitty, c.Kitty) << c.Id;
    EXPECT_EQ(r.Sixels, c.Sixels) << c.Id;
    EXPECT_EQ(r.AttributesSeen, c.Seen) << c.Id;
    EXPECT_EQ(r.SixelWidthMax, c.SixelWidth) << c.Id;
    EXPECT_EQ(r.SixelHeightMax, c.SixelHeight) << c.Id;
  }
}

// The colours a terminal tells: the SGR it keeps after a 24-bit ink, the
// capabilities it names, its ANSI colours in any number of hex digits.
TEST(ProbeReplies, ColoursAreReadFromTheReplies) {
  struct Case {
    const char* Id;
    std::string Bytes;
    bool Direct, Indexed;
    // One bit for each ANSI colour whose reply was complete: colours 0 and 15 give 0x0001 | 0x8000
    // = 0x8001. Number 16 lies outside the sixteen and sets nothing.
    uint16_t Mask;
  } cases[] = {
      {"xterm-sgr-colons", "\x1bP1$r0;38:2::1:2:3m\x1b\\", true, false, 0},
      {"kitty-sgr", "\x1bP1$r38:2:1:2:3m\x1b\\", true, false, 0},
      {"semicolons", "\x1bP1$r0;38;2;1;2;3m\x1b\\", true, false, 0},
      {"mlterm-256", "\x1bP1$r0;38;5;16m\x1b\\", false, true, 0},
      {"sgr-refused", "\x1bP0$r\x1b\\", false, false, 0},
      {"sgr-unfinished", "\x1bP1$r0;38;2;1;2;3m", false, false, 0},
      {"rgb-capability", "\x1bP1+r524742=383838\x1b\\", true, false, 0},
      {"tc-capability", "\x1bP1+r5463\x1b\\", true, false, 0},
      {"capability-unknown", "\x1bP0+r524742\x1b\\", false, false, 0},
      {"two-colours-st-and-bel", "\x1b]4;0;rgb:0000/0000/0000\x1b\\\x1b]4;15;rgb:ff/ff/ff\x07", false, false, 0x8001},
      {"colour-unfinished", "\x1b]4;7;rgb:e5e5/e5e5/e5", false, false, 0},
      {"colour-out-of-range", "\x1b]4;16;rgb:0000/0000/0000\x07", false, false, 0},
  };
  for (const Case& c : cases) {
    const ProbeReply r = ScanProbeReply(c.Bytes);
    EXPECT_EQ(r.Direct, c.Direct) << c.Id;
    EXPECT_EQ(r.Indexed, c.Indexed) << c.Id;
    EXPECT_EQ(r.PaletteMask, c.Mask) << c.Id;
  }
  // Each channel is brought to eight bits whatever its digit count: cdcd becomes CD, a single 5
  // becomes 55, and 800 becomes 80. The three replies sit in one string with both kinds of ending,
  // so each must also stop where the next begins.
  const ProbeReply r = ScanProbeReply(
      "\x1b]4;3;rgb:cdcd/cdcd/0000\x1b\\\x1b]4;8;rgb:5/5/5\x07\x1b]4;9;rgb:fff/800/000\x07");
  EXPECT_EQ(r.Palette[3], 0xCDCD00u);
  EXPECT_EQ(r.Palette[8], 0x555555u);
  EXPECT_EQ(r.Palette[9], 0xFF8000u);
}

// What is asked: only what is open, the device attributes last (their
// reply ends the wait); the palette only read; inside tmux or screen the
// device attributes alone, which the multiplexer answers itself.
TEST(ProbeQueries, OnlyWhatIsOpenAndInAMultiplexerOnlyTheAttributes) {
  struct Case {
    const char* Id;
    // The rows fill this by position, so reordering the members of ProbeQuestions would silently
    // change what each row asks.
    ProbeQuestions Questions;
    std::vector<std::string> Has, HasNot;
  } cases[] = {
      {"nothing-open", {false, false, false, false}, {}, {"\x1b[c"}},
      {"pictures", {true, false, false, false}, {"\x1b_Gi=31", "\x1b[?2;1;0S"}, {"\x1bP$q", "\x1b]4;"}},
      {"colours",
       {false, true, false, false},
       {"\x1b[38;2;1;2;3m\x1bP$qm\x1b\\", "\x1bP+q524742;5463\x1b\\"},
       {"\x1b_G", "\x1b]4;"}},
      {"palette", {false, false, true, false}, {"\x1b]4;0;?\x1b\\", "\x1b]4;15;?\x1b\\"}, {"\x1b]4;16", "\x1bP"}},
      {"tmux-or-screen", {true, true, true, true, false}, {}, {"\x1b_G", "\x1bP", "\x1b]", "\x1b[?2;1;0S"}},
      // Through tmux's passthrough to the terminal around it, the device
      // attributes too (tmux's own would end the wait before its answer).
      {"tmux-passing",
       {true, true, true, true, true},
       {"\x1bPtmux;\x1b\x1b_Gi=31", "\x1b\x1b[c\x1b\\"},
       {"\x1bP$q", "\x1b]4;"}},
  };
  for (const Case& c : cases) {
    const std::string q = ProbeQueries(c.Questions);
    for (const std::string& part : c.Has) EXPECT_NE(q.find(part), std::string::npos) << c.Id;
    for (const std::string& part : c.HasNot) EXPECT_EQ(q.find(part), std::string::npos) << c.Id;
    if ((c.Questions.Pictures || c.Questions.Colours || c.Questions.Palette) && !c.Questions.Passthrough) {
      // This must be an ASSERT: with fewer than three bytes, q.size() - 3 would wrap round to a
      // huge unsigned position and substr would throw.
      ASSERT_GE(q.size(), 3u) << c.Id;
      EXPECT_EQ(q.substr(q.size() - 3), "\x1b[c") << c.Id;
      // The first occurrence has to be the one at the end, so the request appears just once. An
      // earlier one would be answered early and end the wait before the other replies arrived.
      EXPECT_EQ(q.find("\x1b[c"), q.size() - 3) << c.Id;
    }
    // A palette query only reads: every OSC 4 asks "?".
    for (size_t at = q.find("\x1b]4;"); at != std::string::npos; at = q.find("\x1b]4;", at + 1))
      EXPECT_EQ(q.compare(q.find(';', at + 4), 4, ";?\x1b\\"), 0) << c.Id;
    // The 24-bit ink the DECRQSS reads back is reset at once.
    if (c.Questions.Colours && !c.Questions.Multiplexer) {
      // The reset must follow the "\x1b\\" that closes the DECRQSS. Sent before it, the terminal
      // would report its default colours instead of the ink being tested.
      EXPECT_NE(q.find("\x1b\\\x1b[0m"), std::string::npos) << c.Id;
    }
  }
}

// A multiplexer is known by its variables, or by TERM where they do not
// reach (an ssh session started inside it).
TEST(ProbeQueries, AMultiplexerIsKnownByItsVariablesOrByTerm) {
  struct Case {
    const char* Id;
    // A null pointer means the variable is unset and "" means it is set but empty; neither counts
    // as a sign of a multiplexer.
    const char *Term, *Tmux, *Sty;
    bool Want;
  } cases[] = {
      {"xterm", "xterm-256color", nullptr, nullptr, false},
      {"tmux-variable", "xterm-256color", "/tmp/tmux-0/default,1,0", nullptr, true},
      {"screen-variable", "xterm", nullptr, "1234.pts-0.host", true},
      {"ssh-inside-screen", "screen.xterm-256color", nullptr, nullptr, true},
      {"ssh-inside-tmux", "tmux-256color", nullptr, nullptr, true},
      {"empty-variables", "xterm", "", "", false},
  };
  // The test's own environment comes back afterwards.
  const char* names[] = {"TERM", "TMUX", "STY"};
  // The flag keeps an unset variable apart from an empty one. The value is copied because setenv
  // and unsetenv may invalidate the pointer that getenv returned.
  std::pair<bool, std::string> saved[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    saved[i] = {v != nullptr, v ? v : ""};
  }
  for (const Case& c : cases) {
    const char* values[] = {c.Term, c.Tmux, c.Sty};
    // All three variables are set or removed for every case, so neither an earlier row nor a tmux
    // session the tests run in can influence the answer.
    for (int i = 0; i < 3; ++i) {
      if (values[i])
        setenv(names[i], values[i], 1);
      else
        unsetenv(names[i]);
    }
    // An EXPECT lets the loop go on after a failure and reach the restoring below; an ASSERT would
    // return with the environment still altered.
    EXPECT_EQ(InMultiplexer(), c.Want) << c.Id;
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i].first)
      setenv(names[i], saved[i].second.c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

}  // namespace
