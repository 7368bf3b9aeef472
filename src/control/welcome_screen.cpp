#include "control/welcome_screen.h"

#include <string_view>

#include "control/formula_file.h"
#include "platform/pc.h"

namespace control {

namespace {

constexpr int WelcomeLineCount = 24;

// The 24 lines of the welcome screen in code page 865; "" is an empty line.
constexpr std::string_view WelcomeLines[WelcomeLineCount] = {
    "",
    "                          Velkommen til KURVEX",
    "",
    "   et program til grafisk fremstilling af matematiske funktioner og formler",
    "",
    "   Programmet er udviklet i C++ og k\x9brer fint",
    "   i en DOS session under OS/2 (helsk\x91rm hvis DOS-VGA ikke er underst\x9bttet)",
    "",
    "   Danner grafikfil i HPGL formatet, som kan l\x91ses af mange tegneprogrammer",
    "   og flere nyerere teksbehandlingsprogrammer, som f. eks. i IBM Works",
    "",
    "   Bruges som f\x9blger:",
    "   1 Indtast \x9bnskede funktion, f. eks:  X*SIN(X*SQRT(X)) <Enter> og derp\x86",
    "   2 Gr\x91nsev\x91rdierne, d.v.s. minimum og maximum for X",
    "   3 Gentag 1 og 2 ELLER tast <Enter> p\x86 det tomme vindue og",
    "   4 Angiv navnet p\x86 filen til HPGL data (det er ASCII data)",
    "",
    "",
    "   KURVEX version 1.0",
    "   Dansk program til kurvetegning p\x86 sk\x91rmen og i en HPGL plotfil",
    "   Formlerne gemmes i en .FKT fil ved siden af plotfilen",
    "",
    "   God forn\x9bjelse med KURVEX version 1.0",
    "",
};

constexpr std::string_view KeyPrompt = "                             tryk p\x86 en tast";

// A line of 80 characters would wrap by itself and its line end would then
// leave an extra empty row.
constexpr bool AllShorterThanARow() {
  for (std::string_view line : WelcomeLines)
    if (line.size() >= platform::ScreenColumns) return false;
  return KeyPrompt.size() < platform::ScreenColumns;
}
static_assert(AllShorterThanARow());

void WriteLine(platform::Pc& pc, std::string_view line) {
  platform::WriteText(pc, std::string(line));
  platform::WriteLineEnd(pc);
}

}  // namespace

void ShowWelcome(state::ProgramState& state, platform::Pc& pc) {
  platform::ClearScreen(pc);
  for (std::string_view line : WelcomeLines) WriteLine(pc, line);
  ReadTestFormulas(state);
  // The 25th line end scrolls the first line off: the prompt stands on row
  // 24 and the cursor on row 25.
  WriteLine(pc, KeyPrompt);
  // Any key ends the wait; an extended key is taken with its scan code, so
  // nothing of it reaches the first formula window.
  if (platform::ReadKey(pc) == 0) platform::ReadKey(pc);
}

}  // namespace control
