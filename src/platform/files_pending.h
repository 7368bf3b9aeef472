// The new files of saves not yet in their places, in a fixed table of paths
// that a signal handler may read (RemovePendingFiles, in files.h), and the
// signals that end the program from outside, held back where a file and
// its entry must come and go together.
#pragma once
#include <signal.h>

#include <string>

namespace platform {

// Adds the path; returns its place, or -1 when there is no room (the file
// is then not removed by a signal). Call with the ending signals blocked.
int AddPendingFile(const std::string& path);
void DropPendingFile(int place);

// SIGINT, SIGTERM, SIGHUP and SIGQUIT blocked; `before` gets the mask to
// restore. (The web page's program has no signals: nothing to block.)
#ifdef __wasi__
using SignalMask = int;
#else
using SignalMask = sigset_t;
#endif
void BlockEndingSignals(SignalMask& before);
void RestoreSignals(const SignalMask& before);

}  // namespace platform
