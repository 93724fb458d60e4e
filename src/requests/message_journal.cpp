// The roll-back journal: writing it before a message changes the base, checking a journal left
// behind against the files, and putting the base back from it.
#include "requests/message_journal.h"

#include <algorithm>
#include <cstring>

#include "platform/files/checked_close.h"
#include "platform/files/dos_path.h"
#include "platform/process/run_error.h"
#include "requests/message_base.h"
#include "util/crc64.h"

namespace telvo {
namespace {

// The layout of a journal; doc/message-base.md has it as a table.
constexpr char kMagic[] = "TELVOJNL";
constexpr char kEndMagic[] = "TELVOEND";
constexpr std::uint32_t kFormatVersion = 1;
constexpr off_t kFixedHeader = 192;
constexpr off_t kTrailer = 24;  // text length, CRC-64, end magic
constexpr std::size_t kNameField = 12;
constexpr std::size_t kMaxOverwritten = 128;
constexpr std::uint32_t kCreatesMessageFile = 1;
constexpr std::size_t kPiece = 65536;
constexpr off_t kCopyCall = kPiece;  // CopyTextTo writes the text in calls of this many bytes
constexpr off_t kSector = 512;

void PutLittle(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint64_t GetLittle(const std::string& in, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

std::string Header(const JournalPlan& plan) {
  std::string out(kMagic, 8);
  PutLittle(out, kFormatVersion, 4);
  PutLittle(out, static_cast<std::uint64_t>(kFixedHeader) + plan.overwritten.size(), 4);
  PutLittle(out, static_cast<std::uint32_t>(plan.number), 4);
  PutLittle(out, plan.createsMessageFile ? kCreatesMessageFile : 0, 4);
  PutLittle(out, static_cast<std::uint64_t>(plan.controlLength), 8);
  PutLittle(out, static_cast<std::uint64_t>(plan.messageLength), 8);
  PutLittle(out, static_cast<std::uint64_t>(plan.appendAt), 8);
  out.append(reinterpret_cast<const char*>(plan.record.data()), plan.record.size());
  std::string name = plan.messageFileName.substr(0, kNameField);
  name.resize(kNameField, '\0');
  out += name;
  PutLittle(out, plan.overwritten.size(), 4);
  out += plan.overwritten;
  return out;
}

std::string Words(const std::string& file, off_t offset, const std::string& what) {
  return file + " at offset " + std::to_string(offset) + ": " + what;
}

bool AllZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// The bytes the journal's run meant the message file to hold from appendAt to the end of what it
// wrote: the text, then whatever of the overwritten tail lies beyond it.
std::string NewImage(const JournalPlan& plan, UpdateFile& journal, off_t headerLength, off_t from,
                     off_t to) {
  std::string bytes;
  const off_t textEnd = plan.appendAt + plan.textLength;
  if (from < textEnd) {
    bytes = journal.ReadAt(headerLength + (from - plan.appendAt),
                           static_cast<std::size_t>(std::min(to, textEnd) - from));
  }
  for (off_t at = std::max(from, textEnd); at < to; ++at) {
    bytes += plan.overwritten[static_cast<std::size_t>(at - plan.appendAt)];
  }
  return bytes;
}

// An emptied journal says nothing, so its removal needs no sync: a power cut that undoes it leaves
// an emptied journal. One that cannot be removed stays, emptied, and so does a name that no longer
// names the journal's file.
void RemoveJournalName(const UpdateFile& journal) {
  static_cast<void>(RemoveName(journal.path(), journal.identity()));
}

}  // namespace

std::string JournalPath(const std::string& controlPath) {
  return ParentDirectory(controlPath) + "/" + kJournalName;
}

JournalWriter::JournalWriter(const std::string& path, const JournalPlan& plan,
                             std::optional<UpdateFile> opened, std::optional<mode_t> createMode)
    : plan_(plan) {
  // An emptied journal is written over. A journal's name is on disk once its creator has synced
  // the directory, which every creator does before it writes anything into it: so a journal just
  // created, or one still empty (its creator may have died before that sync), gets its name put
  // on disk now, before anything is written that it must put back.
  bool created = false;
  if (opened && opened->isOpen()) {
    file_ = std::move(*opened);
    earlierLength_ = file_.openedLength();
  } else if (std::optional<UpdateFile> there = UpdateFile::OpenIfThere(path, Access::kUpdate)) {
    file_ = std::move(*there);
    earlierLength_ = file_.openedLength();
  } else if (std::optional<UpdateFile> made = UpdateFile::CreateIfMissing(path, createMode)) {
    file_ = std::move(*made);
    created = true;
  } else {
    file_ = UpdateFile(path, Access::kUpdate);  // another run's, created meanwhile
    earlierLength_ = file_.openedLength();
  }
  if (created || earlierLength_ == 0) SyncDirectory(ParentDirectory(path));
  pending_ = Header(plan_);
  headerLength_ = static_cast<off_t>(pending_.size());
  plan_.textLength = 0;
  crc_ = Crc64(pending_);
}

void JournalWriter::FlushText() {
  if (pending_.empty()) return;
  file_.WriteAt(written_, pending_);
  written_ += static_cast<off_t>(pending_.size());
  pending_.clear();
}

void JournalWriter::Write(std::string_view bytes) {
  crc_ = Crc64(bytes, crc_);
  pending_.append(bytes);
  plan_.textLength += static_cast<off_t>(bytes.size());
  if (pending_.size() >= kPiece) FlushText();
}

void JournalWriter::Finish() {
  std::string trailer;
  PutLittle(trailer, static_cast<std::uint64_t>(plan_.textLength), 8);
  crc_ = Crc64(trailer, crc_);
  PutLittle(trailer, crc_, 8);
  trailer.append(kEndMagic, 8);
  pending_ += trailer;
  FlushText();
  // A journal is whole only at its exact length: the rest of a longer one before it goes.
  if (earlierLength_ > written_) file_.Truncate(written_);
  file_.Sync();
}

void JournalWriter::CopyTextTo(UpdateFile& file) {
  for (off_t done = 0; done < plan_.textLength;) {
    const std::string piece =
        file_.ReadAt(headerLength_ + done,
                     static_cast<std::size_t>(std::min<off_t>(kPiece, plan_.textLength - done)));
    if (piece.empty()) RaiseRunError("Journal ended early", file_.path(), kExitIoErr);
    file.WriteAt(plan_.appendAt + done, piece);
    done += static_cast<off_t>(piece.size());
  }
  // A text shorter than the tail it overwrote ends the file, as DOS cuts it there.
  const off_t end = plan_.appendAt + plan_.textLength;
  if (end < plan_.messageLength) file.Truncate(end);
}

void JournalWriter::Empty() {
  pending_.clear();
  EmptyJournal(file_);
  file_.Close();
}

void JournalWriter::Discard() {
  Empty();
  RemoveJournalName(file_);
}

JournalReading ReadJournal(const std::string& path) {
  std::optional<UpdateFile> opened = UpdateFile::OpenIfThere(path, Access::kRead);
  if (!opened) return JournalReading{};  // normally there is none
  return ReadJournal(*opened);
}

JournalReading ReadJournal(UpdateFile& file) {
  JournalReading reading;
  reading.size = file.openedLength();
  const std::string fixed = file.ReadAt(0, static_cast<std::size_t>(kFixedHeader));
  reading.emptied = AllZero(fixed.substr(0, sizeof kMagic - 1));
  if (reading.emptied || reading.size < kFixedHeader + kTrailer) return reading;
  const std::string trailer =
      file.ReadAt(reading.size - kTrailer, static_cast<std::size_t>(kTrailer));
  if (fixed.size() != static_cast<std::size_t>(kFixedHeader) ||
      trailer.size() != static_cast<std::size_t>(kTrailer) || fixed.compare(0, 8, kMagic, 8) != 0 ||
      GetLittle(fixed, 8, 4) != kFormatVersion || trailer.compare(16, 8, kEndMagic, 8) != 0) {
    return reading;
  }
  const std::uint64_t overwritten = GetLittle(fixed, 188, 4);
  const std::uint64_t headerLength = GetLittle(fixed, 12, 4);
  const std::uint64_t textLength = GetLittle(trailer, 0, 8);
  if (overwritten > kMaxOverwritten ||
      headerLength != static_cast<std::uint64_t>(kFixedHeader) + overwritten ||
      headerLength + textLength + kTrailer != static_cast<std::uint64_t>(reading.size)) {
    return reading;
  }
  std::uint64_t crc = 0;
  const off_t guarded = reading.size - 16;  // everything before the CRC itself
  for (off_t at = 0; at < guarded;) {
    const std::string piece =
        file.ReadAt(at, static_cast<std::size_t>(std::min<off_t>(kPiece, guarded - at)));
    if (piece.empty()) return reading;
    crc = Crc64(piece, crc);
    at += static_cast<off_t>(piece.size());
  }
  if (crc != GetLittle(trailer, 8, 8)) return reading;

  JournalPlan& plan = reading.plan;
  plan.number = static_cast<int>(GetLittle(fixed, 16, 4));
  plan.createsMessageFile = (GetLittle(fixed, 20, 4) & kCreatesMessageFile) != 0;
  plan.controlLength = static_cast<off_t>(GetLittle(fixed, 24, 8));
  plan.messageLength = static_cast<off_t>(GetLittle(fixed, 32, 8));
  plan.appendAt = static_cast<off_t>(GetLittle(fixed, 40, 8));
  std::memcpy(plan.record.data(), fixed.data() + 48, plan.record.size());
  plan.messageFileName = fixed.substr(176, kNameField);
  plan.messageFileName.resize(plan.messageFileName.find('\0') == std::string::npos
                                  ? kNameField
                                  : plan.messageFileName.find('\0'));
  plan.overwritten = file.ReadAt(kFixedHeader, static_cast<std::size_t>(overwritten));
  plan.textLength = static_cast<off_t>(textLength);
  // A journal names its message file by the message's number, nothing else.
  if (plan.number < 1 || plan.number > kLastMessageNumber ||
      plan.messageFileName != MessageFileName(plan.number) ||
      plan.appendAt + static_cast<off_t>(overwritten) != plan.messageLength ||
      plan.controlLength % kRecordSize != 0) {
    return reading;
  }
  reading.whole = true;
  return reading;
}

JournalStanding JudgeJournal(const std::string& journalPath, const JournalPlan& plan,
                             const std::string& controlPath, const std::string& messagePath) {
  JournalStanding standing;
  std::string& disagreement = standing.disagreement;
  const std::string controlName = "MESSAGE.CTL";
  if (KindOfName(controlPath) != NameKind::kRegular) {
    disagreement = Words(controlName, 0, "not a regular file");
    return standing;
  }
  UpdateFile control(controlPath, Access::kRead, LinksAs(LinkRule::kTrusted));
  const off_t controlLength = control.openedLength();
  if (controlLength < plan.controlLength) {
    disagreement =
        Words(controlName, controlLength,
              "the file is " + std::to_string(controlLength) + " bytes, shorter than the " +
                  std::to_string(plan.controlLength) + " it had before the message");
    return standing;
  }
  if (controlLength > plan.controlLength + kRecordSize) {
    disagreement = Words(controlName, plan.controlLength + kRecordSize,
                         "more than one record follows the " + std::to_string(plan.controlLength) +
                             " bytes it had before the message");
    return standing;
  }
  bool record = false;
  if (controlLength == plan.controlLength + kRecordSize) {
    const std::string last = control.ReadAt(plan.controlLength, kRecordSize);
    const std::string ours(reinterpret_cast<const char*>(plan.record.data()), plan.record.size());
    record = last == ours;
    if (!record && !AllZero(last)) {
      disagreement = Words(controlName, plan.controlLength,
                           "the last record is not the one the journal's run wrote");
      return standing;
    }
  }

  const std::string& name = plan.messageFileName;
  const NameKind kind = KindOfName(messagePath);
  if (kind == NameKind::kNothing || kind == NameKind::kBrokenLink) {
    if (!plan.createsMessageFile) disagreement = Words(name, 0, "the message file is missing");
    return standing;
  }
  if (kind != NameKind::kRegular) {
    disagreement = Words(name, 0, "not a regular file");
    return standing;
  }
  UpdateFile file(messagePath, Access::kRead);
  UpdateFile journal(journalPath, Access::kRead);
  const off_t headerLength = kFixedHeader + static_cast<off_t>(plan.overwritten.size());
  const off_t length = file.openedLength();
  standing.messageFileLength = length;
  const off_t textEnd = plan.appendAt + plan.textLength;
  const off_t shortest = std::min(plan.messageLength, textEnd);
  const off_t longest = std::max(plan.messageLength, textEnd);
  if (length < shortest || length > longest) {
    disagreement = Words(name, length,
                         "the file is " + std::to_string(length) + " bytes, where the journal's " +
                             "run left between " + std::to_string(shortest) + " and " +
                             std::to_string(longest));
    return standing;
  }
  // From the append point on, piece by piece, each piece is what the run wrote, what was there
  // before, or zeros a power cut left. A disk keeps, of each sector, what it held after some write
  // that touched it: the end of one write call followed by zeros is such a state, so the pieces are
  // split at the writer's calls as well as at sectors, the old end and the text's end.
  bool allNew = length == textEnd;
  for (off_t from = plan.appendAt; from < length;) {
    off_t to = std::min<off_t>(length, (from / kSector + 1) * kSector);
    if (from < plan.messageLength) to = std::min(to, plan.messageLength);
    if (from < textEnd) {
      to = std::min(to, textEnd);
      to = std::min(to, plan.appendAt + ((from - plan.appendAt) / kCopyCall + 1) * kCopyCall);
    }
    const std::string actual = file.ReadAt(from, static_cast<std::size_t>(to - from));
    const bool before =
        to <= plan.messageLength &&
        actual == plan.overwritten.substr(static_cast<std::size_t>(from - plan.appendAt),
                                          static_cast<std::size_t>(to - from));
    const bool written = actual == NewImage(plan, journal, headerLength, from, to);
    if (!before && !written && !AllZero(actual)) {
      disagreement = Words(name, from, "bytes the journal's run did not write");
      return standing;
    }
    allNew = allNew && written;
    from = to;
  }
  standing.messageWhole = record && allNew;
  return standing;
}

void EmptyJournal(UpdateFile& journal) {
  // Its magic zeroed, a journal says nothing: one sector written in place, no length changed.
  journal.WriteAt(0, std::string(sizeof kMagic - 1, '\0'));
  journal.Sync();
}

void FinishMessage(UpdateFile& journal, const JournalPlan& plan, RecordFile& control,
                   const std::string& messagePath) {
  UpdateFile file(messagePath, Access::kUpdate);
  RefuseSameFile({plan.messageFileName, file.identity()}, {kControlName, control.identity()},
                 messagePath);
  file.Sync();
  file.Close();
  if (plan.createsMessageFile) SyncDirectory(ParentDirectory(messagePath));
  control.Sync();
  EmptyJournal(journal);
}

void RollBackMessage(const std::string& journalPath, const JournalPlan& plan, RecordFile& control,
                     const std::string& messagePath, bool messageFileTouched) {
  std::optional<RunError> failure;
  if (control.Length() != plan.controlLength && !control.Truncate(plan.controlLength, failure)) {
    throw *failure;
  }
  if (!messageFileTouched) {
    // Nothing of the message file was changed.
  } else if (plan.createsMessageFile) {
    const std::optional<UpdateFile> made = UpdateFile::OpenIfThere(messagePath, Access::kRead);
    if (made)
      RefuseSameFile({plan.messageFileName, made->identity()}, {kControlName, control.identity()},
                     messagePath);
    RemoveFile(messagePath, made ? made->identity() : FileIdentity{});
  } else {
    UpdateFile file(messagePath, Access::kUpdate);
    RefuseSameFile({plan.messageFileName, file.identity()}, {kControlName, control.identity()},
                   messagePath);
    file.WriteAt(plan.appendAt, plan.overwritten);
    file.Truncate(plan.messageLength);
    file.Sync();
    file.Close();
  }
  if (KindOfName(journalPath) == NameKind::kNothing) return;  // emptied and removed already
  UpdateFile journal(journalPath, Access::kUpdate);
  RefuseSameFile({kJournalName, journal.identity()}, {kControlName, control.identity()},
                 journalPath);
  journal.Truncate(0);
  journal.Sync();
  journal.Close();
  RemoveJournalName(journal);
}

void RemoveEmptiedJournal(const std::string& path, FileIdentity control) {
  std::optional<UpdateFile> journal = UpdateFile::OpenIfThere(path, Access::kRead);
  if (!journal) return;
  RefuseSameFile({kJournalName, journal->identity()}, {kControlName, control}, path);
  if (ReadJournal(*journal).emptied) RemoveJournalName(*journal);
}

}  // namespace telvo
