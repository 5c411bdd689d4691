// Directories held open by a descriptor, to look files up in and to list by
// each entry's own type.
#ifndef RELEASEDIFF_STORE_DIRECTORY_H_
#define RELEASEDIFF_STORE_DIRECTORY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "store/failure.h"
#include "store/options.h"

// What a directory's listing showed an entry to be, for the read of it
// that follows: a regular file by the type the listing gave, or anything
// else (a link, a type the file system did not give, or no listing at all).
enum class listedType : std::uint8_t { kOther, kRegularFile };

struct dirEntry {
  std::string Name;
  bool IsDir = false;  // by the entry's own type; links are not followed
  listedType Listed = listedType::kOther;  // by the listing's type alone
};

// A directory held open to look files up in and to list: one step per file
// instead of a walk of the whole path, and a directory that is replaced
// while the run reads it is not looked up again. Opening it needs no read
// permission, so that a directory that may be searched but not listed
// still gives its files. Tested by
// ReadRegularFileAtTest.SearchableUnlistableDirectoryGivesItsFiles.
struct lookupDirectory {
  int Fd = -1;
  fileStatus Status{fileFailure::kNotFound, 0};  // why Fd is -1
  // The text the run names the directory by. A file in it is named by this
  // text, "/" and its name: a name whose whole path is too long is not
  // found, and a link in it is followed as that whole path would follow it
  // (open_file.h). Empty: the file is named by its descriptor alone.
  std::string Path;
  // The process's own descriptors (/proc/self/fd) held open too, through
  // which a file is opened again for reading and the directory itself for
  // listing; -1 without /proc.
  int OwnFds = -1;
  // The process that opened OwnFds: a child forked since would find its
  // parent's descriptors there. Asked at each file that takes the reopen;
  // a page cleared on fork would save the call, but an emulated system
  // may accept that advice and not keep it.
  int OwnPid = 0;
  // What a file time with no sub-second part may stand for: any time of
  // this many milliseconds after it (learnStampGrain).
  int StampGrainMs = 1000;

  lookupDirectory() = default;
  lookupDirectory(lookupDirectory&& other) noexcept;
  lookupDirectory& operator=(lookupDirectory&& other) noexcept;
  lookupDirectory(const lookupDirectory&) = delete;
  lookupDirectory& operator=(const lookupDirectory&) = delete;
  ~lookupDirectory();
};

// The directory `dir`, a link to one included, named by `dir`; an empty
// path opens nothing and finds nothing.
lookupDirectory openLookupDirectory(const std::string& dir,
                                    const readOptions& o = readOptions());

// The entry `name` of `parent` if it is a directory itself; a link is not
// followed (kNotDirectory, as for any other entry that is not one). It is
// named by `path`, which must be the text that names the same directory.
lookupDirectory openSubdirectory(const lookupDirectory& parent,
                                 const std::string& name, std::string path,
                                 const readOptions& o = readOptions());

// Sets d.StampGrainMs from the file system that holds `d`: 2000 where it
// keeps times of even seconds (FAT, exFAT), else 1000, for the file systems
// that keep whole seconds (ext4 with small inodes, HFS+, some network file
// systems). One call for the directory, none for its files.
void learnStampGrain(lookupDirectory& d, const readOptions& o = readOptions());

struct dirListing {
  std::vector<dirEntry> Entries;  // empty unless Status.Failure is kNone
  fileStatus Status;
};

// The entries of `dir` other than "." and "..", in no particular order. A
// listing that fails part way gives no entries. It needs permission to read
// the directory alone, not to search it: the very directory held is opened
// for reading through /proc; without /proc, by looking up "." in it, and
// where that is refused, by its text, taken only if it is the directory
// held (else kChanging). A call interrupted by a signal is made again, and
// one that finds the directory busy again after a pause, a few times.
// Tested by ListDirectoryTest.ReadableDirectoryThatCannotBeSearchedIsListed
// and FailingCallsAreMadeAgainOrEndTheListing.
dirListing listDirectory(const lookupDirectory& dir,
                         const readOptions& o = readOptions());

#endif  // RELEASEDIFF_STORE_DIRECTORY_H_
