// The files of a message base that TELVO writes (MESSAGE.CTL, the message files, the roll-back
// journal) are used only when they are its own: a regular file with one hard link, reached by its
// own name and never through a symbolic link that someone else could have put there. The
// directories on the way may be links, as a sysop lays the base out.
#pragma once

#include <sys/stat.h>

#include <string>

namespace telvo {

// How the last part of a base file's name may be a symbolic link.
enum class LinkRule {
  kNever,    // the journal and the message files: never (opened with O_NOFOLLOW)
  kTrusted,  // MESSAGE.CTL: only a link that belongs to root or to the user the run acts as (the
             // kernel's protected_symlinks rule); any other link is refused without being followed
  kAny,      // a file only read by telvo --check, which reports what a run refuses: no rule
};

// How a refusal names the file at a Linux path: "TELVO.JNL" for "/srv/gt/MAIN/TELVO.JNL".
std::string BaseFileName(const std::string& path);

// Opens the Linux path as open(2) does with flags and mode, following the last part of the name
// only as rule allows. Returns the descriptor, or -1 with errno set for a failure the caller words
// itself (ENOENT for a missing file, a link to nothing that rule allows included); rides out EINTR
// and ends at a stop signal. Raises, without opening anything: a link that rule refuses as a
// refused base (65: "TELVO.JNL is a symbolic link to /etc/passwd"; for kTrusted "... that belongs
// to uid 1000, neither root nor the user TELVO writes as (uid 0)"); a link to nothing that kNever
// meets as "Broken symbolic link" (66); a loop of links anywhere in the path as "Too many levels of
// symbolic links" (66).
int OpenOwnFile(const std::string& path, int flags, mode_t mode, LinkRule rule);

// Refuses the file open at path, as its status open (fstat) tells, when it has a second name (65:
// "00005.MES has 2 hard links"): writing it would change a file outside the base, or another of
// its files. A file with no name left (removed while it was opened) is refused as well ("has 0
// hard links") unless unnamedTaken: a caller that finds out itself that the name names another
// file now.
void RefuseOtherLinks(const struct stat& open, const std::string& path, bool unnamedTaken = false);

// What a run refuses of the name at path under rule, as its refusal words it, found without
// opening anything (lstat and stat): "TELVO.JNL is a symbolic link to /etc/passwd", "00005.MES has
// 2 hard links". Empty when the name is a regular file a run takes, and also when it names nothing,
// a link to nothing, a loop or something not a regular file: the caller tells those apart
// (KindOfName). Raises the RunError of a failed look-up of another kind.
std::string NotOwnFileWords(const std::string& path, LinkRule rule);

}  // namespace telvo
