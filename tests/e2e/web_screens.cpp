// The native program's screens for a key script, as the window and the web
// page paint them: KURVEX runs in DIR on a presenter that, at every key
// wait, writes the picture (screen-001.ppm, ...; for the text screen also
// screen-001-off.ppm with the cursor in its dark phase) and then hands out
// the script's next key. The web page's end-to-end test compares its
// screenshots with these. Usage: web_screens DIR KEYS (the key script
// language of the session tests). Ends as the program ends; 86 when the
// keys are used up.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control/main_loop.h"
#include "platform/pc.h"
#include "platform/process_guard.h"
#include "presenters/pixels/screen_image.h"
#include "presenters/script/presenter.h"

namespace {

struct ScreensPresenter final : platform::Presenter {
  std::vector<platform::KeyEvent> Keys;
  size_t Next = 0;
  int Waits = 0;
  pixels::ScreenImage Image;

  void WaitForKeys(platform::Pc& pc) override;
  void Shutdown(platform::Pc&, int) override {}
};

void WritePpm(const pixels::ScreenImage& image, const std::string& name) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", image.Width, image.Height);
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      const uint32_t c = image.Pixels[y][x];
      const unsigned char rgb[3] = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                    static_cast<unsigned char>(c)};
      std::fwrite(rgb, 1, 3, f);
    }
  std::fclose(f);
}

void ScreensPresenter::WaitForKeys(platform::Pc& pc) {
  char name[32];
  std::snprintf(name, sizeof name, "screen-%03d", ++Waits);
  if (pc.Graph.Active) {
    pixels::PaintGraphImage(pc, Image);
    WritePpm(Image, std::string(name) + ".ppm");
  } else {
    pixels::PaintTextImage(pc, true, Image);
    WritePpm(Image, std::string(name) + ".ppm");
    pixels::PaintTextImage(pc, false, Image);
    WritePpm(Image, std::string(name) + "-off.ppm");
  }
  if (Next >= Keys.size()) platform::EndProgram(pc, script::ScriptKeysUsedUp, "web_screens: no key left");
  const platform::KeyEvent k = Keys[Next++];
  if (k.Scan == script::BreakKey.Scan && k.Char == script::BreakKey.Char)
    platform::BreakRequested = 1;
  else
    platform::PushKey(pc, k);
}

}  // namespace

int main(int argc, char** argv) {
  static platform::Pc pc;
  static ScreensPresenter presenter;
  std::string error;
  if (argc != 3 || !script::ParseKeyScript(argv[2], presenter.Keys, error) || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: web_screens DIR KEYS %s\n", error.c_str());
    return 64;
  }
  platform::GuardProcess(pc);
  platform::ResetPc(pc, &presenter);
  control::RunKurvex(pc);
}
