/*
 * Sorts system error numbers into kinds, and turns them into the status a failed file-system step
 * reports. `failureOf` asks `kindOf` first, and only errors that are the path's own condition get
 * a specific reason with the number dropped.
 */
#include "store/failure.h"

#include <cerrno>

bool isOwnCondition(fileFailure f) {
  switch (f) {
    case fileFailure::kNotFound:
    case fileFailure::kNotDirectory:
    case fileFailure::kNotRegularFile:
    case fileFailure::kNoPermission:
    case fileFailure::kReadError:
      return true;
    // kNone and kChanging land here too, along with the failures of the machine.
    default:
      return false;
  }
}

errorKind kindOf(int err) {
  switch (err) {
    case EINTR:
      return errorKind::kInterrupted;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Where both names have one value, as on Linux, a second label would be a duplicate case and
    // not compile.
    case EWOULDBLOCK:
#endif
    case ETXTBSY:
      return errorKind::kBusy;
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case ELOOP:
    case ENAMETOOLONG:
    case EISDIR:
    case ENXIO:
    case ENODEV:
    case EOVERFLOW:
    case EFBIG:
      return errorKind::kOwnCondition;
    default:
      return errorKind::kMachine;
  }
}

fileStatus failureOf(int err, fileFailure machine, fileFailure notDirectory) {
  // Busy and interrupted errors keep their number too: EAGAIN with kCannotOpen gives {kCannotOpen,
  // EAGAIN}.
  if (kindOf(err) != errorKind::kOwnCondition) return {machine, err};
  switch (err) {
    case ENOENT:
      return {fileFailure::kNotFound, 0};
    case ENOTDIR:
      return {notDirectory, 0};
    case EACCES:
    case EPERM:
      return {fileFailure::kNoPermission, 0};
    case EISDIR:
    case ENXIO:
    case ENODEV:
      return {fileFailure::kNotRegularFile, 0};
    // ELOOP, ENAMETOOLONG, EOVERFLOW and EFBIG end here.
    default:
      return {fileFailure::kReadError, 0};
  }
}
