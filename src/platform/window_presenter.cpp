// Stand-in until the window presenter exists: never opens.
#include "platform/window_presenter.h"

namespace platform {

Presenter* OpenWindowPresenter() { return nullptr; }

}  // namespace platform
