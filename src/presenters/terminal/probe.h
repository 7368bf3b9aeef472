// Asks the terminal itself what pictures it can show, once, before ncurses
// starts: the kitty graphics query, then Primary Device Attributes.
#pragma once

#include "presenters/terminal/probe_reply.h"

namespace terminal {

// Waits for the reply to the device attributes query at most `waitMs`
// milliseconds. Whatever the terminal sends later is not a key (the key
// decoder drops such replies).
ProbeReply ProbeTerminal(int inFd, int outFd, int waitMs);

}  // namespace terminal
