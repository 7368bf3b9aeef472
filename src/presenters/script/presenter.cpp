/*
 * Feeds a prepared list of keys to the program and records the screen along the way.
 * ParseKeyScript turns script text into key events for the Keys list; a key wait then writes a
 * snapshot first and afterwards delivers one key or requests a break. Next and Snapshots carry on
 * from wait to wait, and Shutdown takes a last snapshot.
 */
#include "presenters/script/presenter.h"

#include <cstdio>
#include <cstring>

#include "platform/cp865.h"
#include "platform/graph_png.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"
#include "presenters/script/snapshot.h"

namespace script {

namespace {

// Keys of the script language beyond the PC's named keys.
constexpr platform::NamedPcKey ScriptOnlyKeys[] = {
    {"C-M", {50, platform::CharEnter}},
    {"C-H", {35, platform::CharBackspace}},
    {"Alt-8", {127, 0}},  // an extended key whose second code is 127
    {"lt", {51, '<'}},
    {"Break", BreakKey},
};

// Names must match exactly, case included; the PC's own keys win over a script key of the same
// name, and key stays untouched on failure.
bool FindKey(const std::string& name, platform::KeyEvent& key) {
  for (const platform::NamedPcKey& n : platform::PcKeys)
    if (name == n.Name) {
      key = n.Key;
      return true;
    }
  for (const platform::NamedPcKey& n : ScriptOnlyKeys)
    if (name == n.Name) {
      key = n.Key;
      return true;
    }
  return false;
}

void Snapshot(ScriptPresenter& s, const platform::Pc& pc, const char* tag) {
  if (s.SnapshotDir.empty()) return;
  // The number is used up even when the file cannot be opened, which passes silently. A drawing
  // caught at shutdown as the third snapshot becomes snap-003-end.png.
  ++s.Snapshots;
  char name[64];
  std::snprintf(name, sizeof name, "/snap-%03d%s.%s", s.Snapshots, tag, pc.Graph.Active ? "png" : "txt");
  const std::string path = s.SnapshotDir + name;
  const std::string bytes = pc.Graph.Active ? platform::EncodeGraphPng(pc.Graph) : TextSnapshot(pc);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

}  // namespace

void ScriptPresenter::WaitForKeys(platform::Pc& pc) {
  Snapshot(*this, pc, "");
  if (Next >= Keys.size()) {
    if (BreakAtEnd) {
      platform::BreakRequested = 1;
      return;
    }
    // The read of Keys[Next] below relies on this call not returning.
    platform::EndProgram(pc, ScriptKeysUsedUp, "script: no key left for a key wait");
  }
  const platform::KeyEvent k = Keys[Next++];
  if (k.Scan == BreakKey.Scan && k.Char == BreakKey.Char)
    platform::BreakRequested = 1;
  else
    platform::PushKey(pc, k);
}

void ScriptPresenter::Shutdown(platform::Pc& pc, int) { Snapshot(*this, pc, "-end"); }

// Keys are appended, and those read before an error stay in the list. In "A<Enter>", i = 1 finds
// close = 7, takes the 5 characters between and goes on at 8.
bool ParseKeyScript(const std::string& script, std::vector<platform::KeyEvent>& keys, std::string& error) {
  for (size_t i = 0; i < script.size();) {
    if (script[i] == '<') {
      const size_t close = script.find('>', i);
      if (close == std::string::npos) {
        error = "unclosed <";
        return false;
      }
      const std::string name = script.substr(i + 1, close - i - 1);
      platform::KeyEvent key;
      if (!FindKey(name, key)) {
        error = "unknown key <" + name + ">";
        return false;
      }
      keys.push_back(key);
      i = close + 1;
      continue;
    }
    // One UTF-8 character, typed as its code page 865 byte.
    size_t len = 1;
    const unsigned char c = static_cast<unsigned char>(script[i]);
    if (c >= 0xF0)
      len = 4;
    else if (c >= 0xE0)
      len = 3;
    else if (c >= 0xC0)
      len = 2;
    std::string one;
    // A zero byte is refused because a zero Char is what an extended key carries, as in {127, 0}
    // above.
    if (!platform::Utf8ToCp865(script.substr(i, len), one, 0) || one.size() != 1 || one[0] == 0) {
      error = "character without a code page 865 byte at " + std::to_string(i);
      return false;
    }
    keys.push_back(platform::KeyEvent{0, static_cast<uint8_t>(one[0])});
    i += len;
  }
  return true;
}

}  // namespace script
