// The signal state of a run, in this process: the first stop signal is the one noted and wakes a
// poll, the ignored ones come back as errors, and SIGCONT continues the followed process group.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "signals.h"

namespace {

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

TEST(Signals, StopSignalsAreNotedOnceAndWake) {
    ASSERT_TRUE(front::catch_stop_signals());
    EXPECT_EQ(front::stop_signal(), 0);
    EXPECT_FALSE(readable(front::stop_signal_fd()));
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_EQ(front::stop_signal(), SIGTERM);
    EXPECT_TRUE(readable(front::stop_signal_fd()));
    ASSERT_EQ(::raise(SIGINT), 0); // the first one stays the run's status
    EXPECT_EQ(front::stop_signal(), SIGTERM);
    // A closed pipe and a file size limit are errors, not deaths.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    EXPECT_EQ(::write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[1]);
    EXPECT_EQ(::raise(SIGXFSZ), 0);
}

TEST(Signals, HandledSignalsGoBackToTheirDefaults) {
    const sigset_t handled = front::handled_signals();
    for (int s :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGPIPE, SIGXFSZ})
        EXPECT_EQ(sigismember(&handled, s), 1) << strsignal(s);
    for (int s : {SIGKILL, SIGCHLD, SIGUSR1, SIGALRM})
        EXPECT_EQ(sigismember(&handled, s), 0) << strsignal(s);
}

TEST(Signals, ContinueReachesTheFollowedGroup) {
    ASSERT_TRUE(front::catch_stop_signals());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setpgid(0, 0);        // GCOVR_EXCL_LINE not reached: the child keeps no counts
        (void)::raise(SIGSTOP); // GCOVR_EXCL_LINE not reached: the child keeps no counts
        // Continued, it stays until killed: a child that ended would be reaped as ended, and
        // the continue would never be seen.
        for (;;)
            ::pause(); // GCOVR_EXCL_LINE not reached: the child keeps no counts
    }
    ::setpgid(child, child);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    front::follow_job_control(child);
    ASSERT_EQ(::raise(SIGCONT), 0); // returns once the handler has run
    // The kernel notes a continue when it is sent, so the answer is there without waiting.
    const pid_t seen = ::waitpid(child, &status, WCONTINUED | WNOHANG);
    EXPECT_EQ(seen, child);
    EXPECT_TRUE(WIFCONTINUED(status)) << "status " << status;
    front::follow_job_control(0);
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
}

} // namespace
