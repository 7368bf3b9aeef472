// Stand-in until the field editor exists: Enter accepts the text as it is,
// Ctrl+End ends with 117.
#include "console/field_editor.h"

#include "platform/pc.h"

namespace console {

uint8_t FieldEdit(platform::Pc& pc, std::string&, int16_t) {
  for (;;) {
    platform::KeyEvent k = platform::ReadKeyPair(pc);
    if (k.Char == 13) return 13;
    if (k.Char == 0 && k.Scan == 117) return 117;
  }
}

}  // namespace console
