// A message file before a message is added to it.
#include "requests/message_file.h"

#include <algorithm>
#include <cerrno>

#include "platform/files/dos_path.h"
#include "requests/message_base.h"
#include "requests/start_of_message.h"

namespace telvo {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr off_t kCtrlZReach = 128;

}  // namespace

UpdateFile OpenMessageFile(const std::string& path, const struct stat& named,
                           const std::string& fileName) {
  if (named.st_mode == 0) {
    const NameKind kind = KindOfName(path);
    if (kind == NameKind::kBrokenLink) RaiseMissing(path);
    if (kind == NameKind::kLoop) RaiseErrno(ELOOP, path, true);
    return UpdateFile();
  }
  if (!S_ISREG(named.st_mode)) RefuseBase(fileName + " is not a regular file", path);
  return UpdateFile(path, Access::kUpdate);
}

off_t FirstStartOfSlotOrLater(UpdateFile& file, int slot, off_t end, off_t from) {
  for (const StartOfMessage& start : StartsOfMessages(file, end, from)) {
    if (start.slot >= slot) return start.at;
  }
  return -1;
}

AppendPoint FindAppendPoint(UpdateFile& file, int slot, const std::string& fileName,
                            const JournalPlan* before, const KeptMessageFile* kept) {
  AppendPoint point;
  if (!file.isOpen() || (before != nullptr && before->createsMessageFile)) return point;
  point.exists = true;
  point.identity = file.identity();
  if (before != nullptr) {
    point.length = before->messageLength;
    point.at = before->appendAt;
    point.overwritten = before->overwritten;
  } else {
    point.length = file.openedLength();
    const off_t tailStart = std::max<off_t>(0, point.length - kCtrlZReach);
    const std::string tail =
        file.ReadAt(tailStart, static_cast<std::size_t>(point.length - tailStart));
    const std::size_t ctrlZ = tail.find(kCtrlZ);
    point.at = ctrlZ == std::string::npos ? point.length : tailStart + static_cast<off_t>(ctrlZ);
    point.overwritten = tail.substr(static_cast<std::size_t>(point.at - tailStart));
  }

  // What this run's last message left of this file, unchanged since, is known to hold no slot
  // above that message's; only what follows it is read.
  const bool known = kept != nullptr && kept->path == file.path() &&
                     kept->identity == file.identity() && kept->end == file.openedLength() &&
                     kept->highestSlot < slot && kept->end <= point.at;
  const off_t taken = FirstStartOfSlotOrLater(file, slot, point.at, known ? kept->end : 0);
  if (taken >= 0) {
    RefuseBase(fileName + " already holds a start-of-message line of slot " + std::to_string(slot) +
                   " or a later one, at offset " + std::to_string(taken),
               file.path());
  }
  if (point.at > 0) {
    const std::string lastBytes = file.ReadAt(
        std::max<off_t>(0, point.at - 2), static_cast<std::size_t>(std::min<off_t>(2, point.at)));
    if (lastBytes.ends_with("\r\n")) {
      point.lineEndFirst = "";
    } else if (lastBytes.ends_with("\r")) {
      point.lineEndFirst = "\n";
    } else {
      point.lineEndFirst = "\r\n";
    }
  }
  return point;
}

}  // namespace telvo
