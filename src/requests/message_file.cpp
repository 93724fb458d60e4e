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
// Only this many bytes at the end are searched, so an earlier Ctrl-Z stays as text and the
// overwritten tail fits the 128 bytes ReadJournal accepts.
constexpr off_t kCtrlZReach = 128;

}  // namespace

UpdateFile OpenMessageFile(const std::string& path, const struct stat& named,
                           const std::string& fileName) {
  if (named.st_mode == 0) {
    const NameKind kind = KindOfName(path);
    if (kind == NameKind::kBrokenLink) RaiseMissing(path);
    if (kind == NameKind::kLoop) RaiseErrno(ELOOP, path, true);
    // A link to what cannot be reached: the own-file open names it.
    if (kind == NameKind::kUnreachableLink) return UpdateFile(path, Access::kUpdate);
    return UpdateFile();
  }
  if (!S_ISREG(named.st_mode)) RefuseBase(fileName + " is not a regular file", path);
  return UpdateFile(path, Access::kUpdate);
}

namespace {

// The last two bytes of file before end that the host reads: NULs are dropped, as it drops them.
std::string LastReadBytes(UpdateFile& file, off_t end) {
  std::string last;
  for (off_t to = end; to > 0 && last.size() < 2;) {
    const off_t from = std::max<off_t>(0, to - kCtrlZReach);
    const std::string piece = file.ReadAt(from, static_cast<std::size_t>(to - from));
    for (std::size_t i = piece.size(); i > 0 && last.size() < 2; --i) {
      if (piece[i - 1] != '\0') last.insert(last.begin(), piece[i - 1]);
    }
    to = from;
  }
  return last;
}

}  // namespace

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
  // above that message's and no Ctrl-Z: only what follows it is read.
  const bool known = kept != nullptr && kept->path == file.path() &&
                     kept->identity == file.identity() && kept->end == file.openedLength() &&
                     kept->highestSlot < slot && kept->end <= point.at;
  MessageFileBytes bytes;
  for (const StartOfMessage& start :
       StartsOfMessages(file, point.at, known ? kept->end : 0, &bytes)) {
    if (start.slot < slot) continue;
    RefuseBase(fileName + " already holds a start-of-message line of slot " + std::to_string(slot) +
                   " or a later one, at offset " + std::to_string(start.at),
               file.path());
  }
  // The host stops reading at a Ctrl-Z: a text after one would never be read.
  if (bytes.firstCtrlZ >= 0) {
    RefuseBase(fileName + " holds a Ctrl-Z at offset " + std::to_string(bytes.firstCtrlZ) +
                   ", more than 128 bytes before its end: the host stops reading there, so a "
                   "message after it would never be read",
               file.path());
  }
  // The tail the text overwrites is padding; a message there would be destroyed.
  const std::vector<StartOfMessage> inTail = StartsOfMessagesIn(point.overwritten, point.at);
  if (!inTail.empty()) {
    RefuseBase(fileName + " holds a start-of-message line of slot " +
                   std::to_string(inTail.front().slot) + " at offset " +
                   std::to_string(inTail.front().at) + ", after the Ctrl-Z at offset " +
                   std::to_string(point.at) + " that a new text would overwrite",
               file.path());
  }
  if (point.at > 0) {
    const std::string lastBytes = LastReadBytes(file, point.at);
    if (lastBytes.empty() || lastBytes.ends_with("\r\n")) {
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
