// What a verifier process may do once it has started: no network, no new
// processes or programs, bounded memory and files, and a CPU budget per run.
#pragma once

#include <cstddef>

namespace server {

struct SandboxLimits {
  std::size_t memoryBytes = std::size_t{1} << 30;  // address space
  int openFiles = 16;
};

// Irreversible for the calling process. False (errno set) when the kernel
// refused a step; the caller must not go on unprotected.
bool LockDown(const SandboxLimits& limits);

// From now on the process may use `seconds` more of CPU time before the
// kernel stops it (SIGXCPU).
void CpuBudget(int seconds);

}  // namespace server
