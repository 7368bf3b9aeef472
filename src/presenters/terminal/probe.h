// Asks the terminal itself what pictures it can show: the kitty graphics
// query, the largest sixel image, then Primary Device Attributes, which
// every terminal answers.
#pragma once
#include <cstddef>
#include <string>

#include "presenters/terminal/probe_reply.h"

namespace terminal {

// How long a terminal may take to answer.
constexpr int ProbeWaitMs = 200;

// Sends the queries and reads until the device attributes reply has come,
// at most `waitMs` milliseconds and `most` bytes. Every byte read is in
// `answer` afterwards (with room for `most` reserved by the caller, so that
// the wait asks for no memory); the bytes that are no reply are keys typed
// meanwhile, for the caller to take. What the terminal sends later is not
// a key either (the key decoder drops such replies).
ProbeReply ProbeTerminal(int inFd, int outFd, int waitMs, size_t most, std::string& answer);

}  // namespace terminal
