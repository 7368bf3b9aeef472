#include "presenters/terminal/terminal_type.h"

#include <curses.h>
#include <term.h>  // after curses.h; its capability macros stay in this file

namespace terminal {

bool TerminalCanShowScreen(int outFd) {
  int error = 0;
  if (setupterm(nullptr, outFd, &error) != OK) return false;
  const char* cup = tigetstr("cup");
  const bool placing = cup != nullptr && cup != reinterpret_cast<const char*>(-1) && tigetflag("hc") <= 0;
  del_curterm(cur_term);
  return placing;
}

}  // namespace terminal
