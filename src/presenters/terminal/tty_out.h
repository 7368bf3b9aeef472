// The bytes on their way to the terminal: a buffer of fixed size that is
// handed on whenever it fills, so that a picture of any size is written
// without asking for memory while the program runs.
#pragma once
#include <cstddef>
#include <cstdint>

namespace terminal {

constexpr size_t TtyOutCapacity = 64 * 1024;

struct TtyOut {
  char Bytes[TtyOutCapacity];
  size_t Length;
  // Takes the bytes gathered so far (the tty, or a test's string).
  void (*Send)(void* target, const char* bytes, size_t size);
  void* Target;
};

void StartTtyOut(TtyOut& out, void (*send)(void*, const char*, size_t), void* target);
void Put(TtyOut& out, const char* bytes, size_t size);
void Put(TtyOut& out, const char* text);  // NUL-terminated
void PutChar(TtyOut& out, char c);
void PutNumber(TtyOut& out, long n);
void PutUtf8(TtyOut& out, char32_t u);
// Hands on what is gathered.
void Flush(TtyOut& out);

}  // namespace terminal
