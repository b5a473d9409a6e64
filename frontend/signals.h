// The signals of a run. The stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) are each noted and
// wake the run's poll through a pipe of their own, and interrupt a blocking call (no SA_RESTART),
// so that the run stops its simulator, removes its new file and exits 128 + the signal. The job
// control signals take the simulator along: the simulator runs in a process group of its own,
// which a terminal's Ctrl-Z does not reach, so on SIGTSTP, SIGTTIN or SIGTTOU the front end stops
// that group and then itself, and on SIGCONT continues the group. SIGPIPE and SIGXFSZ are
// ignored: a closed output pipe and a file size limit come back as EPIPE and EFBIG.
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace front {

// Installs the handlers. False when the system refuses.
bool catch_stop_signals();

// The signal that asked the run to stop, or 0.
int stop_signal();

// Readable once a stop signal came.
int stop_signal_fd();

// The signals handled or ignored here, which the simulator gets back at their defaults.
sigset_t handled_signals();

// The process group that stops and continues with the front end; 0 for none.
void follow_job_control(pid_t group);

} // namespace front
