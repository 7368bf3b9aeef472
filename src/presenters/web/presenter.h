// The web page's presenter (wasm build only): the PC painted onto the
// page's canvas as the window paints it, keys from the page's key events.
// The page hosts the module and supplies its two functions (module
// "kurvex"): show, which puts a picture on the canvas, and wait_keys,
// which returns once a key is queued, a break is requested or the time
// has passed. The key wait gives the browser back its thread in between:
// the module is made resumable for it.
#pragma once

#include "platform/presenter.h"

namespace web {

platform::Presenter* OpenPagePresenter();

}  // namespace web
