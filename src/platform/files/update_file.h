// A file read and written at offsets: the message files and the roll-back journal of the message
// base, whose every change the request writer plans and can put back.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/own_file.h"
#include "platform/files/text_file.h"
#include "platform/process/run_error.h"

namespace telvo {

// What a Linux path names, found without opening it (a FIFO is never opened to learn it).
enum class NameKind {
  kNothing,          // no such name (a symbolic link to nothing counts as a broken link, below)
  kRegular,          // a regular file, or a symbolic link to one
  kOther,            // a directory, FIFO, device, socket, or a link to one
  kBrokenLink,       // a symbolic link to nothing
  kLoop,             // a loop of symbolic links, at the name or in a directory on the way (ELOOP)
  kUnreachableLink,  // a symbolic link to what the user cannot reach (no search permission)
};

// What path names now. Raises the RunError of a failure other than a missing name.
NameKind KindOfName(const std::string& path);

// How an UpdateFile is opened.
enum class Access {
  kRead,    // an existing file, for reading only
  kUpdate,  // an existing file, for reading and writing
  kCreate,  // a new file, created empty, for reading and writing
};

// The rules of an open beside its access: which links the name may be (every open of a file of
// the base is checked: see own_file.h), and the mode a file it creates gets.
struct OpenRules {
  LinkRule links = LinkRule::kNever;
  // The permission bits (07777) of a created file, set with fchmod whatever the umask; nothing:
  // 0666 and the umask.
  std::optional<mode_t> createMode;
};

// The rules of an open that takes links as rule says and creates nothing with bits of its own.
inline OpenRules LinksAs(LinkRule rule) { return OpenRules{rule, std::nullopt}; }

// The rules of an open that creates a file (no link followed) with the permission bits mode.
inline OpenRules CreatedWithMode(mode_t mode) { return OpenRules{LinkRule::kNever, mode}; }

// One open file; closed when it goes out of scope.
class UpdateFile {
 public:
  // Nothing open.
  UpdateFile() = default;
  // Opens the Linux path as access says, under rules: a link the rules refuse is never followed,
  // and the open file is checked before anything is read or written (OpenOwnFile and
  // RefuseOtherLinks; kAny: no check). Never waits (O_NONBLOCK), and a file that is not a regular
  // one is closed again and refused: "Not a regular file" (65). Raises the RunError of a failure
  // ("File not found", "Path not found", "File access denied", an existing file for kCreate, a
  // refused link or second name, ...).
  UpdateFile(const std::string& path, Access access, const OpenRules& rules = {});
  ~UpdateFile();
  UpdateFile(const UpdateFile&) = delete;
  UpdateFile& operator=(const UpdateFile&) = delete;
  // Opens the Linux path as access says (kRead or kUpdate) when it names a file; nothing when it
  // names nothing (ENOENT; a link to nothing too where the rules follow links). Otherwise as the
  // constructor.
  static std::optional<UpdateFile> OpenIfThere(const std::string& path, Access access,
                                               const OpenRules& rules = {});
  // Creates the Linux path as a new, empty file for reading and writing, with the permission bits
  // mode when given (as OpenRules' createMode); nothing when a name of that name is there already
  // (a link included, which is never followed). Raises the RunError of another failure.
  static std::optional<UpdateFile> CreateIfMissing(const std::string& path,
                                                   std::optional<mode_t> mode = std::nullopt);
  // Takes over other's open file; other is left with nothing open.
  UpdateFile(UpdateFile&& other) noexcept;
  UpdateFile& operator=(UpdateFile&& other) noexcept;

  // Whether a file is open; its Linux path; which file it is.
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  FileIdentity identity() const { return identity_; }
  // The file's length when it was opened (from the same status that tells it is regular).
  off_t openedLength() const { return openedLength_; }

  // The file's length now.
  off_t Length();
  // Up to size bytes from offset at; fewer only at the end of the file.
  std::string ReadAt(off_t at, std::size_t size);
  // Writes all of bytes at offset at with one write; a short write is "Disk full" (74).
  void WriteAt(off_t at, std::string_view bytes);
  // Sets the file's length.
  void Truncate(off_t length);
  // Puts the file's data and length on disk (fdatasync).
  void Sync();
  // Closes the file; a failed close raises its RunError (the file stays usable for a roll-back).
  void Close();

 private:
  bool Open(const std::string& path, Access access, const OpenRules& rules, bool missingIsNothing);
  // Gives the file just created the bits createMode names (nothing: leaves them).
  void SetCreatedMode(const std::optional<mode_t>& createMode);
  std::string path_;
  int fd_ = -1;
  FileIdentity identity_;
  off_t openedLength_ = 0;
};

// Removes the file at the Linux path and puts the removal on disk (fsync of its directory), when
// the name is still the file identity, which the caller opened and checked, and no symbolic link.
// A file already gone is no error. A name that is a link or another file now is left as it is and
// refused (65: "00006.MES is a symbolic link to /etc/passwd", "00006.MES is not the file that was
// checked").
void RemoveFile(const std::string& path, FileIdentity identity);

// Removes the name at the Linux path without putting the removal on disk, when it is still the
// file identity and no symbolic link; false when it was not removed (a name already gone counts
// as removed; one that is a link or another file now stays).
[[nodiscard]] bool RemoveName(const std::string& path, FileIdentity identity);

// Runs step and gives its RunError instead of raising it: for a roll-back, which must report its
// own failure after the error that caused it.
template <typename Step>
std::optional<RunError> Attempt(Step step) {
  try {
    step();
  } catch (const RunError& error) {
    return error;
  }
  return std::nullopt;
}

}  // namespace telvo
