// The range of the program's real, the 6-byte real of compiled code: a
// magnitude beyond the largest has no real, and one below the smallest is 0.
#pragma once

namespace state {

constexpr double Real48Max = 0x1.FFFFFFFFFEp+126;  // (2 - 2^-39) * 2^126, about 1.7014118346046922E+38
constexpr double Real48Smallest = 0x1p-128;

}  // namespace state
