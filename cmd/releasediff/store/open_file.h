// Opening a cache file for reading in a tree that others may change while a
// run reads it, without ever blocking on it or reading what it was not.
//
// The race model. A run lists a root, opens its newest month, lists the
// month and then opens, reads and looks at each file. Anyone who can write
// the cache can, between any two of those steps, rewrite a file, rename
// another over it, or put a link, a directory, a FIFO or a socket in its
// place, and swap the month itself. The run must never wait on a FIFO,
// read a device, read a file of another month than the one it listed, or
// take a torn file for a whole one, save in the cases of 4. What can
// change, between which two looks, and what holds it:
//
// 1. The month, between the root's listing and its opening: the entry
//    found to be a directory is opened from the root's descriptor without
//    following a link, so a month swapped for a link or a file ends the run
//    (month.cc). From then on the month is held by its descriptor, and
//    every listing of it and every file in it is looked up from that
//    descriptor, never by its path again: a month renamed or replaced
//    while the run reads it is not read in its new form. (A root whose text
//    takes a ".." against the segment before it names another directory
//    than the one listed, so its month is opened at its text, month.cc.)
//    Tested by HostileE2eTest.MonthDirectoryThatIsALinkIsNotAMonth and
//    RootWithDotDotAfterALinkIsReadWhereItsTextLeads. A directory is
//    listed with permission to read it alone, as a listing needs no more:
//    the very directory held is opened for reading through /proc/self/fd;
//    without /proc, "." is looked up in it (which needs search permission
//    too), and where that is refused its text is opened and kept only if
//    it is the directory held (else the directory changed). Tested by
//    ListDirectoryTest.ReadableDirectoryThatCannotBeSearchedIsListed and
//    HostileE2eTest.DirectoryThatCanBeReadButNotSearched.
//
// 2. A file's entry, between the month's listing and the file's opening:
//    it may have become anything. openRegularFile takes one of three ways.
//    a. An entry the listing showed as a regular file is opened for reading
//       at once, with O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, and judged by
//       fstat on that very descriptor. A link put there since is not
//       followed (ELOOP, and the entry takes way b); a FIFO renamed there
//       opens without waiting for a writer and is refused by the fstat
//       before any read; a device node cannot be put there by a process
//       without the privilege to make one, since neither a rename nor a
//       link crosses file systems. One opening and one closing a file
//       instead of two each. Tested by
//       ReadRegularFileAtTest.ListedRegularFileIsOpenedAtOnce.
//    b. Any other entry (a link, a type the listing did not give, an entry
//       way a passed on) is held first by an O_PATH descriptor, which opens
//       nothing for reading: a FIFO cannot block the run and a device has
//       no effect. It is judged by fstat on that descriptor. A link is
//       followed from the month's descriptor and by its whole path (the
//       month's text, "/" and the name), and both must reach the same file:
//       the whole path meets the links on the way to the month as well, so
//       a chain of links is held to the kernel's bound on the whole path.
//       A regular file is then opened for reading through /proc/self/fd of
//       the held descriptor: the very file that was judged, whatever the
//       entry holds by now. Tested by
//       ReadRegularFileAtTest.EntrySwappedAfterTheLookIsNotOpened and
//       FilesAreNamedByTheWholePathToo; the /proc/self/fd directory held by
//       another process than the one reading is not used, tested by
//       DirectoryOpenedBeforeAForkReadsTheChildsFile.
//    c. Where /proc cannot be had (not mounted, or refused to a process
//       that may not be traced), way b opens the entry again by name, with
//       O_NONBLOCK, and keeps the descriptor only if fstat finds on it the
//       regular file (the same device and inode) that was judged: a FIFO or
//       device put there in between may be opened, but is never waited on
//       or read, and the file is tried again. Tested by
//       ReadRegularFileAtTest.ReopenWithoutProcTakesOnlyTheFileLookedAt.
//
// 3. The file, between its opening and the end of its read: it may be
//    rewritten in place, grow, shrink or be renamed over. That is the
//    read's to see (read_file.h). It compares the looks before and after
//    (device, inode, size, modification and change times) and reads a file
//    that differs again, a few times at most (tested by
//    ReadRegularFileAtTest.FileChangedBetweenTheLooksIsReadAgain). No
//    attempt takes more than the file's size at its first look and a
//    margin, and a file grown past that is changing at once, so a writer
//    faster than the read costs what the file was when first seen (tested
//    by GrowthIsBoundedByTheFirstLook). A file whose times are so recent
//    that a write may still be going on is waited for (tested by
//    RecentFileIsWaitedForAndReadAgain); a time with no sub-second part,
//    from a file system that keeps whole seconds, may stand for any time
//    of the second after it, or of the two after it on FAT's (tested by
//    TimesOfWholeSecondsStandForTheirGrain). All the waits of a run, for
//    files and busy directories, draw on one budget of about two seconds;
//    once it is spent a file that would be waited for is changing at once
//    (tested by WaitsShareTheRunsBudget and
//    ChangingE2eTest.BusyFilesShareOneBudgetOfWaits).
//
// 4. What no look can see. A writer that stores into the file through a
//    shared mapping stamps its times only at its first store into a page
//    that was clean: stores into pages already dirty change bytes and
//    leave size and times alone. One that stalls half way through its
//    writes for longer than the wait for recent times leaves a torn file
//    whose size and times hold still. Both can be read as whole. A writer that
//    writes a new file and renames it over the old one is always read as one
//    version or the other; the manual page tells writers so.
//
// The calls and what their failures say. Every system call of the store is
// made through readOptions::Calls (the C library's in a run, a test's own
// in the tests), and what its error number says is the same whichever
// call gives it (failure.h):
// - EINTR (a signal came) is never a fact: openat, fstat, fstatat,
//   fstatfs, read and readdir are made again at once.
// - EAGAIN and ETXTBSY (busy for now, such as a file under a lease): a
//   file's attempt ends and another follows after a pause, and a file
//   still busy after a few is changing; a directory's step (its opening,
//   each read of its entries, the look at an entry the listing gave no
//   type for) is made again after a pause, and a directory still busy
//   after a few fails the run with that reason.
// - The file's own conditions (missing, not a directory or not a regular
//   file, no permission, a loop, a path too long, a device or socket with
//   nothing behind it, too large to describe) make it absent, or a listing
//   empty, without a message.
// - Anything else, a device that fails (EIO) or a process out of
//   descriptors or memory alike, ends the run with a line that names the
//   path and the reason: it is not known what the tree holds.
// - close is never made again and what it returns is not looked at: Linux
//   releases the descriptor whatever close returns, so a second close
//   could only close one opened since, and a descriptor only read from
//   holds nothing for close to fail on that the reads and looks before it
//   did not see.
// Tested by ReadRegularFileAtTest.CallsThatFailForAMomentAreMadeAgain and
// ErrorsOfTheMachineAreToldFromTheFilesOwn,
// ListDirectoryTest.FailingCallsAreMadeAgainOrEndTheListing,
// BusyDirectoryDrawsOnTheBudget and OpeningADirectoryIsMadeAgainOrFails,
// FindLatestMonthTest.RootThatFailsToListIsAFailureNotAnEmptyRoot,
// DiscoverPackagesTest.MonthThatFailsToListNamesItself and
// HostileE2eTest.ReadThatTheMachineFailsEndsTheRun.
#ifndef RELEASEDIFF_STORE_OPEN_FILE_H_
#define RELEASEDIFF_STORE_OPEN_FILE_H_

#include <sys/stat.h>

#include "store/directory.h"
#include "store/failure.h"
#include "store/options.h"

// How an opening ended: with a descriptor open for reading, with the
// reason the file cannot be read, or with a file that changed or was busy,
// to be tried again.
enum class openingEnd { kOpened, kRefused, kAgain };

struct opening {
  openingEnd End = openingEnd::kRefused;
  fileStatus Status;      // why, when refused
  int Fd = -1;            // when opened: the caller's to close
  struct stat Looked {};  // when opened: the file, as fstat saw it then
};

// Opens the entry `name` of `dir`, which its listing showed as `listed`,
// for reading, if it is a regular file once links are followed. Every call
// is made through o.Calls, and o.Hook is told of the look.
opening openRegularFile(const lookupDirectory& dir, const char* name,
                        listedType listed, const readOptions& o);

#endif  // RELEASEDIFF_STORE_OPEN_FILE_H_
