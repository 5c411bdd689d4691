// The file-system access of a run: directories held open and listed by each
// entry's own type, and whole reads of regular files that never block.
#ifndef RELEASEDIFF_STORE_FSYS_H_
#define RELEASEDIFF_STORE_FSYS_H_

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/memory/padded_buffer.h"

// What a directory's listing showed an entry to be, for the read of it
// that follows: a regular file by the type the listing gave, or anything
// else (a link, a type the file system did not give, or no listing at all).
enum class listedType : std::uint8_t { kOther, kRegularFile };

struct dirEntry {
  std::string Name;
  bool IsDir = false;  // by the entry's own type; links are not followed
  listedType Listed = listedType::kOther;  // by the listing's type alone
};

// Why a directory cannot be listed or a file cannot be read.
enum class fileFailure {
  kNone,
  // The file's own conditions, which make it absent and nothing more.
  kNotFound,        // nothing at the path, a dangling link included
  kNotDirectory,    // listing what is not a directory
  kNotRegularFile,  // reading a directory, FIFO, socket or device
  kNoPermission,
  kReadError,  // any other refusal, or a failure part way through
  // The file changed at each of a few reads, or stayed busy (a lease).
  kChanging,
  // Failures of the process, not of the file: nothing it found can be
  // trusted to say what the tree holds. Error holds the system's reason.
  kOutOfMemory,  // the memory for the data could not be had
  kCannotOpen,   // such as EMFILE, ENFILE, ENOMEM, ENOBUFS
  kCannotRead,
  kCannotList,
};

// Whether `f` is one of the file's own conditions (kNone is not).
bool isOwnCondition(fileFailure f);

// The outcome of one file-system step: the failure, and the system's error
// number of a failure of the process (0 for the others).
struct fileStatus {
  fileFailure Failure = fileFailure::kNone;
  int Error = 0;
};

// A directory held open to look files up in and to list: one step per file
// instead of a walk of the whole path (tiny, 195,000 files: 0.87 of the
// time, system time -16%; skewed and L: no change), and a directory that
// is replaced while the run reads it is not looked up again. Opening it
// needs no read permission, so that a directory that may be searched but
// not listed still gives its files. Tested by ReadRegularFileAtTest.*.
struct lookupDirectory {
  int Fd = -1;
  fileStatus Status{fileFailure::kNotFound, 0};  // why Fd is -1
  // The text the run names the directory by. A file in it is named by this
  // text, "/" and its name: a name whose whole path is too long is not
  // found, and a link in it is followed as that whole path would follow it
  // (readRegularFileAt). Empty: the file is named by its descriptor alone.
  std::string Path;
  // The process's own descriptors (/proc/self/fd) held open too, through
  // which a file is opened again for reading; -1 without /proc. Looking a
  // descriptor up there rather than by the whole path: tiny (195,000
  // files) system time 2.12 -> 1.93 s, 0.91 of the time.
  int OwnFds = -1;
  // The process that opened OwnFds: a child forked since would find its
  // parent's descriptors there. Asked at each file that takes the reopen;
  // a page cleared on fork would save the call, but an emulated system
  // may accept that advice and not keep it.
  int OwnPid = 0;

  lookupDirectory() = default;
  lookupDirectory(lookupDirectory&& other) noexcept;
  lookupDirectory& operator=(lookupDirectory&& other) noexcept;
  lookupDirectory(const lookupDirectory&) = delete;
  lookupDirectory& operator=(const lookupDirectory&) = delete;
  ~lookupDirectory();
};

// The directory `dir`, a link to one included, named by `dir`; an empty
// path opens nothing and finds nothing.
lookupDirectory openLookupDirectory(const std::string& dir);

// The entry `name` of `parent` if it is a directory itself; a link is not
// followed (kNotDirectory, as for any other entry that is not one). It is
// named by `path`, which must be the text that names the same directory.
lookupDirectory openSubdirectory(const lookupDirectory& parent,
                                 const std::string& name, std::string path);

struct dirListing {
  std::vector<dirEntry> Entries;  // empty unless Status.Failure is kNone
  fileStatus Status;
};

// The entries of `dir` other than "." and "..", in no particular order. A
// listing that fails part way gives no entries.
dirListing listDirectory(const lookupDirectory& dir);

// The stage a read has reached, for tests that change the file there.
enum class readStage {
  kLooked,  // the entry is held by a descriptor that cannot read it (only
            // where it is not opened for reading at once, as `listed` says)
  kOpened,  // the descriptor passed is open for reading
  kRead,    // the data is read; the look after it comes next
};

// What a read may do and see besides the file: the clock the file system
// stamps its times by, a pause, and a hook for tests. A run passes the
// system's (runClock), tests scripted ones.
struct readOptions {
  // The real time, coarse as the file times are. Empty: no time is asked
  // and a file written just before it is read is taken as it is.
  std::function<timespec()> Now;
  // Waits `milliseconds`; empty waits not at all.
  std::function<void(int milliseconds)> Pause;
  // Called at each stage of every attempt with the descriptor of that
  // stage; empty for a run.
  std::function<void(readStage stage, int fd)> Hook;
  // Bytes that show that a file cannot be of use: a first byte other than
  // white space that is none of `FirstBytes` (when not empty), or a NUL
  // byte (when `NoNul`). The read then stops at the bytes read so far,
  // which hold the proof, so that a sparse file of a terabyte costs one
  // chunk.
  std::string_view FirstBytes;
  bool NoNul = false;
};

// The entry `name` of `dir` into `data`, whose memory is reused; `data` is
// empty unless the result is kNone. Only a regular file (after following
// links) is read: the type is judged on the very descriptor that is then
// opened for reading, so a directory, FIFO, socket or device is never
// opened for reading, whatever replaces the entry meanwhile. The memory
// taken follows the bytes that arrive, not the size the file claims. A
// file whose size or times differ between the looks before and after the
// read, that gives more bytes than its size and a small margin, or whose
// times are so recent that a write may go unseen, is read again after a
// pause, a few times at most, and is then kChanging.
//
// `listed` is what the listing of `dir` showed the entry to be. Listed as
// a regular file, it is opened for reading at once, without following a
// link, and judged on that descriptor; the entry that is a link by then,
// or that is listed as anything else or not at all, is looked at first by
// a descriptor that cannot read it. Either way the outcome is the same.
fileStatus readRegularFileAt(const lookupDirectory& dir,
                             const std::string& name,
                             memory::PaddedBuffer& data,
                             const readOptions& options,
                             listedType listed = listedType::kOther);

#endif  // RELEASEDIFF_STORE_FSYS_H_
