/*
 * Turns the arguments of a call, or the words of one batch line, into a CommandLine that says what
 * to draw and where to save it. ParseCommandLine reads options up to the first formula and answers
 * with the action to take; in batch mode its result supplies the options that BatchLineCommand
 * copies into the command of a batch line. Both pass the number of formula arguments through
 * DrawingArgumentsFit before storing any. On a fault they leave a UTF-8 message in `problem`,
 * built from constants kept in code page 865.
 */
#include "control/command_line.h"

#include <cstring>

#include "platform/cp865.h"
#include "platform/visible_text.h"

namespace control {

namespace {

// The escapes are code page 865 bytes. A hex escape swallows every hex digit after it, so a letter
// a to f or a digit right behind one needs the literal split there.
const std::string Usage =
    "Brug: kurvex [TILVALG] -o FIL FORMEL XMIN XMAX [FORMEL XMIN XMAX ...]\n"
    "      kurvex [TILVALG] --batch  (tegningerne l\x91ses fra standard-input)\n"
    "      kurvex                (uden argumenter: KURVEX p\x86 sk\x91rmen)\n"
    "\n"
    "Tegner op til seks formler uden sk\x91rm og gemmer tegningen i FIL, som KURVEX\n"
    "ville tegne den. Formatet f\x9blger navnets endelse: .SVG et SVG-billede, .PNG\n"
    "grafiksk\x91rmen som billede, ethvert andet navn en HP-GL-plotfil.\n"
    "\n"
    "Tilvalg (kun f\x9br den f\x9brste formel):\n"
    "  -o FIL           gem tegningen i FIL; - er standard-output (HP-GL)\n"
    "  --format FORMAT  svg, png eller hgl, hvad navnet end siger\n"
    "  --fkt            gem ogs\x86 formelfilen i FILs mappe: navnet til f\x9brste punktum\n"
    "                   + .FKT (FIL m\x86 da ikke selv hedde .FKT)\n"
    "  --batch          en tegning for hver linje p\x86 standard-input: FIL FORMEL XMIN\n"
    "                   XMAX ..., ordene adskilt af blanke og citeret som i en skal\n"
    "                   ('...', \"...\", \\); # indleder en kommentar\n"
    "  --help           vis denne hj\x91lp\n"
    "  --version        vis versionen\n"
    "  --               slut p\x86 tilvalgene (s\x86 m\x86 en formel begynde med -)\n"
    "\n"
    "Eksempler:\n"
    "  kurvex -o KURVE.SVG 'X*SIN(X)' 0 10\n"
    "  kurvex -o KURVER.PNG 'X*SIN(X)' 0 10 '6*COS(X/2)' -6 12\n"
    "  printf '%s\\n' \"A.SVG 'X*SIN(X)' 0 10\" \"B.SVG 'SQRT(X)' 0 4\" | kurvex --batch\n"
    "\n"
    "Slutkode: 0 udf\x9brt, 64 forkert brug, 65 fejl i en formel eller et interval\n"
    "(med --batch: p\x86 mindst \x82n linje), ellers systemets fejlnummer for en fil,\n"
    "der ikke kan skrives (den afslutter ogs\x86 --batch).\n";

const std::string UnknownOption = "ukendt tilvalg: ";
const std::string OptionNeedsValue = " mangler sin v\x91rdi";
const std::string UnknownFormat = "--format kender kun svg, png og hgl, ikke ";
const std::string OutputTwice = "-o er givet to gange";
const std::string NoOutput = "-o FIL mangler";
const std::string NoFormula = "ingen formel";
const std::string RangeMissing = "formel og interval h\x9brer sammen: FORMEL XMIN XMAX";
const std::string TooManyFormulas = "h\x9bjst seks formler";
const std::string FormulaFileNeedsName = "--fkt kr\x91ver et filnavn, ikke -";
const std::string BatchTakesNoDrawing = "--batch l\x91ser tegningerne fra standard-input: ingen -o og ingen formel";
const std::string NoFileName = "filnavnet er tomt";

bool Is(const char* arg, const char* option) { return std::strcmp(arg, option) == 0; }

// "--name=value" gives value; "--name" takes the next argument.
bool OptionValue(int count, const char* const* args, int& i, const char* name, std::string& value, bool& missing) {
  // A longer word with the same beginning, such as "--formatx", is no match and leaves `i` alone.
  // When the value is missing the answer is still true, so the caller must test `missing` before
  // using `value`.
  const size_t n = std::strlen(name);
  if (std::strncmp(args[i], name, n) != 0) return false;
  if (args[i][n] == '=') {
    value = args[i] + n + 1;
    return true;
  }
  if (args[i][n] != '\0') return false;
  if (i + 1 >= count) {
    missing = true;
    return true;
  }
  // The next argument is taken whatever it looks like: "-o --fkt" names a file "--fkt".
  value = args[++i];
  return true;
}

// `rest` arguments from the first formula on make whole formulas, and not
// more than fit; the formula file needs a name.
bool DrawingArgumentsFit(int rest, const CommandLine& line, std::string& problem) {
  // Zero needs its own test, since 0 % 3 would pass the next one. Four arguments leave a remainder
  // of 1 and are refused there.
  if (rest == 0) {
    problem = platform::Cp865ToUtf8(NoFormula);
    return false;
  }
  if (rest % 3 != 0) {
    problem = platform::Cp865ToUtf8(RangeMissing);
    return false;
  }
  // The callers fill line.Formulas without a bound of their own, so this check must come before
  // their loops.
  if (rest / 3 > state::MaxFormulas) {
    problem = platform::Cp865ToUtf8(TooManyFormulas);
    return false;
  }
  if (line.FormulaFile && line.Output == "-") {
    problem = platform::Cp865ToUtf8(FormulaFileNeedsName);
    return false;
  }
  return true;
}

}  // namespace

const std::string& UsageText() { return Usage; }

// Converts line by line, so that no newline reaches the conversion, and puts each newline back; a
// last line without one gets none.
std::string LinesToUtf8(const std::string& cp865) {
  std::string out;
  size_t from = 0;
  while (from < cp865.size()) {
    size_t end = cp865.find('\n', from);
    if (end == std::string::npos) end = cp865.size();
    out += platform::Cp865ToUtf8(cp865.substr(from, end - from));
    if (end < cp865.size()) out += '\n';
    from = end + 1;
  }
  return out;
}

// `args` starts at the first real argument, not the program name. Old entries of Formulas stay in
// place; FormulaCount tells how many count.
CommandAction ParseCommandLine(int count, const char* const* args, CommandLine& line, std::string& problem) {
  line.Batch = false;
  line.Output.clear();
  line.FormatGiven = false;
  line.Format = plotdevice::PlotFormat::Hgl;
  line.FormulaFile = false;
  line.FormulaCount = 0;
  bool outputGiven = false;
  int i = 0;
  for (; i < count; ++i) {
    const char* a = args[i];
    std::string value;
    bool missing = false;
    if (Is(a, "--")) {
      ++i;
      break;
    }
    if (Is(a, "--help") || Is(a, "-h")) return CommandAction::Help;
    if (Is(a, "--version")) return CommandAction::Version;
    if (Is(a, "--fkt")) {
      line.FormulaFile = true;
      continue;
    }
    if (Is(a, "--batch")) {
      line.Batch = true;
      continue;
    }
    bool output = false, format = false;
    if (std::strncmp(a, "-o", 2) == 0 && a[2] != '\0') {
      output = true;  // "-oFILE"
      value = a + 2;
    } else {
      // At most one of the calls matches, and it may move `i` on to the value; `a` still points at
      // the option for the messages.
      output = OptionValue(count, args, i, "-o", value, missing) ||
               OptionValue(count, args, i, "--output", value, missing);
      format = !output && OptionValue(count, args, i, "--format", value, missing);
    }
    if (missing) {
      problem = platform::VisibleText(a) + platform::Cp865ToUtf8(OptionNeedsValue);
      return CommandAction::Usage;
    }
    if (output) {
      if (outputGiven) {
        problem = platform::Cp865ToUtf8(OutputTwice);
        return CommandAction::Usage;
      }
      outputGiven = true;
      line.Output = value;
      continue;
    }
    if (format) {
      if (!plotdevice::PlotFormatOfWord(value, line.Format)) {
        problem = platform::Cp865ToUtf8(UnknownFormat) + platform::VisibleText(value);
        return CommandAction::Usage;
      }
      line.FormatGiven = true;
      continue;
    }
    // A lone "-" passes and counts as the first formula. Range ends such as -6 are not tested
    // here, because the loop has stopped at the formula before them.
    if (a[0] == '-' && a[1] != '\0') {
      problem = platform::Cp865ToUtf8(UnknownOption) + platform::VisibleText(a);
      return CommandAction::Usage;
    }
    break;  // the first formula
  }
  const int rest = count - i;
  // Tested after the loop, so --batch may stand before or after the other options.
  if (line.Batch) {
    if (outputGiven || rest > 0) {
      problem = platform::Cp865ToUtf8(BatchTakesNoDrawing);
      return CommandAction::Usage;
    }
    return CommandAction::Batch;
  }
  if (!outputGiven || line.Output.empty()) {
    problem = platform::Cp865ToUtf8(NoOutput);
    return CommandAction::Usage;
  }
  if (!DrawingArgumentsFit(rest, line, problem)) return CommandAction::Usage;
  // With "-o F X 0 1 Y 0 1" `i` starts at 2 and `count` is 8, giving formulas at 2 and 5.
  for (; i < count; i += 3) line.Formulas[line.FormulaCount++] = {args[i], args[i + 1], args[i + 2]};
  return CommandAction::Draw;
}

bool BatchLineCommand(const std::vector<std::string>& words, const CommandLine& options, CommandLine& line,
                      std::string& problem) {
  // Every field is set anew because the caller reuses one `line` for the whole batch. No word is
  // read as an option here, not even one that begins with "-".
  line.Batch = false;
  line.Output = words.empty() ? "" : words[0];
  line.FormatGiven = options.FormatGiven;
  line.Format = options.Format;
  line.FormulaFile = options.FormulaFile;
  line.FormulaCount = 0;
  if (line.Output.empty()) {
    problem = platform::Cp865ToUtf8(NoFileName);
    return false;
  }
  const int rest = static_cast<int>(words.size()) - 1;
  if (!DrawingArgumentsFit(rest, line, problem)) return false;
  for (size_t i = 1; i < words.size(); i += 3)
    line.Formulas[line.FormulaCount++] = {words[i], words[i + 1], words[i + 2]};
  return true;
}

}  // namespace control
