/*
 * Feeds a prepared list of key events to the emulated PC, one per key wait, and saves pictures of
 * its screen along the way. ParseKeyScript builds such a list from script text, resolving names in
 * angle brackets through FindKey. WaitForKeys saves the screen before it takes the event at Next,
 * so a picture shows what stood there before that key arrived. Shutdown saves a last picture.
 */
#include "platform/script_presenter.h"

#include <cstdio>
#include <cstring>

#include "platform/cp865.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"
#include "platform/snapshot.h"

namespace platform {

namespace {

// Keys of the script language beyond the PC's named keys.
constexpr NamedPcKey ScriptOnlyKeys[] = {
    {"C-M", {50, CharEnter}},
    {"C-H", {35, CharBackspace}},
    {"Alt-8", {127, 0}},  // an extended key whose second code is 127
    {"lt", {51, '<'}},
    {"Break", BreakKey},
};

// PcKeys is searched first, so its entry wins for a name in both tables; key is left unchanged
// when neither has the name.
bool FindKey(const std::string& name, KeyEvent& key) {
  for (const NamedPcKey& n : PcKeys)
    if (name == n.Name) {
      key = n.Key;
      return true;
    }
  for (const NamedPcKey& n : ScriptOnlyKeys)
    if (name == n.Name) {
      key = n.Key;
      return true;
    }
  return false;
}

void Snapshot(ScriptPresenter& s, const Pc& pc, const char* tag) {
  if (s.SnapshotDir.empty()) return;
  // Text and graphics pictures share one counter, raised before the file is opened. With Snapshots
  // at 3, Shutdown in graphics mode writes /snap-003-end.png.
  ++s.Snapshots;
  char name[64];
  std::snprintf(name, sizeof name, "/snap-%03d%s.%s", s.Snapshots, tag, pc.Graph.Active ? "png" : "txt");
  const std::string path = s.SnapshotDir + name;
  if (pc.Graph.Active) {
    WriteGraphPng(pc, path);
    return;
  }
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    const std::string text = TextSnapshot(pc);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

}  // namespace

void ScriptPresenter::WaitForKeys(Pc& pc) {
  Snapshot(*this, pc, "");
  if (Next >= Keys.size()) {
    if (BreakAtEnd) {
      BreakRequested = 1;
      return;
    }
    // EndProgram must not return here: Next is already past the last key, and the code below
    // indexes with it.
    EndProgram(pc, ScriptKeysUsedUp, "script: no key left for a key wait");
  }
  const KeyEvent k = Keys[Next++];
  if (k.Scan == BreakKey.Scan && k.Char == BreakKey.Char)
    BreakRequested = 1;
  else
    PushKey(pc, k);
}

void ScriptPresenter::Shutdown(Pc& pc, int) { Snapshot(*this, pc, "-end"); }

// Events are appended as they are parsed, so keys keeps the earlier ones on failure. The script
// a<lt> gives {0, 'a'} and then {51, '<'}.
bool ParseKeyScript(const std::string& script, std::vector<KeyEvent>& keys, std::string& error) {
  for (size_t i = 0; i < script.size();) {
    if (script[i] == '<') {
      const size_t close = script.find('>', i);
      if (close == std::string::npos) {
        error = "unclosed <";
        return false;
      }
      const std::string name = script.substr(i + 1, close - i - 1);
      KeyEvent key;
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
    // The lead byte alone decides the length: 0xC3 lies between 0xC0 and 0xDF, so two bytes are
    // taken.
    const unsigned char c = static_cast<unsigned char>(script[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    std::string one;
    if (!Utf8ToCp865(script.substr(i, len), one, 0) || one.size() != 1 || one[0] == 0) {
      error = "character without a code page 865 byte at " + std::to_string(i);
      return false;
    }
    keys.push_back(KeyEvent{0, static_cast<uint8_t>(one[0])});
    i += len;
  }
  return true;
}

}  // namespace platform
