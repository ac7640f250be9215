/*
 * Gives up a process's rights step by step through kernel limits and a system call filter.
 * LockDown tries for an empty network namespace, sets the resource limits and installs the filter
 * last, stopping at the first refusal with the earlier limits still in force. CpuBudget is
 * separate and can be called again for each run.
 */
#include "server/sandbox.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace server {
namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
#error "the verifier's sandbox knows x86-64 and arm64 only"
#endif

// Address-space limits and the sanitizers' shadow memory do not mix.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLimitMemory = false;
#else
constexpr bool kLimitMemory = true;
#endif
#else
constexpr bool kLimitMemory = true;
#endif

// Refused with EPERM: a socket of any kind, starting a program or a process.
const long kDenied[] = {
    SYS_socket, SYS_socketpair, SYS_connect, SYS_bind, SYS_listen, SYS_accept, SYS_accept4,
    SYS_execve, SYS_execveat,
#ifdef SYS_fork
    SYS_fork,
#endif
#ifdef SYS_vfork
    SYS_vfork,
#endif
};

bool Seccomp() {
  std::vector<sock_filter> f;
  // Call numbers differ between architectures, so the architecture is checked first and a foreign
  // one kills the process.
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  for (long nr : kDenied) {
    // Jump counts are instructions to skip: a match falls into the EPERM return, a miss steps over
    // it to the next comparison.
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(nr), 0, 1));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)));
  }
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog prog{static_cast<unsigned short>(f.size()), f.data()};
  // Without privileges the kernel takes a filter only after no_new_privs is set, so this order
  // matters.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

// Lowers the hard limit too, so an unprivileged process cannot raise it again.
bool Limit(int resource, rlim_t value) {
  rlimit r{value, value};
  return setrlimit(resource, &r) == 0;
}

}  // namespace

bool LockDown(const SandboxLimits& limits) {
  // An empty network namespace where the kernel allows one (as root); the
  // filter below holds either way.
  (void)unshare(CLONE_NEWNET);
  if (kLimitMemory && !Limit(RLIMIT_AS, limits.memoryBytes)) return false;
  if (!Limit(RLIMIT_NOFILE, static_cast<rlim_t>(limits.openFiles)) || !Limit(RLIMIT_FSIZE, 0) ||
      !Limit(RLIMIT_CORE, 0))
    return false;
  return Seccomp();
}

void CpuBudget(int seconds) {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // RLIMIT_CPU counts from the process's start, so time already used is added. With 2.3 s user,
  // 0.4 s system and a budget of 5, used is 3 and the limit 8.
  const rlim_t used = static_cast<rlim_t>(u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1);
  rlimit r{};
  getrlimit(RLIMIT_CPU, &r);
  r.rlim_cur = used + static_cast<rlim_t>(seconds);
  // setrlimit refuses a soft limit above the hard one.
  if (r.rlim_max != RLIM_INFINITY && r.rlim_cur > r.rlim_max) r.rlim_cur = r.rlim_max;
  setrlimit(RLIMIT_CPU, &r);
}

}  // namespace server
