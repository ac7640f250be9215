// A SQLite VFS over the default one that can pretend the disk is nearly full
// (writes past a byte quota fail with SQLITE_FULL) or that the process is
// killed (it _exits at the N-th write, sync or truncate, with everything
// before it written). Open a store through it with SqliteStoreOptions::vfs.
#pragma once

namespace shim_vfs {

inline constexpr const char* kName = "shim";

// Registers the VFS (once); it is never the default.
void Register();

// Bytes the database and its journals may take together; < 0 is no limit.
void SetQuota(long long bytes);
long long UsedBytes();

// The process _exits with status kCrashStatus at this write (1 = the first
// counted from now); 0 never.
inline constexpr int kCrashStatus = 77;
void CrashAtWrite(long long n);
// Writes, syncs and truncates seen since the last CrashAtWrite / ResetCounts.
long long Writes();
void ResetCounts();

}  // namespace shim_vfs
