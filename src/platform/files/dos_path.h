// DOS paths on Linux: backslashes, drive letters mapped through TELVO_DRIVE_X, and
// case-insensitive resolution of each part of a path.
#pragma once

#include <sys/stat.h>

#include <string>

namespace telvo {

// Turns a DOS path ("C:\GT\MAIN\nodelist.bbs", "\GTMSGS\00001.MES", "/srv/gt\x.lst") into the
// Linux path to use. Each part is taken as spelled when it exists; otherwise the first directory
// entry (in byte order) that equals it ignoring the case of a to z; otherwise as spelled, so a
// file that is created gets the name as spelled. A drive letter without its TELVO_DRIVE_X
// variable raises "Path not found". The answer is always that of the directories as they are
// now: an entry created, removed or renamed since the last call is seen.
std::string ResolveDosPath(const std::string& dosPath);

// The same, and the status of what the resolved path names (stat(2), following links) in named;
// named's st_mode is 0 when it names nothing that can be reached (a link to nothing included).
// A path that is there as spelled costs one stat call. Listings of the directories it had to look
// into are kept while a stat of each shows it unchanged (the same directory with the same change
// and modification times), and so is the answer for a path that is not there as spelled: asked
// again, such a path costs one stat call for each directory its answer rests on (one for a file
// missing from a directory that is there), and lists nothing again. What is kept is kept apart
// for each effective user and group, as what they may list differs.
std::string ResolveDosPath(const std::string& dosPath, struct stat& named);

// How many directory listings resolution has read (the other looks came from listings it kept):
// for tests and measurements.
long DosDirectoryListingsRead();

// Whether resolution keeps the listing of a directory whose status is directory: only once its
// last change lies further back than the step of its time stamps (judged from their digits) and a
// clock tick, so that any change from now on gives it another stamp.
bool DirectoryListingKept(const struct stat& directory);

// The Linux path ResolveDosPath gives when every part of the DOS path is there as spelled, made
// without asking the file system: a caller opens it first and resolves the DOS path only when
// that finds nothing (ENOENT). Raises "Path not found" for an unmapped drive.
std::string SpelledDosPath(const std::string& dosPath);

// The directory a Linux path lies in: "/srv/gt" for "/srv/gt/NODELIST.BBS", "/" for "/x", "."
// for a name without a slash.
std::string ParentDirectory(const std::string& linuxPath);

// Words and status for a file that could not be opened because it is missing: "Path not found"
// when the directory it would lie in is missing, "Broken symbolic link" when the name is a link
// to nothing (a share that is not mounted), else "File not found".
[[noreturn]] void RaiseMissing(const std::string& linuxPath);

}  // namespace telvo
