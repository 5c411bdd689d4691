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

// Whether the error `err` says the process ran out of something, not what
// a file is.
bool isProcessError(int err);

// Whether the error `err` says the file is busy (a lease) for now.
bool isBusy(int err);

// What the error `err` of a step on a path means: `process` for a failure
// of the process, else the file's own condition. ENOTDIR names a directory
// on the way that is not one, or, for openings of directories, the path
// itself (`notDirectory`).
fileStatus failureOf(int err, fileFailure process, fileFailure notDirectory);

#endif  // RELEASEDIFF_STORE_FAILURE_H_
