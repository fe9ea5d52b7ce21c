/*
 * Puts a counting layer over SQLite's default VFS. Constructing a CountingVfs looks up the current
 * default, fills in gVfs and registers it as the new default; a file opened through it is a
 * WrappedFile whose methods count and then forward to the real file. Destroying it takes the layer
 * out again. The counters, the real VFS and the wrapper are globals, so only one CountingVfs may
 * exist at a time: a second would find the first as its default.
 */
#include "platform/settings/CountingVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace ls::test {

namespace {

long gCalls = 0;
long gSyncs = 0;
sqlite3_vfs* gReal = nullptr;
// Static because SQLite keeps the pointer it is given at registration and does not copy the
// struct.
sqlite3_vfs gVfs;

// SQLite sees only a sqlite3_file, so base must stay the first member for the casts in Real and
// Open to hold. real points at the bytes right behind this struct, in the same block.
struct WrappedFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<WrappedFile*>(f)->real;
}

// Closes the real file but frees nothing, as SQLite owns the block that holds both files.
int Close(sqlite3_file* f) {
    ++gCalls;
    return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    ++gCalls;
    return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    ++gCalls;
    return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    ++gCalls;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
// Raises both counters, so a sync is part of Calls() as well.
int Sync(sqlite3_file* f, int flags) {
    ++gCalls;
    ++gSyncs;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    ++gCalls;
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    ++gCalls;
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    ++gCalls;
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    ++gCalls;
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    ++gCalls;
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
// Not counted, and neither is DeviceCharacteristics, so Calls() is less than the number of all
// calls into the layer.
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    ++gCalls;
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    ++gCalls;
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    ++gCalls;
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    ++gCalls;
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    ++gCalls;
    return Real(f)->pMethods->xFetch(Real(f), off, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    ++gCalls;
    return Real(f)->pMethods->xUnfetch(Real(f), off, p);
}

// The entries must follow the order of the struct. Lock, Unlock and Sync share a signature, so a
// swapped pair would still compile. Version 3 tells SQLite that the shared-memory methods and
// Fetch and Unfetch are present.
const sqlite3_io_methods kMethods = {3,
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
                                     Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    ++gCalls;
    auto* wrapped = reinterpret_cast<WrappedFile*>(file);
    // The constructor asked for szOsFile bytes enough for both, so the real file fits directly
    // after the wrapper.
    wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    // The real VFS gets itself as first argument, not the wrapper, because it may look up its own
    // data through that pointer. The other forwarders do the same.
    int rc = gReal->xOpen(gReal, name, wrapped->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Copying the null
    // keeps it from closing a file that the real VFS never set up.
    wrapped->base.pMethods = wrapped->real->pMethods ? &kMethods : nullptr;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    ++gCalls;
    return gReal->xDelete(gReal, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    ++gCalls;
    return gReal->xAccess(gReal, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return gReal->xFullPathname(gReal, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return gReal->xDlOpen(gReal, name);
}
void DlError(sqlite3_vfs*, int n, char* out) {
    gReal->xDlError(gReal, n, out);
}
// Returns a pointer to a function; the outer (void) is that function's parameter list.
void (*DlSym(sqlite3_vfs*, void* lib, const char* sym))(void) {
    return gReal->xDlSym(gReal, lib, sym);
}
void DlClose(sqlite3_vfs*, void* lib) {
    gReal->xDlClose(gReal, lib);
}
int Randomness(sqlite3_vfs*, int n, char* out) {
    return gReal->xRandomness(gReal, n, out);
}
int Sleep(sqlite3_vfs*, int us) {
    return gReal->xSleep(gReal, us);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return gReal->xCurrentTime(gReal, out);
}
int GetLastError(sqlite3_vfs*, int n, char* out) {
    return gReal->xGetLastError(gReal, n, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return gReal->xCurrentTimeInt64(gReal, out);
}

}  // namespace

CountingVfs::CountingVfs() {
    gReal = sqlite3_vfs_find(nullptr);
    // Version 2 is the first with xCurrentTimeInt64, which this layer forwards.
    if (!gReal || gReal->iVersion < 2) throw std::runtime_error("no usable default VFS");
    // Leaves the list link and the fields not set below null.
    std::memset(&gVfs, 0, sizeof gVfs);
    gVfs.iVersion = 2;
    // With a 16-byte WrappedFile and a real file of 120 bytes, SQLite would set aside 136 for each
    // open file.
    gVfs.szOsFile = static_cast<int>(sizeof(WrappedFile)) + gReal->szOsFile;
    gVfs.mxPathname = gReal->mxPathname;
    gVfs.zName = "longshot-counting";
    gVfs.xOpen = Open;
    gVfs.xDelete = Delete;
    gVfs.xAccess = Access;
    gVfs.xFullPathname = FullPathname;
    gVfs.xDlOpen = DlOpen;
    gVfs.xDlError = DlError;
    gVfs.xDlSym = DlSym;
    gVfs.xDlClose = DlClose;
    gVfs.xRandomness = Randomness;
    gVfs.xSleep = Sleep;
    gVfs.xCurrentTime = CurrentTime;
    gVfs.xGetLastError = GetLastError;
    gVfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // Cleared before registering, so the counts cover this object's lifetime only.
    gCalls = 0;
    gSyncs = 0;
    // The 1 makes it the default, so code that names no VFS is counted without being changed.
    sqlite3_vfs_register(&gVfs, 1);
}

CountingVfs::~CountingVfs() {
    // The counters keep their last values until another CountingVfs is made.
    sqlite3_vfs_unregister(&gVfs);
}

long CountingVfs::Calls() {
    return gCalls;
}
long CountingVfs::Syncs() {
    return gSyncs;
}

}  // namespace ls::test
