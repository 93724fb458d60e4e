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

// The layout of a journal; doc/message-base.md has it as a table. Format 2 holds a run's messages;
// format 1, of earlier versions, one message.
constexpr char kMagic[] = "TELVOJNL";
constexpr char kEndMagic[] = "TELVOEND";
constexpr std::uint32_t kFormatVersion = 2;
constexpr std::uint32_t kOneMessageVersion = 1;
constexpr off_t kFileHeader = 16;       // magic, version, 4 bytes of zeros
constexpr off_t kEntryHeader = 180;     // an entry's header without the overwritten bytes
constexpr off_t kTrailer = 24;          // the message count, CRC-64, end magic
constexpr off_t kOneMessageStart = 12;  // format 1: its one entry begins after the version
constexpr off_t kOneMessageTrailer = 16;
constexpr std::size_t kNameField = 12;
constexpr std::size_t kMaxOverwritten = 128;
constexpr std::uint32_t kCreatesMessageFile = 1;
constexpr std::size_t kPiece = 65536;
constexpr off_t kCopyCall = kPiece;  // CopyTextTo writes a text in calls of this many bytes
constexpr off_t kSector = 512;
constexpr int kMostMessages = 32767;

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

std::string FileHeader() {
  std::string out(kMagic, 8);
  PutLittle(out, kFormatVersion, 4);
  PutLittle(out, 0, 4);
  return out;
}

// An entry's header: the message's plan, and the bytes its text overwrites.
std::string EntryHeader(const JournalPlan& plan) {
  std::string out;
  PutLittle(out, static_cast<std::uint64_t>(kEntryHeader) + plan.overwritten.size(), 4);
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

// The plan in an entry header read at its start (the first kEntryHeader bytes), without the
// overwritten bytes and the text's length.
JournalPlan EntryPlan(const std::string& fixed) {
  JournalPlan plan;
  plan.number = static_cast<int>(GetLittle(fixed, 4, 4));
  plan.createsMessageFile = (GetLittle(fixed, 8, 4) & kCreatesMessageFile) != 0;
  plan.controlLength = static_cast<off_t>(GetLittle(fixed, 12, 8));
  plan.messageLength = static_cast<off_t>(GetLittle(fixed, 20, 8));
  plan.appendAt = static_cast<off_t>(GetLittle(fixed, 28, 8));
  std::memcpy(plan.record.data(), fixed.data() + 36, plan.record.size());
  plan.messageFileName = fixed.substr(164, kNameField);
  plan.messageFileName.resize(std::min(plan.messageFileName.find('\0'), kNameField));
  return plan;
}

// A plan as a journal can hold it: a number whose file it names, an append point the overwritten
// bytes lead to the old end from, whole records before it.
bool PlanHolds(const JournalPlan& plan) {
  return plan.number >= 1 && plan.number <= kLastMessageNumber &&
         plan.messageFileName == MessageFileName(plan.number) && plan.appendAt >= 0 &&
         plan.appendAt + static_cast<off_t>(plan.overwritten.size()) == plan.messageLength &&
         plan.controlLength >= 0 && plan.controlLength % kRecordSize == 0 && plan.textLength > 0;
}

// Each message follows the one before it: the next number and record, and in the same file, the
// file as the one before left it.
bool Follows(const JournalPlan& plan, const JournalPlan& before) {
  if (plan.number != before.number + 1 ||
      plan.controlLength != before.controlLength + kRecordSize) {
    return false;
  }
  if (plan.messageFileName != before.messageFileName) return true;
  const off_t end = before.appendAt + before.textLength;
  return !plan.createsMessageFile && plan.overwritten.empty() && plan.appendAt == end &&
         plan.messageLength == end;
}

std::string Words(const std::string& file, off_t offset, const std::string& what) {
  return file + " at offset " + std::to_string(offset) + ": " + what;
}

bool AllZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// The CRC-64 of the journal's first length bytes; nothing when the file is shorter.
std::optional<std::uint64_t> JournalCrc(UpdateFile& file, off_t length) {
  std::uint64_t crc = 0;
  for (off_t at = 0; at < length;) {
    const std::string piece =
        file.ReadAt(at, static_cast<std::size_t>(std::min<off_t>(kPiece, length - at)));
    if (piece.empty()) return std::nullopt;
    crc = Crc64(piece, crc);
    at += static_cast<off_t>(piece.size());
  }
  return crc;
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

JournalWriter::JournalWriter(const std::string& path, std::optional<UpdateFile> opened,
                             std::optional<mode_t> createMode) {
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
  pending_ = FileHeader();
  crc_ = Crc64(pending_);
  endedLength_ = static_cast<off_t>(pending_.size());
  endedCrc_ = crc_;
}

void JournalWriter::FlushText() {
  if (pending_.empty()) return;
  file_.WriteAt(written_, pending_);
  written_ += static_cast<off_t>(pending_.size());
  pending_.clear();
}

void JournalWriter::BeginMessage(const JournalPlan& plan) {
  current_ = plan;
  current_.textLength = 0;
  const std::string header = EntryHeader(current_);
  crc_ = Crc64(header, crc_);
  pending_ += header;
  currentTextStart_ = written_ + static_cast<off_t>(pending_.size());
}

void JournalWriter::Write(std::string_view bytes) {
  crc_ = Crc64(bytes, crc_);
  pending_.append(bytes);
  current_.textLength += static_cast<off_t>(bytes.size());
  if (pending_.size() >= kPiece) FlushText();
}

void JournalWriter::EndMessage() {
  plans_.push_back(current_);
  textStarts_.push_back(currentTextStart_);
  endedLength_ = written_ + static_cast<off_t>(pending_.size());
  endedCrc_ = crc_;
}

void JournalWriter::DropMessage() {
  // What the message put on file stays beyond the journal's end, which Finish cuts.
  const off_t kept = endedLength_;
  if (written_ > kept) {
    earlierLength_ = std::max(earlierLength_, written_);
    pending_.clear();
    written_ = kept;
  } else {
    pending_.resize(static_cast<std::size_t>(kept - written_));
  }
  crc_ = endedCrc_;
}

void JournalWriter::Finish() {
  std::string trailer;
  for (const JournalPlan& plan : plans_) {
    PutLittle(trailer, static_cast<std::uint64_t>(plan.textLength), 8);
  }
  PutLittle(trailer, plans_.size(), 8);
  crc_ = Crc64(trailer, crc_);
  PutLittle(trailer, crc_, 8);
  trailer.append(kEndMagic, 8);
  pending_ += trailer;
  FlushText();
  // A journal is whole only at its exact length: the rest of a longer one before it goes.
  if (earlierLength_ > written_) file_.Truncate(written_);
  file_.Sync();
}

void JournalWriter::CopyTextTo(std::size_t index, UpdateFile& file) {
  const JournalPlan& plan = plans_.at(index);
  for (off_t done = 0; done < plan.textLength;) {
    const std::string piece =
        file_.ReadAt(textStarts_[index] + done,
                     static_cast<std::size_t>(std::min<off_t>(kPiece, plan.textLength - done)));
    if (piece.empty()) RaiseRunError("Journal ended early", file_.path(), kExitIoErr);
    file.WriteAt(plan.appendAt + done, piece);
    done += static_cast<off_t>(piece.size());
  }
  // A text shorter than the tail it overwrote ends the file, as DOS cuts it there.
  const off_t end = plan.appendAt + plan.textLength;
  if (end < plan.messageLength) file.Truncate(end);
}

void JournalWriter::Empty() {
  pending_.clear();
  EmptyJournal(file_);
}

void JournalWriter::Discard() {
  Empty();
  Remove();
}

void JournalWriter::Remove() {
  file_.Close();
  RemoveJournalName(file_);
}

JournalReading ReadJournal(const std::string& path) {
  std::optional<UpdateFile> opened = UpdateFile::OpenIfThere(path, Access::kRead);
  if (!opened) return JournalReading{};  // normally there is none
  return ReadJournal(*opened);
}

namespace {

// A journal of format 1: one message, its text's length in the trailer.
bool ReadOneMessage(UpdateFile& file, JournalReading& reading) {
  const off_t fixedLength = kOneMessageStart + kEntryHeader;
  if (reading.size < fixedLength + kOneMessageTrailer + 8) return false;
  const std::string fixed = file.ReadAt(kOneMessageStart, static_cast<std::size_t>(kEntryHeader));
  const std::string trailer = file.ReadAt(reading.size - kOneMessageTrailer - 8,
                                          static_cast<std::size_t>(kOneMessageTrailer + 8));
  if (fixed.size() != static_cast<std::size_t>(kEntryHeader) ||
      trailer.size() != static_cast<std::size_t>(kOneMessageTrailer + 8) ||
      trailer.compare(16, 8, kEndMagic, 8) != 0) {
    return false;
  }
  const std::uint64_t headerLength = GetLittle(fixed, 0, 4);  // from the file's start
  const std::uint64_t overwritten = GetLittle(fixed, 176, 4);
  const std::uint64_t textLength = GetLittle(trailer, 0, 8);
  if (overwritten > kMaxOverwritten ||
      headerLength != static_cast<std::uint64_t>(fixedLength) + overwritten ||
      headerLength + textLength + 8 + kOneMessageTrailer !=
          static_cast<std::uint64_t>(reading.size)) {
    return false;
  }
  const std::optional<std::uint64_t> crc = JournalCrc(file, reading.size - 16);
  if (!crc || *crc != GetLittle(trailer, 16 - 8, 8)) return false;
  JournalPlan plan = EntryPlan(fixed);
  plan.overwritten = file.ReadAt(fixedLength, static_cast<std::size_t>(overwritten));
  plan.textLength = static_cast<off_t>(textLength);
  if (!PlanHolds(plan)) return false;
  reading.plans.push_back(std::move(plan));
  reading.textStarts.push_back(static_cast<off_t>(headerLength));
  return true;
}

// A journal of format 2: the run's messages one after the other, their texts' lengths and count
// in the trailer.
bool ReadMessages(UpdateFile& file, JournalReading& reading) {
  if (reading.size < kFileHeader + kTrailer) return false;
  const std::string trailer =
      file.ReadAt(reading.size - kTrailer, static_cast<std::size_t>(kTrailer));
  if (trailer.size() != static_cast<std::size_t>(kTrailer) ||
      trailer.compare(16, 8, kEndMagic, 8) != 0) {
    return false;
  }
  const std::uint64_t count = GetLittle(trailer, 0, 8);
  if (count < 1 || count > static_cast<std::uint64_t>(kMostMessages) ||
      static_cast<off_t>(count * 8) > reading.size - kFileHeader - kTrailer) {
    return false;
  }
  const off_t lengthsAt = reading.size - kTrailer - static_cast<off_t>(count * 8);
  const std::optional<std::uint64_t> crc = JournalCrc(file, reading.size - 16);
  if (!crc || *crc != GetLittle(trailer, 8, 8)) return false;
  const std::string lengths = file.ReadAt(lengthsAt, static_cast<std::size_t>(count * 8));
  if (lengths.size() != count * 8) return false;
  off_t at = kFileHeader;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (at + kEntryHeader > lengthsAt) return false;
    const std::string fixed = file.ReadAt(at, static_cast<std::size_t>(kEntryHeader));
    if (fixed.size() != static_cast<std::size_t>(kEntryHeader)) return false;
    const std::uint64_t headerLength = GetLittle(fixed, 0, 4);
    const std::uint64_t overwritten = GetLittle(fixed, 176, 4);
    const std::uint64_t textLength = GetLittle(lengths, i * 8, 8);
    if (overwritten > kMaxOverwritten ||
        headerLength != static_cast<std::uint64_t>(kEntryHeader) + overwritten ||
        textLength > static_cast<std::uint64_t>(lengthsAt - at) ||
        at + static_cast<off_t>(headerLength + textLength) > lengthsAt) {
      return false;
    }
    JournalPlan plan = EntryPlan(fixed);
    plan.overwritten = file.ReadAt(at + kEntryHeader, static_cast<std::size_t>(overwritten));
    plan.textLength = static_cast<off_t>(textLength);
    if (!PlanHolds(plan) || (!reading.plans.empty() && !Follows(plan, reading.plans.back()))) {
      return false;
    }
    reading.textStarts.push_back(at + static_cast<off_t>(headerLength));
    reading.plans.push_back(std::move(plan));
    at += static_cast<off_t>(headerLength + textLength);
  }
  return at == lengthsAt;
}

}  // namespace

JournalReading ReadJournal(UpdateFile& file) {
  JournalReading reading;
  reading.size = file.openedLength();
  const std::string start = file.ReadAt(0, 12);
  reading.emptied = AllZero(start.substr(0, sizeof kMagic - 1));
  if (reading.emptied || start.size() < 12 || start.compare(0, 8, kMagic, 8) != 0) {
    return reading;
  }
  const std::uint64_t version = GetLittle(start, 8, 4);
  const bool whole = version == kFormatVersion       ? ReadMessages(file, reading)
                     : version == kOneMessageVersion ? ReadOneMessage(file, reading)
                                                     : false;
  if (!whole) {
    reading.plans.clear();
    reading.textStarts.clear();
    return reading;
  }
  reading.whole = true;
  return reading;
}

namespace {

// The messages of one message file, plans[first] to plans[last], in a journal's order.
struct FileSpan {
  std::size_t first = 0;
  std::size_t last = 0;
};

std::vector<FileSpan> FileSpans(const JournalPlans& plans) {
  std::vector<FileSpan> spans;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    if (spans.empty() || plans[i].messageFileName != plans[spans.back().last].messageFileName) {
      spans.push_back({i, i});
    } else {
      spans.back().last = i;
    }
  }
  return spans;
}

off_t TextEnd(const JournalPlan& plan) { return plan.appendAt + plan.textLength; }

// Judges MESSAGE.CTL: each record after the old length is the journal's, or zeros.
void JudgeControl(const JournalReading& journal, const std::string& controlPath,
                  JournalStanding& standing) {
  std::string& disagreement = standing.disagreement;
  const std::string controlName = kControlName;
  if (KindOfName(controlPath) != NameKind::kRegular) {
    disagreement = Words(controlName, 0, "not a regular file");
    return;
  }
  const JournalPlans& plans = journal.plans;
  UpdateFile control(controlPath, Access::kRead, LinksAs(LinkRule::kTrusted));
  const off_t length = control.openedLength();
  const off_t before = plans.front().controlLength;
  const off_t longest = before + static_cast<off_t>(plans.size()) * kRecordSize;
  if (length < before) {
    disagreement = Words(controlName, length,
                         "the file is " + std::to_string(length) + " bytes, shorter than the " +
                             std::to_string(before) + " it had before the message");
    return;
  }
  if (length > longest) {
    disagreement = Words(controlName, longest,
                         std::string(plans.size() == 1 ? "more than one record follows"
                                                       : "more records than the journal's follow") +
                             " the " + std::to_string(before) + " bytes it had before the message");
    return;
  }
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const off_t at = plans[i].controlLength;
    if (at >= length) break;
    const std::string record = control.ReadAt(at, kRecordSize);
    const std::string ours(reinterpret_cast<const char*>(plans[i].record.data()),
                           plans[i].record.size());
    standing.messages[i].record = record == ours;
    if (!standing.messages[i].record && !AllZero(record)) {
      disagreement =
          Words(controlName, at,
                plans.size() == 1 ? "the last record is not the one the journal's run wrote"
                                  : "a record is not one the journal's run wrote");
      return;
    }
  }
}

// Judges the message file of span: from the first append point on, every piece is what the run
// wrote, what was there before, or zeros a power cut left.
void JudgeMessageFile(const JournalReading& journal, const FileSpan& span,
                      const std::string& messagePath, UpdateFile& journalFile,
                      JournalStanding& standing) {
  std::string& disagreement = standing.disagreement;
  const JournalPlans& plans = journal.plans;
  const JournalPlan& first = plans[span.first];
  const std::string& name = first.messageFileName;
  const NameKind kind = KindOfName(messagePath);
  if (kind == NameKind::kNothing || kind == NameKind::kBrokenLink) {
    if (!first.createsMessageFile) disagreement = Words(name, 0, "the message file is missing");
    return;
  }
  if (kind != NameKind::kRegular) {
    disagreement = Words(name, 0, "not a regular file");
    return;
  }
  UpdateFile file(messagePath, Access::kRead);
  const off_t length = file.openedLength();
  const off_t oldEnd = first.messageLength;
  const off_t end = TextEnd(plans[span.last]);
  const off_t shortest = std::min(oldEnd, TextEnd(first));
  const off_t longest = std::max(oldEnd, end);
  if (length < shortest || length > longest) {
    disagreement = Words(name, length,
                         "the file is " + std::to_string(length) + " bytes, where the journal's " +
                             "run left between " + std::to_string(shortest) + " and " +
                             std::to_string(longest));
    return;
  }
  // A disk keeps, of each sector, what it held after some write that touched it: the end of one
  // write call followed by zeros is such a state, so the pieces are split at the writer's calls as
  // well as at sectors, the old end and each text's start and end.
  std::size_t message = span.first;
  std::vector<bool> written(plans.size(), true);
  for (off_t from = first.appendAt; from < length;) {
    while (message < span.last && from >= TextEnd(plans[message])) ++message;
    const JournalPlan& plan = plans[message];
    const bool inText = from >= plan.appendAt && from < TextEnd(plan);
    off_t to = std::min<off_t>(length, (from / kSector + 1) * kSector);
    if (from < oldEnd) to = std::min(to, oldEnd);
    if (inText) {
      to = std::min(to, TextEnd(plan));
      to = std::min(to, plan.appendAt + ((from - plan.appendAt) / kCopyCall + 1) * kCopyCall);
    }
    const std::string actual = file.ReadAt(from, static_cast<std::size_t>(to - from));
    const bool before =
        to <= oldEnd &&
        actual == first.overwritten.substr(static_cast<std::size_t>(from - first.appendAt),
                                           static_cast<std::size_t>(to - from));
    const bool ours =
        inText && actual == journalFile.ReadAt(journal.textStarts[message] + (from - plan.appendAt),
                                               static_cast<std::size_t>(to - from));
    if (!before && !ours && !AllZero(actual)) {
      disagreement = Words(name, from, "bytes the journal's run did not write");
      return;
    }
    if (inText && !ours) written[message] = false;
    from = to;
  }
  for (std::size_t i = span.first; i <= span.last; ++i) {
    MessageStanding& m = standing.messages[i];
    m.textBytes = std::clamp<off_t>(length - plans[i].appendAt, 0, plans[i].textLength);
    m.whole = m.record && written[i] && m.textBytes == plans[i].textLength;
  }
}

}  // namespace

JournalStanding JudgeJournal(const std::string& journalPath, const JournalReading& journal,
                             const std::string& controlPath, const MessagePaths& messagePaths) {
  JournalStanding standing;
  standing.messages.resize(journal.plans.size());
  JudgeControl(journal, controlPath, standing);
  if (!standing.disagreement.empty()) return standing;
  UpdateFile journalFile(journalPath, Access::kRead);
  for (const FileSpan& span : FileSpans(journal.plans)) {
    JudgeMessageFile(journal, span, messagePaths.at(span.first), journalFile, standing);
    if (!standing.disagreement.empty()) return standing;
  }
  while (standing.wholeMessages < static_cast<int>(standing.messages.size()) &&
         standing.messages[static_cast<std::size_t>(standing.wholeMessages)].whole) {
    ++standing.wholeMessages;
  }
  return standing;
}

void EmptyJournal(UpdateFile& journal) {
  // Its magic zeroed, a journal says nothing: one sector written in place, no length changed.
  journal.WriteAt(0, std::string(sizeof kMagic - 1, '\0'));
  journal.Sync();
}

void SettleJournal(UpdateFile& journal, const JournalPlans& plans, int keep, RecordFile& control,
                   const MessagePaths& messagePaths, const std::set<std::string>* touched) {
  const std::size_t kept = static_cast<std::size_t>(std::max(keep, 0));
  const off_t records = plans.front().controlLength + static_cast<off_t>(kept) * kRecordSize;
  std::optional<RunError> failure;
  if (control.Length() > records && !control.Truncate(records, failure)) throw *failure;
  for (const FileSpan& span : FileSpans(plans)) {
    const JournalPlan& first = plans[span.first];
    const std::string& path = messagePaths.at(span.first);
    const std::string& name = first.messageFileName;
    if (span.first < kept) {
      // It keeps messages: cut after the last of them, and on disk.
      const off_t end = TextEnd(plans[std::min(span.last, kept - 1)]);
      UpdateFile file(path, Access::kUpdate);
      RefuseSameFile({name, file.identity()}, {kControlName, control.identity()}, path);
      if (file.Length() > end) file.Truncate(end);
      file.Sync();
      file.Close();
      if (first.createsMessageFile) SyncDirectory(ParentDirectory(path));
      continue;
    }
    if (touched != nullptr && touched->count(name) == 0) continue;  // never changed
    if (first.createsMessageFile) {
      const std::optional<UpdateFile> made = UpdateFile::OpenIfThere(path, Access::kRead);
      if (made) RefuseSameFile({name, made->identity()}, {kControlName, control.identity()}, path);
      RemoveFile(path, made ? made->identity() : FileIdentity{});
      continue;
    }
    UpdateFile file(path, Access::kUpdate);
    RefuseSameFile({name, file.identity()}, {kControlName, control.identity()}, path);
    file.WriteAt(first.appendAt, first.overwritten);
    file.Truncate(first.messageLength);
    file.Sync();
    file.Close();
  }
  control.Sync();
  EmptyJournal(journal);
}

void RemoveEmptiedJournal(const std::string& path, FileIdentity control) {
  std::optional<UpdateFile> journal = UpdateFile::OpenIfThere(path, Access::kRead);
  if (!journal) return;
  RefuseSameFile({kJournalName, journal->identity()}, {kControlName, control}, path);
  if (ReadJournal(*journal).emptied) RemoveJournalName(*journal);
}

}  // namespace telvo
