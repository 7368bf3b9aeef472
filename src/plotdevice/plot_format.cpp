#include "plotdevice/plot_format.h"

#include "platform/text_screen.h"

namespace plotdevice {

namespace {

struct FormatWord {
  const char* Word;  // upper case
  PlotFormat Format;
};

constexpr FormatWord FormatWords[] = {
    {"HGL", PlotFormat::Hgl},
    {"SVG", PlotFormat::Svg},
    {"PNG", PlotFormat::Png},
};

bool SameWord(const std::string& text, size_t from, const char* upper) {
  size_t i = from;
  for (; *upper; ++upper, ++i)
    if (i >= text.size() || platform::UpCase(static_cast<uint8_t>(text[i])) != static_cast<uint8_t>(*upper))
      return false;
  return i == text.size();
}

}  // namespace

PlotFormat PlotFormatOfName(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < start) return PlotFormat::Hgl;
  // Only the two picture formats are chosen by name; ".HGL" is the plot
  // file as every other name is.
  for (const FormatWord& w : FormatWords)
    if (w.Format != PlotFormat::Hgl && SameWord(name, dot + 1, w.Word)) return w.Format;
  return PlotFormat::Hgl;
}

bool PlotFormatOfWord(const std::string& word, PlotFormat& format) {
  for (const FormatWord& w : FormatWords)
    if (SameWord(word, 0, w.Word)) {
      format = w.Format;
      return true;
    }
  return false;
}

}  // namespace plotdevice
