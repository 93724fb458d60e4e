// Syncs made no-ops, for measuring what a run costs without them: loaded with LD_PRELOAD, this
// library's fdatasync, fsync and sync_file_range stand before the C library's and return 0 at
// once, without a system call, so the data goes no further than the page cache. For
// measurements only (bench/run_syncs.py): a process that runs with it keeps nothing safe from a
// power cut.
#include <fcntl.h>
#include <unistd.h>

// Succeeds at once; nothing is written back.
extern "C" int fdatasync(int) { return 0; }

// Succeeds at once; nothing is written back.
extern "C" int fsync(int) { return 0; }

// Succeeds at once; nothing is written back or waited for.
extern "C" int sync_file_range(int, off64_t, off64_t, unsigned int) { return 0; }
