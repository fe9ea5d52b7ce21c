#pragma once

namespace ls::test {

// While alive, SQLite's default file layer is wrapped so that every call that touches a file (open,
// read, write, sync, lock, shared memory...) is counted. Lets a test prove that something did no I/O.
class CountingVfs {
public:
    CountingVfs();
    ~CountingVfs();
    CountingVfs(const CountingVfs&) = delete;
    CountingVfs& operator=(const CountingVfs&) = delete;

    static long Calls();
    static long Syncs();
};

}  // namespace ls::test
