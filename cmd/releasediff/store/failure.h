// Why a directory cannot be listed or a file cannot be read, and what the
// error numbers of the file system's calls say about it.
#ifndef RELEASEDIFF_STORE_FAILURE_H_
#define RELEASEDIFF_STORE_FAILURE_H_

enum class fileFailure {
  kNone,
  // The file's own conditions, which make it absent and nothing more.
  kNotFound,        // nothing at the path, a dangling link included
  kNotDirectory,    // listing what is not a directory
  kNotRegularFile,  // reading a directory, FIFO, socket or device
  kNoPermission,
  kReadError,  // a loop of links, a path too long, a file too large
  // The file changed at each of a few reads, stayed busy (a lease), grew
  // past what its first look allows, or was still changing when the run's
  // waits were spent.
  kChanging,
  // Failures of the process or the machine, not of the file: nothing found
  // can be trusted to say what the tree holds. Error holds the reason.
  kOutOfMemory,  // the memory for the data could not be had
  kCannotOpen,   // such as EMFILE, ENFILE, ENOMEM, ENOBUFS, EIO
  kCannotRead,
  kCannotList,
};

// Whether `f` is one of the file's own conditions (kNone is not).
bool isOwnCondition(fileFailure f);

// The outcome of one file-system step: the failure, and the system's error
// number of a failure of the process or the machine (0 for the others).
struct fileStatus {
  fileFailure Failure = fileFailure::kNone;
  int Error = 0;
};

// What an error number says, whichever call gave it.
enum class errorKind {
  // EINTR: a signal came; the call is made again at once.
  kInterrupted,
  // EAGAIN (EWOULDBLOCK), ETXTBSY: in use by another for now (a lease); the
  // step is tried again after a pause, a few times at most.
  kBusy,
  // A fact about the file or directory or the path to it: ENOENT, ENOTDIR,
  // EACCES, EPERM, ELOOP, ENAMETOOLONG, EISDIR; ENXIO and ENODEV (a device
  // node or socket with nothing behind it); EOVERFLOW and EFBIG (a file
  // too large to describe). The file is absent, without a message.
  kOwnCondition,
  // Anything else: the process ran out of something (EMFILE, ENFILE,
  // ENOMEM, ENOBUFS) or the machine failed (EIO, ESTALE, ENOTCONN, ...,
  // and any error a call is not known to give). The run ends with the
  // reason.
  kMachine,
};

errorKind kindOf(int err);

// Whether the error `err` ends the run (kMachine).
inline bool isMachineError(int err) {
  return kindOf(err) == errorKind::kMachine;
}

// What the error `err` of a step on a path means: `machine` for an error
// that ends the run, or a busy or interrupted call that could not be made
// in the end, else the file's own condition. ENOTDIR names a directory on
// the way that is not one, or, for openings of directories, the path
// itself (`notDirectory`).
fileStatus failureOf(int err, fileFailure machine, fileFailure notDirectory);

#endif  // RELEASEDIFF_STORE_FAILURE_H_
