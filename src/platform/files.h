// Files of the emulated PC. Names are code page 865 texts as the user typed
// them and are opened under their UTF-8 form. Every failure is returned as
// the operating system's error number (0 = success).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Creates or replaces a file with the bytes.
int CreateByteFile(const std::string& name, const uint8_t* data, size_t size);
// Appends the bytes; creates the file when it has vanished.
int AppendByteFile(const std::string& name, const uint8_t* data, size_t size);
// Reads the whole file; false when it cannot be opened or read. Reads at
// most `limit` bytes.
bool ReadWholeFile(const std::string& name, std::string& bytes, size_t limit);

std::string FileNameForOs(const std::string& cp865Name);

}  // namespace platform
