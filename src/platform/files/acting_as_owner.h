// Root's work on a message base that belongs to another user, done as that user: so that a run
// from the system's crontab can write nothing there that the base's owner could not, and every
// file it creates belongs to the host. The effective user, group and supplementary groups are
// changed as Postfix's local delivery changes them (set_eugid); glibc applies each change to every
// thread of the process.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace telvo {

// While it lives, the process acts as the owner of a file when it runs as root and the file
// belongs to another user; otherwise it changes nothing.
class ActingAsOwner {
 public:
  // When the effective user is root and the DOS path names a file (through links) that belongs to
  // another user, takes on that user as the effective user and the file's group as the effective
  // group and the only supplementary group. A path that names nothing, or cannot be resolved,
  // changes nothing: the open that follows says why. Raises "Cannot act as the owner of the
  // message base" (70) when a change fails, with root's own identity put back.
  explicit ActingAsOwner(const std::string& dosPath);
  // Ends acting as the owner (End).
  ~ActingAsOwner();
  ActingAsOwner(const ActingAsOwner&) = delete;
  ActingAsOwner& operator=(const ActingAsOwner&) = delete;

  // Puts root's own identity back when it was changed: the effective user root, and its effective
  // group and supplementary groups as they were. Later calls do nothing.
  void End();
  // Whether the process acts as the owner now.
  bool acting() const { return acting_; }
  // Whether the base's work may go on in a file, opened since, that belongs to fileOwner: always
  // for a process that was not root; for root, only when the file belongs to the user it acts as
  // now (the owner looked up, or root itself), so that a file put in place of the one looked up
  // is never written as another user.
  bool Fits(uid_t fileOwner) const;

 private:
  bool startedAsRoot_ = false;
  bool acting_ = false;
  gid_t ownGroup_ = 0;
  std::vector<gid_t> ownGroups_;
};

}  // namespace telvo
