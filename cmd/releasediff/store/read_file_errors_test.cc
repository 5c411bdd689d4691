// Reads whose system calls fail: for a moment (a signal, a lease), for a
// condition of the file, or for a fault of the process or the machine.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "store/read_file.h"
#include "testing/failing_calls.h"
#include "testing/testutil.h"

namespace {

using testutil::call;
using testutil::callFailure;
using testutil::failingCalls;
using testutil::TempDir;
using testutil::writeFile;

constexpr listedType kListedRegular = listedType::kRegularFile;
constexpr listedType kNotListed = listedType::kOther;

struct failureCase {
  const char* what;
  std::vector<callFailure> failures;
  listedType listed;
  fileFailure want;
  int error;   // the reason kept with a failure of the machine
  int pauses;  // taken before the end
};

// Runs each case on a small file, read with calls that fail as it says,
// and expects its outcome, with the file's bytes exactly when it is read.
void expectOutcomes(const std::vector<failureCase>& cases) {
  TempDir tmp;
  const std::string content = "{\"releases\":[]}";
  writeFile(tmp.sub("x.json"), content);
  const lookupDirectory dir = openLookupDirectory(tmp.path());
  ASSERT_EQ(dir.Status.Failure, fileFailure::kNone);
  for (const failureCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) +
                 (c.listed == kListedRegular ? ", listed as regular" : ""));
    const failingCalls calls(c.failures);
    int pauses = 0;
    readOptions o;
    o.Calls = &calls;
    o.Pause = [&pauses](int) { ++pauses; };
    memory::PaddedBuffer data("old");
    const fileStatus got = readRegularFileAt(dir, "x.json", data, o, c.listed);
    EXPECT_EQ(got.Failure, c.want);
    EXPECT_EQ(got.Error, c.error) << std::strerror(got.Error);
    EXPECT_EQ(data.View(), c.want == fileFailure::kNone ? content : "");
    EXPECT_EQ(pauses, c.pauses);
  }
}

// A signal that interrupts a call says nothing about the file: the call is
// made again at once, wherever in the opening or the read it comes. A
// call that finds the file busy is given another attempt after a pause.
// A file that stays busy is changing. What close says is not looked at:
// the descriptor is released whatever it returns, and it comes after all
// that is read.
TEST(ReadRegularFileAtTest, CallsThatFailForAMomentAreMadeAgain) {
  const int every = -1;
  std::vector<failureCase> cases;
  for (const listedType listed : {kListedRegular, kNotListed}) {
    const std::vector<failureCase> each = {
        {"the opening interrupted",
         {{call::kOpenAt, EINTR}},
         listed,
         fileFailure::kNone,
         0,
         0},
        {"every opening interrupted twice",
         {{call::kOpenAt, EINTR, 1, 2}, {call::kOpenAt, EINTR, 4, 2}},
         listed,
         fileFailure::kNone,
         0,
         0},
        {"the look interrupted",
         {{call::kFstat, EINTR}},
         listed,
         fileFailure::kNone,
         0,
         0},
        {"the look after the read interrupted",
         {{call::kFstat, EINTR, 2}},
         listed,
         fileFailure::kNone,
         0,
         0},
        {"the read interrupted",
         {{call::kRead, EINTR}},
         listed,
         fileFailure::kNone,
         0,
         0},
        {"the opening busy",
         {{call::kOpenAt, EAGAIN}},
         listed,
         fileFailure::kNone,
         0,
         1},
        {"the look busy",
         {{call::kFstat, EAGAIN}},
         listed,
         fileFailure::kNone,
         0,
         1},
        {"the look after the read busy",
         {{call::kFstat, EWOULDBLOCK, 2}},
         listed,
         fileFailure::kNone,
         0,
         1},
        {"the read busy",
         {{call::kRead, EAGAIN}},
         listed,
         fileFailure::kNone,
         0,
         1},
        {"every look busy",
         {{call::kFstat, EAGAIN, 1, every}},
         listed,
         fileFailure::kChanging,
         0,
         3},
        {"every read busy",
         {{call::kRead, EAGAIN, 1, every}},
         listed,
         fileFailure::kChanging,
         0,
         3},
        {"a text file busy",
         {{call::kOpenAt, ETXTBSY, 1, every}},
         listed,
         fileFailure::kChanging,
         0,
         3},
        {"every close failing",
         {{call::kClose, EINTR, 1, 1}, {call::kClose, EIO, 2, every}},
         listed,
         fileFailure::kNone,
         0,
         0},
    };
    cases.insert(cases.end(), each.begin(), each.end());
  }
  // Only the file that is looked at first is opened again, through /proc.
  cases.push_back({"the opening through /proc interrupted",
                   {{call::kOpenAt, EINTR, 2}},
                   kNotListed,
                   fileFailure::kNone,
                   0,
                   0});
  cases.push_back({"the opening through /proc busy",
                   {{call::kOpenAt, EAGAIN, 2}},
                   kNotListed,
                   fileFailure::kNone,
                   0,
                   1});
  expectOutcomes(cases);
}

// A device that fails (EIO), a network file system that lost the file
// (ESTALE) or its server (ENOTCONN), and any error no call is known to
// give for a file's own condition, end the run with the reason of the
// step: the opening (its look included) or the read (the look after it
// included). The file's own conditions keep it absent, whichever call
// gives them: no permission, a loop, a node with no device behind it, a
// file too large to describe.
TEST(ReadRegularFileAtTest, ErrorsOfTheMachineAreToldFromTheFilesOwn) {
  const int every = -1;
  std::vector<failureCase> cases;
  for (const listedType listed : {kListedRegular, kNotListed}) {
    const std::vector<failureCase> each = {
        {"the opening failing",
         {{call::kOpenAt, EIO}},
         listed,
         fileFailure::kCannotOpen,
         EIO,
         0},
        {"the look failing",
         {{call::kFstat, EIO}},
         listed,
         fileFailure::kCannotOpen,
         EIO,
         0},
        {"the read failing",
         {{call::kRead, EIO}},
         listed,
         fileFailure::kCannotRead,
         EIO,
         0},
        {"the look after the read failing",
         {{call::kFstat, EIO, 2}},
         listed,
         fileFailure::kCannotRead,
         EIO,
         0},
        {"a stale handle",
         {{call::kOpenAt, ESTALE}},
         listed,
         fileFailure::kCannotOpen,
         ESTALE,
         0},
        {"a server gone",
         {{call::kRead, ENOTCONN}},
         listed,
         fileFailure::kCannotRead,
         ENOTCONN,
         0},
        {"an error of no known meaning",
         {{call::kRead, EINVAL}},
         listed,
         fileFailure::kCannotRead,
         EINVAL,
         0},
        {"no permission to open",
         {{call::kOpenAt, EACCES, 1, every}},
         listed,
         fileFailure::kNoPermission,
         0,
         0},
        {"no permission to read",
         {{call::kRead, EPERM}},
         listed,
         fileFailure::kNoPermission,
         0,
         0},
        {"no device behind it",
         {{call::kOpenAt, ENXIO, 1, every}},
         listed,
         fileFailure::kNotRegularFile,
         0,
         0},
        {"no driver behind it",
         {{call::kOpenAt, ENODEV, 1, every}},
         listed,
         fileFailure::kNotRegularFile,
         0,
         0},
        {"too large to describe",
         {{call::kFstat, EOVERFLOW}},
         listed,
         fileFailure::kReadError,
         0,
         0},
    };
    cases.insert(cases.end(), each.begin(), each.end());
  }
  // The listing showed a regular file, and an opening refused for a
  // condition of the file looks at the entry anew: what it holds by now
  // is read.
  cases.push_back({"listed as regular, refused once for a loop",
                   {{call::kOpenAt, ELOOP}},
                   kListedRegular,
                   fileFailure::kNone,
                   0,
                   0});
  expectOutcomes(cases);
}

}  // namespace
