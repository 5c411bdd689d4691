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
    default:
      return false;
  }
}

bool isProcessError(int err) {
  switch (err) {
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case ENOBUFS:
      return true;
    default:
      return false;
  }
}

bool isBusy(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

fileStatus failureOf(int err, fileFailure process, fileFailure notDirectory) {
  if (isProcessError(err)) return {process, err};
  switch (err) {
    case ENOENT:
      return {fileFailure::kNotFound, 0};
    case ENOTDIR:
      return {notDirectory, 0};
    case EACCES:
    case EPERM:
      return {fileFailure::kNoPermission, 0};
    default:
      return {fileFailure::kReadError, 0};
  }
}
