// Stand-in until the terminal presenter exists: never opens.
#include "platform/terminal_presenter.h"

namespace platform {

Presenter* OpenTerminalPresenter() { return nullptr; }

}  // namespace platform
