// The signals that stop a run (SIGINT, SIGTERM, SIGHUP): each is noted and wakes the run's poll
// through a pipe of its own, and interrupts a blocking call (no SA_RESTART), so that the run
// stops its simulator, removes its new file and exits 128 + the signal. SIGPIPE and SIGXFSZ are
// ignored: a closed output pipe and a file size limit come back as EPIPE and EFBIG.
#pragma once

#include <signal.h>

namespace front {

// Installs the handlers. False when the system refuses.
bool catch_stop_signals();

// The signal that asked the run to stop, or 0.
int stop_signal();

// Readable once a stop signal came.
int stop_signal_fd();

// The signals handled or ignored here, which the simulator gets back at their defaults.
sigset_t handled_signals();

} // namespace front
