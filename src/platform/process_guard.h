// What the whole process is set up for before anything else runs. A write
// beyond the file-size limit or into a pipe that nobody reads fails with its
// error number (EFBIG, EPIPE) instead of killing the program, so it ends as
// for any file that cannot be written; and memory that runs out ends the
// program as any other failure does: the display given back, a message on
// standard error, exit code ENOMEM.
#pragma once

namespace platform {

struct Pc;

// SIGXFSZ and SIGPIPE are ignored from here on.
void IgnoreWriteSignals();
// The above, and an operator new that cannot get memory ends the program
// on `pc`, which must live until the program ends. Called first thing.
void GuardProcess(Pc& pc);

}  // namespace platform
