// The verifier's processes: locked down, and a dead one replaced unnoticed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "server/api.h"
#include "server/sandbox.h"
#include "server/server_fixture.h"
#include "server/verifier_pool.h"

namespace {

TEST(Sandbox, ALockedDownProcessOpensNoSocketAndStartsNoProgram) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child reports through its exit code, since a failed assertion in it would not reach the
    // parent. _exit skips the exit handlers copied from the test process.
    if (!server::LockDown({})) _exit(10);
    // EPERM shows that the call was denied, not that it failed for some other reason.
    if (::socket(AF_INET, SOCK_STREAM, 0) >= 0 || errno != EPERM) _exit(11);
    if (::socket(AF_UNIX, SOCK_STREAM, 0) >= 0) _exit(12);
    char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
    ::execv("/bin/true", argv);
    // Reached only when execv fails. A missing /bin/true would give ENOENT and fail the test too.
    if (errno != EPERM) _exit(13);
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    if (r.rlim_cur != 0) _exit(14);
    getrlimit(RLIMIT_NOFILE, &r);
    if (r.rlim_cur > 16) _exit(15);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 lockdown, 11/12 socket, 13 exec, 14/15 limits";
}

TEST(Sandbox, ARunOverItsCpuBudgetIsStoppedByTheKernel) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    server::CpuBudget(1);
    // volatile keeps the compiler from removing the endless loop, which has to burn processor
    // time.
    volatile unsigned long spin = 0;
    for (;;) spin = spin + 1;
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL) << WTERMSIG(status);
}

TEST(VerifierPool, AKilledWorkerIsReplacedAndTheOthersRaceOn) {
  server::VerifierPool pool({DRAGBIKE_BINARY, 2, 8, 5});
  const std::string run = servertest::BotRun(0, 19, false, 2);
  const server::Verdict first = pool.Verify(run);
  ASSERT_TRUE(first.ok()) << first.error;
  // Every listed worker is killed, so no survivor is left to answer the next submission.
  for (pid_t pid : pool.Pids()) ::kill(pid, SIGKILL);
  // The submission a dead worker meets goes to its fresh successor.
  int ok = 0;
  for (int i = 0; i < 6; ++i) {
    const server::Verdict v = pool.Verify(run);
    if (v.ok()) {
      ++ok;
      // Exact equality, even for the time: a replacement worker must repeat the race to the bit.
      EXPECT_EQ(v.et, first.et);
      EXPECT_EQ(v.canonical, first.canonical);
    }
  }
  EXPECT_EQ(ok, 6);
  for (pid_t pid : pool.Pids()) EXPECT_GT(pid, 0);
}

TEST(VerifierPool, PastItsQueueTheSubmissionIsTurnedAwayNotWaitedFor) {
  server::VerifierPool pool({DRAGBIKE_BINARY, 1, 0, 5});
  // The text is no recording, so an exception instead of a verdict with an error shows it was
  // refused before being judged, even on a pool with no other caller.
  EXPECT_THROW(pool.Verify("anything"), server::VerifierBusy);
}

}  // namespace
