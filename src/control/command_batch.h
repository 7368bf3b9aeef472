// kurvex --batch: many drawings in one call. Standard input holds one
// drawing a line, its words as a shell quotes them (see shell_words.h):
// the output file, then each formula with its two range ends, in the
// command line's order. Each line is drawn and saved exactly as
// `kurvex -o FILE FORMULA XMIN XMAX ...` with the batch's options would
// draw and save it, on a fresh state of its own.
#pragma once
#include <cstdio>

namespace platform {
struct Pc;
}

namespace control {

struct CommandLine;

// Draws every line of `input` with the options of `options` (its format
// and --fkt). A faulty line prints its number and its message on
// `messages` (standard error) and the batch goes on; a file that cannot be
// written ends it. Returns the exit code: 0 when every line drew,
// ExitDataError when one did not, or the error number of the file that
// could not be written.
int RunBatch(const CommandLine& options, std::FILE* input, std::FILE* messages, platform::Pc& pc);

}  // namespace control
