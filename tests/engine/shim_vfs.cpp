/*
 * Wraps SQLite's default VFS so that tests can limit disk room or end the process at a chosen disk
 * operation. Register copies the default VFS and swaps in forwarding functions; SQLite then calls
 * Open, which pairs each file with a real one and installs kMethods. Later calls on that file go
 * through those methods to the real file, with writes, truncates, syncs and deletes counted on the
 * way. The quota, crash point, counter and size table are globals shared by all files opened here,
 * so settings from one test carry into the next until changed.
 */
#include "shim_vfs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace shim_vfs {

namespace {

sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gShim;
long long gQuota = -1;
// Zero or less turns the crash off; otherwise the operation that brings gWrites to this number
// ends the process.
long long gCrashAt = 0;
long long gWrites = 0;
std::map<std::string, long long> gSizes;  // every file the shim has seen, as on disk

struct File {
  // Must stay the first member: SQLite hands back a sqlite3_file*, and Real and PathOf cast it
  // straight to File*.
  sqlite3_file base;
  sqlite3_file* real;
  std::string* path;  // owned; sqlite3_file memory is raw
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
const std::string& PathOf(sqlite3_file* f) { return *reinterpret_cast<File*>(f)->path; }

long long Used() {
  long long sum = 0;
  for (const auto& [path, size] : gSizes) sum += size;
  return sum;
}

// Callers run this before touching the real file, so with gCrashAt = 3 two operations take effect
// and the third never starts. _exit skips destructors and exit handlers, so nothing gets closed or
// flushed, much as in a kill.
void Count() {
  ++gWrites;
  if (gCrashAt > 0 && gWrites >= gCrashAt) _exit(kCrashStatus);
}

int Close(sqlite3_file* f) {
  int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
  // SQLite releases the file's memory without running destructors, so the string has to be freed
  // here. The gSizes entry stays, because a closed file still takes up disk.
  delete reinterpret_cast<File*>(f)->path;
  return rc;
}
int Read(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off) {
  return Real(f)->pMethods->xRead(Real(f), buf, amt, off);
}
int Write(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off) {
  Count();
  long long& size = gSizes[PathOf(f)];
  // Overwriting inside the file costs nothing; only bytes past its end do. With size 40, 20 bytes
  // at offset 30 give grown = 50, so a total of 90 becomes 100 and still fits a quota of 100.
  const long long grown = std::max(size, static_cast<long long>(off) + amt);
  if (gQuota >= 0 && Used() - size + grown > gQuota) return SQLITE_FULL;
  int rc = Real(f)->pMethods->xWrite(Real(f), buf, amt, off);
  // The size moves only on success, so a failed write leaves the accounting as it was.
  if (rc == SQLITE_OK) size = grown;
  return rc;
}
int Truncate(sqlite3_file* f, sqlite3_int64 n) {
  Count();
  int rc = Real(f)->pMethods->xTruncate(Real(f), n);
  if (rc == SQLITE_OK) gSizes[PathOf(f)] = n;
  return rc;
}
int Sync(sqlite3_file* f, int flags) {
  Count();
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
// The -shm takes room on the disk too: a region it has not had yet needs its
// bytes, as the real file system's would.
int ShmMap(sqlite3_file* f, int pg, int pgsz, int extend, void volatile** out) {
  const std::string shm = PathOf(f) + "-shm";
  const auto it = gSizes.find(shm);
  const long long have = it == gSizes.end() ? 0 : it->second;
  // Regions are numbered from 0, so region 1 of 32768 bytes needs 65536 in total. The cast keeps
  // the product from overflowing int.
  const long long need = static_cast<long long>(pg + 1) * pgsz;
  const bool grows = extend && need > have;
  if (grows && gQuota >= 0 && Used() - have + need > gQuota) return SQLITE_IOERR_SHMSIZE;
  const int rc = Real(f)->pMethods->xShmMap(Real(f), pg, pgsz, extend, out);
  if (rc == SQLITE_OK && grows) gSizes[shm] = need;
  return rc;
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) {
  if (del) gSizes.erase(PathOf(f) + "-shm");
  return Real(f)->pMethods->xShmUnmap(Real(f), del);
}
int Fetch(sqlite3_file* f, sqlite3_int64 off, int amt, void** pp) {
  *pp = nullptr;  // no memory-mapped reads: every byte goes through Read
  (void)f;
  (void)off;
  (void)amt;
  return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  // The real file's object sits directly behind File in the same block, which Register makes large
  // enough through szOsFile.
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->path = new std::string(name ? name : "");
  // SQLite calls xClose only when pMethods is set, so it stays null until the open has succeeded;
  // the failure path frees the path itself.
  file->base.pMethods = nullptr;
  int rc = gReal->xOpen(gReal, name, file->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    delete file->path;
    return rc;
  }
  sqlite3_int64 size = 0;
  if (file->real->pMethods && file->real->pMethods->xFileSize(file->real, &size) == SQLITE_OK) {
    gSizes[*file->path] = size;
  }
  file->base.pMethods = &kMethods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  Count();
  gSizes.erase(name);
  return gReal->xDelete(gReal, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return gReal->xAccess(gReal, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return gReal->xFullPathname(gReal, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return gReal->xDlOpen(gReal, name); }
void DlError(sqlite3_vfs*, int n, char* msg) { gReal->xDlError(gReal, n, msg); }
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return gReal->xDlSym(gReal, h, sym); }
void DlClose(sqlite3_vfs*, void* h) { gReal->xDlClose(gReal, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int Sleep(sqlite3_vfs*, int us) { return gReal->xSleep(gReal, us); }
int CurrentTime(sqlite3_vfs*, double* t) { return gReal->xCurrentTime(gReal, t); }
int GetLastError(sqlite3_vfs*, int n, char* msg) { return gReal->xGetLastError(gReal, n, msg); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return gReal->xCurrentTimeInt64(gReal, t); }

}  // namespace

void Register() {
  // gReal doubles as the registered flag. A second pass could otherwise copy and re-register a VFS
  // already in use.
  if (gReal) return;
  gReal = sqlite3_vfs_find(nullptr);
  // Copying carries over fields such as the version and path limit. The forwarders still pass
  // gReal rather than the shim, so the real functions see their own structure.
  gShim = *gReal;
  gShim.szOsFile = static_cast<int>(sizeof(File)) + gReal->szOsFile;
  gShim.zName = kName;
  gShim.pNext = nullptr;
  gShim.xOpen = Open;
  gShim.xDelete = Delete;
  gShim.xAccess = Access;
  gShim.xFullPathname = FullPathname;
  gShim.xDlOpen = DlOpen;
  gShim.xDlError = DlError;
  gShim.xDlSym = DlSym;
  gShim.xDlClose = DlClose;
  gShim.xRandomness = Randomness;
  gShim.xSleep = Sleep;
  gShim.xCurrentTime = CurrentTime;
  gShim.xGetLastError = GetLastError;
  gShim.xCurrentTimeInt64 = CurrentTimeInt64;
  gShim.xSetSystemCall = nullptr;
  gShim.xGetSystemCall = nullptr;
  gShim.xNextSystemCall = nullptr;
  sqlite3_vfs_register(&gShim, 0);
}

void SetQuota(long long bytes) { gQuota = bytes; }
long long UsedBytes() { return Used(); }
void CrashAtWrite(long long n) {
  gCrashAt = n;
  gWrites = 0;
}
long long Writes() { return gWrites; }
// Call this before opening a store: Open fills gSizes again, while a file already open goes
// uncounted until its next write or truncate. The quota and crash point are left alone.
void ResetCounts() {
  gWrites = 0;
  gSizes.clear();
}

}  // namespace shim_vfs
