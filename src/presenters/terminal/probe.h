// Asks the terminal itself, once at start, what the environment and
// terminfo leave open: the pictures it can show (the kitty graphics query,
// the largest sixel image), whether it keeps 24-bit colours (DECRQSS of a
// 24-bit SGR, XTGETTCAP of RGB and Tc) and its ANSI colours (OSC 4, read
// only); then Primary Device Attributes, which every terminal answers, so
// that the wait ends as soon as the answers are in. Inside tmux or GNU
// screen only the device attributes are asked, which both answer
// themselves: any other query they would show, or pass on to the terminal
// around them, whose answer would not be theirs. Where tmux lets sequences
// through (tmux_passthrough.h), the picture queries go to the terminal
// around it instead, which then shows the pictures.
#pragma once
#include <cstddef>
#include <string>

#include "presenters/terminal/probe_reply.h"

namespace terminal {

// How long a terminal may take to answer.
constexpr int ProbeWaitMs = 200;

struct ProbeQuestions {
  bool Pictures;     // kitty images, sixels and their largest size
  bool Colours;      // 24-bit colours
  bool Palette;      // the ANSI colours 0..15
  bool Multiplexer;  // inside tmux or screen: the device attributes alone
  bool Passthrough;  // inside tmux, whose passthrough is on: the picture
                     // queries and the device attributes, all to the
                     // terminal around it
};

// Whether TMUX, STY or TERM (screen..., tmux...) says that the program runs
// in a multiplexer.
bool InMultiplexer();
// The queries for the questions, the device attributes last; empty when
// nothing is asked.
std::string ProbeQueries(const ProbeQuestions& questions);

// Sends the queries and reads until the device attributes reply has come,
// at most `waitMs` milliseconds and `most` bytes. Every byte read is in
// `answer` afterwards (with room for `most` reserved by the caller, so that
// the wait asks for no memory); the bytes that are no reply are keys typed
// meanwhile, for the caller to take. What the terminal sends later is not
// a key either (the key decoder drops such replies).
ProbeReply ProbeTerminal(int inFd, int outFd, const std::string& queries, int waitMs, size_t most, std::string& answer);

}  // namespace terminal
