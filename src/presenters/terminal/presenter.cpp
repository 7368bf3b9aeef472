#include "presenters/terminal/presenter.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pc.h"
#include "platform/write_all.h"
#include "presenters/terminal/colours.h"
#include "presenters/terminal/key_decoder.h"
#include "presenters/terminal/memory_guard.h"
#include "presenters/terminal/picture.h"
#include "presenters/terminal/probe.h"
#include "presenters/terminal/screen.h"
#include "presenters/terminal/sgr_text.h"
#include "presenters/terminal/signals.h"
#include "presenters/terminal/terminal_type.h"
#include "presenters/terminal/tmux_passthrough.h"
#include "presenters/terminal/tty_out.h"

namespace terminal {

namespace {

constexpr int InFd = STDIN_FILENO;
constexpr int OutFd = STDOUT_FILENO;
// After an Esc the rest of an escape sequence follows at once; an Esc
// alone is the Esc key once this wait has passed.
constexpr int EscWaitMs = 60;
// The key wait looks at the break flag and the terminal's size this often.
constexpr int IdleWaitMs = 100;
// Room for every reply of the start-up probe (16 colours among them) and
// the keys typed meanwhile.
constexpr int PendingMax = 2048;

// A terminal that takes no more output has nobody left to tell: a failed
// write is dropped.
void SendToTty(void*, const char* bytes, size_t size) { platform::WriteAll(OutFd, bytes, size); }

// A picture's bytes on their way through tmux to the terminal around it:
// tmux lets each sequence through only whole and in a passthrough of its
// own, so the bytes wait until a string terminator (ESC \\) ends one. A
// kitty image's pieces are short sequences; a sixel image is one long one,
// which is why only kitty images go through tmux.
struct TmuxPassage {
  TtyOut* Tty;
  char Waiting[8192];
  size_t Count;
};
TmuxPassage Passage{};

void SendThroughTmux(void* passage, const char* bytes, size_t size) {
  TmuxPassage& p = *static_cast<TmuxPassage*>(passage);
  for (size_t i = 0; i < size; ++i) {
    p.Waiting[p.Count++] = bytes[i];
    const bool ended = p.Count >= 2 && p.Waiting[p.Count - 2] == '\x1b' && p.Waiting[p.Count - 1] == '\\';
    if (ended || p.Count == sizeof p.Waiting) {
      PutThroughTmux(*p.Tty, p.Waiting, p.Count);
      p.Count = 0;
    }
  }
  Flush(*p.Tty);
}

bool IsUtf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The Linux console answers no picture queries and would print part of
// a DECSCUSR sequence; every other terminal of today takes both.
bool IsLinuxConsole() {
  const char* t = std::getenv("TERM");
  return t && std::strncmp(t, "linux", 5) == 0;
}

PictureArea ReadSize() {
  winsize ws{};
  if (ioctl(OutFd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {COLS, LINES, 0, 0};
  PictureArea s{ws.ws_col, ws.ws_row, 0, 0};
  if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
    s.CellWidth = ws.ws_xpixel / ws.ws_col;
    s.CellHeight = ws.ws_ypixel / ws.ws_row;
  }
  return s;
}

enum class Shown : uint8_t { Nothing, Text, Picture, SizeRequest };

class TerminalPresenter final : public platform::Presenter {
 public:
  bool Open();
  void WaitForKeys(platform::Pc& pc) override;
  void Shutdown(platform::Pc& pc, int exitCode) override;

 private:
  bool OpenLibraries();
  void Show(platform::Pc& pc);
  void ShowText(platform::Pc& pc);
  void ShowPicture(platform::Pc& pc);
  void TakeKeys(platform::Pc& pc, bool final);
  void AskTerminal(const ProbeQuestions& questions, ColourFacts& facts);
  void AskTmux();
  bool SizeChanged();
  void Send(const char* bytes);
  void DeleteKittyImages();
  TtyOut& PictureOut();

  PictureSetup Pictures{};
  ColourMode Curses = ColourMode::None;   // what ncurses can show
  ColourMode Colours = ColourMode::None;  // what the terminal can show
  TextColours Text{};                     // the text screen's pairs in it
  AnsiPalette Palette{};                  // the terminal's ANSI colours, as told or assumed
  KeyTable Keys{};
  PictureArea Size{};
  Shown Showing = Shown::Nothing;
  bool KittyShown = false;
  bool CursorShapes = true;  // the terminal takes DECSCUSR
  SgrCells SgrShown{};       // the text screen as last written past ncurses
  // Every byte of a screen or picture goes through this buffer, held for
  // the whole run, so that drawing asks for no memory.
  TtyOut Out{};
  // Kitty images through tmux's passthrough, where it is on and the
  // terminal around tmux shows them (into Out).
  bool Passthrough = false;
  bool TmuxUnasked = false;  // inside a multiplexer, before the first drawing
  TtyOut PassOut{};
  uint8_t Pending[PendingMax] = {};
  int PendingCount = 0;
  std::string ProbeAnswer;      // room for PendingMax bytes, held from the start
  std::string KittyResetBytes;  // the reset bytes should the answer bring kitty images
};

// The libraries' start: memory that runs out in it ends the program with
// its own report, the terminal given back.
bool TerminalPresenter::Open() {
  BeginLibraryStart(GiveTerminalBackNow);
  const bool opened = OpenLibraries();
  EndLibraryStart();
  return opened;
}

bool TerminalPresenter::OpenLibraries() {
  std::setlocale(LC_ALL, "");
  if (!IsUtf8Locale()) std::setlocale(LC_ALL, "C.UTF-8");
  errno = 0;
  if (!TerminalCanShowScreen(OutFd)) {
    if (errno == ENOMEM) EndForNoMemory();  // not the terminal's fault
    return false;
  }
  StartTtyOut(Out, SendToTty, nullptr);
  // Before ncurses, so that ncurses installs no handlers of its own for these.
  InstallTerminalSignals(InFd, OutFd);
  CursorShapes = !IsLinuxConsole();
  Pictures = PicturesFromEnvironment();
  const bool multiplexed = InMultiplexer();
  // A multiplexer passes no image of the terminal around it on by itself;
  // only its own answer may tell that it shows sixels.
  if (multiplexed) Pictures.Kind = PictureKind::Symbols;
  // tmux's passthrough is asked about with the first drawing: tmux's own
  // command would add milliseconds to every start.
  TmuxUnasked = multiplexed;
  Passage.Tty = &Out;
  StartTtyOut(PassOut, SendThroughTmux, &Passage);
  ProbeAnswer.reserve(PendingMax);
  errno = 0;
  if (!StartCurses(Curses, Keys)) {
    if (errno == ENOMEM) EndForNoMemory();
    return false;
  }
  const std::string reset = TerminalResetBytes(CursorShapes);
  SetTerminalResetBytes(reset);
  // In a multiplexer only kitty images through tmux are ever shown.
  KittyResetBytes = (multiplexed ? ThroughTmux(KittyDeleteImages) : std::string(KittyDeleteImages)) + reset;
  ColourFacts facts = ReadColourFacts(Curses);
  // The Linux console answers no queries.
  ProbeQuestions questions{false, false, false, multiplexed, false};
  if (CursorShapes) {
    questions.Pictures = ProbeMayTellMore(Pictures);
    questions.Colours = !multiplexed && ColoursMayTellMore(facts);
    questions.Palette = !multiplexed && PaletteMayTellMore(facts);
  }
  AskTerminal(questions, facts);
  if (Pictures.Kind == PictureKind::Kitty) SetTerminalResetBytes(KittyResetBytes);
  Colours = ChooseColourMode(facts);
  StartTextColours(Text, Colours, Palette);
  Size = ReadSize();
  return true;
}

void TerminalPresenter::Send(const char* bytes) {
  Put(Out, bytes);
  Flush(Out);
}

// Passing through tmux is only ever set for kitty images.
TtyOut& TerminalPresenter::PictureOut() { return Passthrough ? PassOut : Out; }

void TerminalPresenter::DeleteKittyImages() {
  Put(PictureOut(), KittyDeleteImages);
  Flush(PictureOut());
}

bool TerminalPresenter::SizeChanged() {
  const PictureArea now = ReadSize();
  if (now.Columns == Size.Columns && now.Rows == Size.Rows && now.CellWidth == Size.CellWidth &&
      now.CellHeight == Size.CellHeight)
    return false;
  Size = now;
  resizeterm(Size.Rows, Size.Columns);
  SgrShown.Valid = false;
  return true;
}

// Text in colour is written past ncurses, text without colours through it.
void TerminalPresenter::ShowText(platform::Pc& pc) {
  if (KittyShown) DeleteKittyImages();
  KittyShown = false;
  if (Colours != ColourMode::None) {
    if (Showing != Shown::Text) SgrShown.Valid = false;
    PutSgrText(Out, pc, Text, SgrShown);
  } else {
    if (Showing != Shown::Text) {
      erase();
      clearok(curscr, TRUE);  // back from the picture: every cell is drawn anew
    }
    DrawTextScreen(pc);
    // Also where terminfo has no civis or cnorm, which curs_set needs.
    Put(Out, pc.Text.CursorStart > pc.Text.CursorEnd || pc.Text.CursorStart > 15 ? HideCursor : ShowCursor);
  }
  if (CursorShapes) {
    const std::string shape = CursorShapeBytes(pc);
    Put(Out, shape.data(), shape.size());
  }
  Flush(Out);
  Showing = Shown::Text;
}

// Asks what the environment leaves open. The answer decides the kind of
// picture and the colours; keys typed while it is awaited are kept for the
// first key wait.
void TerminalPresenter::AskTerminal(const ProbeQuestions& questions, ColourFacts& facts) {
  Palette = IsLinuxConsole() ? ConsolePalette : XtermPalette;
  const std::string queries = ProbeQueries(questions);
  if (queries.empty()) return;
  const size_t room = static_cast<size_t>(PendingMax - PendingCount);
  const ProbeReply reply = ProbeTerminal(InFd, OutFd, queries, ProbeWaitMs, room, ProbeAnswer);
  TakeProbeReply(Pictures, reply);
  facts.Answered = reply.Direct ? ColourMode::Direct : reply.Indexed ? ColourMode::Indexed256 : ColourMode::None;
  for (int n = 0; n < 16; ++n)
    if (reply.PaletteMask & 1u << n) Palette.Rgb[n] = reply.Palette[n];
  facts.PaletteAnswered = (reply.PaletteMask & 0xFFFF) == 0xFFFF ? 16 : (reply.PaletteMask & 0xFF) == 0xFF ? 8 : 0;
  std::memcpy(Pending + PendingCount, ProbeAnswer.data(), ProbeAnswer.size());
  PendingCount += static_cast<int>(ProbeAnswer.size());
}

// Where tmux lets sequences through, the terminal around it is asked
// whether it shows kitty images; if not, tmux's own answer at start stays.
void TerminalPresenter::AskTmux() {
  TmuxUnasked = false;
  if (!CursorShapes || !TmuxPassesPictures()) return;
  const PictureSetup own = Pictures;
  ColourFacts unused{};
  AskTerminal(ProbeQuestions{true, false, false, true, true}, unused);
  Passthrough = Pictures.Kind == PictureKind::Kitty;
  if (Passthrough)
    SetTerminalResetBytes(KittyResetBytes);
  else
    Pictures = own;
}

// The picture is written to the tty directly; ncurses only blanks the
// screen first and is not asked to draw again until text mode returns.
void TerminalPresenter::ShowPicture(platform::Pc& pc) {
  // Before the screen is blanked: tmux drops what would pass while it
  // redraws the pane.
  if (TmuxUnasked) AskTmux();
  if (KittyShown) DeleteKittyImages();
  erase();
  clearok(curscr, TRUE);  // also what was drawn past ncurses
  curs_set(0);
  refresh();
  // Text drawn past ncurses may have shown the cursor behind its back.
  Put(Out, HideCursor);
  Flush(Out);
  // Through tmux the picture is placed in the terminal's own rows: the
  // pane lies at its top left.
  PutPicture(PictureOut(), Pictures, Colours, pc, Size, true);
  Flush(PictureOut());
  KittyShown = Pictures.Kind == PictureKind::Kitty;
  Showing = Shown::Picture;
}

void TerminalPresenter::Show(platform::Pc& pc) {
  SizeChanged();
  if (Size.Columns < platform::ScreenColumns || Size.Rows < platform::ScreenRows) {
    if (KittyShown) DeleteKittyImages();
    KittyShown = false;
    curs_set(0);
    Put(Out, HideCursor);
    PutSizeRequest(Out, Size.Columns, Size.Rows);
    Flush(Out);
    Showing = Shown::SizeRequest;
    return;
  }
  if (pc.Graph.Active)
    ShowPicture(pc);
  else
    ShowText(pc);
}

// Turns the bytes read so far into keys; while the terminal is too small
// they are dropped, since the user cannot see what they would do.
void TerminalPresenter::TakeKeys(platform::Pc& pc, bool final) {
  int used = 0;
  while (used < PendingCount) {
    const KeyDecode d = DecodeKey(Keys, Pending + used, PendingCount - used, final);
    if (d.Status == DecodeStatus::NeedMore) break;
    if (d.Status == DecodeStatus::Key && Showing != Shown::SizeRequest) platform::PushKey(pc, d.Key);
    used += d.Length;
  }
  std::memmove(Pending, Pending + used, static_cast<size_t>(PendingCount - used));
  PendingCount -= used;
  if (final) PendingCount = 0;
}

void TerminalPresenter::WaitForKeys(platform::Pc& pc) {
  Show(pc);
  while (!platform::BreakRequested) {
    if (SizeChanged()) Show(pc);
    pollfd p{InFd, POLLIN, 0};
    const int ready = poll(&p, 1, PendingCount > 0 ? EscWaitMs : IdleWaitMs);
    if (ready < 0) {
      if (errno != EINTR) platform::EndProgram(pc, 128 + SIGHUP);
      // A signal: the break, a resize, or a return from Ctrl+Z, after which
      // the terminal shows something else: everything is drawn anew.
      if (!platform::BreakRequested) {
        Showing = Shown::Nothing;
        Show(pc);
      }
      continue;
    }
    if (ready == 0) {
      if (PendingCount > 0) TakeKeys(pc, true);
    } else {
      const ssize_t n = read(InFd, Pending + PendingCount, static_cast<size_t>(PendingMax - PendingCount));
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) platform::EndProgram(pc, 128 + SIGHUP);  // the terminal is gone
      PendingCount += static_cast<int>(n);
      TakeKeys(pc, PendingCount == PendingMax);
    }
    if (platform::KeyWaiting(pc)) return;
  }
}

void TerminalPresenter::Shutdown(platform::Pc& pc, int exitCode) {
  // Ended on the drawing with its own key: the picture stays in the
  // terminal's normal screen.
  const bool keepPicture = pc.Graph.Active && exitCode == 0 && !platform::BreakRequested && Showing == Shown::Picture;
  if (KittyShown) DeleteKittyImages();
  KittyShown = false;
  endwin();
  Send(ShowCursor);  // endwin shows it only through cnorm
  if (CursorShapes) Send(DefaultCursorShape);
  RestoreSavedTtyModes();
  if (keepPicture) {
    // On the normal screen tmux's cursor and the terminal's part: a
    // picture through tmux stays in braille there.
    const PictureSetup kept = Passthrough ? PictureSetup{PictureKind::Symbols, 0, 0} : Pictures;
    PutPicture(Out, kept, Colours, pc, Size, false);
    Flush(Out);
  }
}

}  // namespace

platform::Presenter* OpenTerminalPresenter() {
  if (!isatty(InFd) || !isatty(OutFd)) return nullptr;
  static TerminalPresenter presenter;  // lives until the program ends
  if (!presenter.Open()) return nullptr;
  return &presenter;
}

}  // namespace terminal
