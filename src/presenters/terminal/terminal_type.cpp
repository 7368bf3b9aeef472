#include "presenters/terminal/terminal_type.h"

#include <curses.h>
#include <term.h>  // after curses.h; its capability macros stay in this file

namespace terminal {

bool TerminalCanShowScreen(int outFd) {
  int error = 0;
  if (setupterm(nullptr, outFd, &error) != OK) return false;
  // The entry's fields themselves: a look-up by name builds a table first,
  // which ncurses does not check when memory runs out.
  const bool placing = cursor_address != nullptr && !hard_copy;
  del_curterm(cur_term);
  return placing;
}

}  // namespace terminal
