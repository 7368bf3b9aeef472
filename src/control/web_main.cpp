// KURVEX in a web page: the entry points of the WebAssembly module (a WASI
// reactor), which the page's script calls. The program runs as natively,
// on the page's presenter; its files are the page's (a formula file given
// to it, the saved drawings it downloads).
//
// The PC is the entry point's one record, as in main(); here it lives at
// file scope because the page's key events reach it through calls of their
// own while the program waits for a key.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "control/main_loop.h"
#include "platform/pc.h"
#include "platform/process_guard.h"
#include "presenters/web/keys.h"
#include "presenters/web/presenter.h"

namespace {

platform::Pc ThePc;  // about 0.6 MB: kept off the stack

// A key event's two names, "code" NUL "key" NUL, written by the page.
constexpr size_t KeyTextSize = 128;
char KeyText[KeyTextSize];

// Where the resumable key wait keeps the program's call stack while the
// browser runs (its first two words are the page's to set).
alignas(16) uint8_t SuspendArea[64 * 1024];

}  // namespace

extern "C" {

// Runs KURVEX; it ends through the exit, whose code the page receives.
__attribute__((export_name("kurvex_run"))) void KurvexRun() {
  platform::GuardProcess(ThePc);
  platform::ResetPc(ThePc, web::OpenPagePresenter());
  control::RunKurvex(ThePc);
}

__attribute__((export_name("kurvex_key_text"))) char* KurvexKeyText() { return KeyText; }
__attribute__((export_name("kurvex_key_text_size"))) size_t KurvexKeyTextSize() { return KeyTextSize; }

// A key-down event whose names are in the key text; 1 when the program took
// the key (the page then keeps the browser from acting on it).
__attribute__((export_name("kurvex_key"))) int KurvexKey(unsigned modifiers) {
  KeyText[KeyTextSize - 1] = 0;
  const std::string_view code(KeyText);
  const char* key = KeyText + code.size() + 1;
  if (code.size() + 1 >= KeyTextSize) return 0;
  return web::PressKey(ThePc, code, key, modifiers) ? 1 : 0;
}

// The page's end button: the break, as Ctrl+C.
__attribute__((export_name("kurvex_break"))) void KurvexBreak() { platform::BreakRequested = 1; }

__attribute__((export_name("kurvex_suspend_area"))) uint8_t* KurvexSuspendArea() { return SuspendArea; }
__attribute__((export_name("kurvex_suspend_area_size"))) size_t KurvexSuspendAreaSize() { return sizeof SuspendArea; }

}  // extern "C"
