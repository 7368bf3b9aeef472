// Any bytes a terminal may send, in pieces of any size, decoded the way the
// terminal presenter decodes them. The decoder must always make progress,
// never read past what it was given, and give only real PC keys; and the
// keys must not depend on how the bytes were split, as long as no piece
// ends inside a sequence that then waited in vain. A violated rule traps.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "presenters/terminal/key_decoder.h"

namespace {

struct Key {
  uint8_t Scan, Char;
};

// Decodes `bytes` arriving in pieces; a piece boundary where the decoder
// waits for more counts as the short wait passing when `waitsExpire`.
std::vector<Key> Decode(const terminal::KeyTable& table, const uint8_t* bytes, size_t size, size_t piece,
                        bool waitsExpire) {
  std::vector<Key> keys;
  std::vector<uint8_t> pending;
  size_t at = 0;
  while (at < size || !pending.empty()) {
    const size_t take = at < size ? std::min(piece, size - at) : 0;
    pending.insert(pending.end(), bytes + at, bytes + at + take);
    at += take;
    const bool final = at == size || waitsExpire;
    size_t used = 0;
    while (used < pending.size()) {
      // An exact copy, so that a read past its end is caught.
      std::vector<uint8_t> rest(pending.begin() + static_cast<long>(used), pending.end());
      const terminal::KeyDecode d = terminal::DecodeKey(table, rest.data(), static_cast<int>(rest.size()), final);
      if (d.Status == terminal::DecodeStatus::NeedMore) {
        if (final) __builtin_trap();  // a final decode always decides
        break;
      }
      if (d.Length <= 0 || static_cast<size_t>(d.Length) > rest.size()) __builtin_trap();
      if (d.Status == terminal::DecodeStatus::Key) {
        if (d.Key.Scan == 0 && d.Key.Char < 0x20) __builtin_trap();  // a character key is printable
        keys.push_back({d.Key.Scan, d.Key.Char});
      }
      used += static_cast<size_t>(d.Length);
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<long>(used));
    if (final && at == size) pending.clear();
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t piece = data[0] % 7 + 1;
  terminal::KeyTable table;
  terminal::ResetKeyTable(table);
  terminal::AddTerminalKey(table, "\x1b[1@", platform::KeyEvent{71, 0});
  table.BackspaceIsCtrlH = data[0] & 0x80;
  const std::vector<Key> whole = Decode(table, data + 1, size - 1, size, false);
  const std::vector<Key> pieces = Decode(table, data + 1, size - 1, piece, false);
  if (whole.size() != pieces.size()) __builtin_trap();
  for (size_t i = 0; i < whole.size(); ++i)
    if (whole[i].Scan != pieces[i].Scan || whole[i].Char != pieces[i].Char) __builtin_trap();
  Decode(table, data + 1, size - 1, piece, true);  // waits that expire: anything goes but the rules above
  return 0;
}
