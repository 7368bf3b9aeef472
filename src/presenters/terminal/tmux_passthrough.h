// Pictures through tmux to the terminal around it. tmux shows no kitty
// image and (without its own sixel support) no sixels; where its pane
// option allow-passthrough is on, a sequence wrapped as
// "ESC P tmux; ... ESC \" (every ESC in it doubled) reaches the terminal
// around it unchanged, and that terminal's replies come back to the pane.
// Only a pane at the terminal's top left is served: the terminal's cursor
// is placed through the passthrough too, in the terminal's own rows. Only
// kitty images pass: tmux lets a sequence through only whole, and a sixel
// image is one sequence of some hundred kilobytes.
#pragma once
#include <cstddef>
#include <string>

#include "presenters/terminal/tty_out.h"

namespace terminal {

// Asks tmux (its own command, at most a fifth of a second) whether this
// pane lets sequences through and lies at the terminal's top left.
bool TmuxPassesPictures();

// `bytes` wrapped for tmux's passthrough.
std::string ThroughTmux(const std::string& bytes);
void PutThroughTmux(TtyOut& out, const char* bytes, size_t size);

}  // namespace terminal
