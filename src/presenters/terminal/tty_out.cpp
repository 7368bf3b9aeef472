/*
 * Gathers output in the fixed buffer of a TtyOut and hands it to the Send callback when more
 * arrives than fits. Numbers and UTF-8 characters are formed in small local arrays and go through
 * Put. StartTtyOut must run first and Flush last, because bytes that merely fill the buffer stay
 * in it.
 */
#include "presenters/terminal/tty_out.h"

#include <cstring>

namespace terminal {

void StartTtyOut(TtyOut& out, void (*send)(void*, const char*, size_t), void* target) {
  out.Length = 0;
  out.Send = send;
  out.Target = target;
}

void Flush(TtyOut& out) {
  if (out.Length > 0) out.Send(out.Target, out.Bytes, out.Length);
  out.Length = 0;
}

void Put(TtyOut& out, const char* bytes, size_t size) {
  while (size > 0) {
    // Emptying a full buffer here leaves room for at least one byte, so each pass makes progress.
    if (out.Length == TtyOutCapacity) Flush(out);
    const size_t room = TtyOutCapacity - out.Length;
    const size_t n = size < room ? size : room;
    std::memcpy(out.Bytes + out.Length, bytes, n);
    out.Length += n;
    bytes += n;
    size -= n;
  }
}

void Put(TtyOut& out, const char* text) { Put(out, text, std::strlen(text)); }

void PutChar(TtyOut& out, char c) {
  if (out.Length == TtyOutCapacity) Flush(out);
  out.Bytes[out.Length++] = c;
}

void PutNumber(TtyOut& out, long n) {
  char digits[24];
  int i = sizeof digits;
  const bool negative = n < 0;
  // Negated as unsigned, since the lowest long has no positive counterpart.
  unsigned long u = negative ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
  // Digits are written from the end backwards; the body runs once even for 0.
  do {
    digits[--i] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u > 0);
  if (negative) digits[--i] = '-';
  Put(out, digits + i, sizeof digits - static_cast<size_t>(i));
}

// U+00E5, for example, takes the two-byte branch and becomes C3 A5.
void PutUtf8(TtyOut& out, char32_t u) {
  char b[4];
  size_t n;
  if (u < 0x80) {
    b[0] = static_cast<char>(u);
    n = 1;
  } else if (u < 0x800) {
    b[0] = static_cast<char>(0xC0 | (u >> 6));
    b[1] = static_cast<char>(0x80 | (u & 0x3F));
    n = 2;
  } else if (u < 0x10000) {
    b[0] = static_cast<char>(0xE0 | (u >> 12));
    b[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    b[2] = static_cast<char>(0x80 | (u & 0x3F));
    n = 3;
  } else {
    b[0] = static_cast<char>(0xF0 | (u >> 18));
    b[1] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    b[2] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    b[3] = static_cast<char>(0x80 | (u & 0x3F));
    n = 4;
  }
  Put(out, b, n);
}

}  // namespace terminal
