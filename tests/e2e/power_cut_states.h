// The states a power cut can leave of a recorded run. A strace log of the run (-f -y -xx, the
// calls that write, truncate, sync, create, rename or remove files, and close and lseek for the
// file positions) is replayed on a model of the directory tree the run worked in. At every point
// between two calls the model knows each file's content as of its last sync and its writes and
// truncates since, and the directory entries made or removed since their directory's last fsync.
// From that, three models of a power cut give the trees the disk could hold afterwards:
//   prefix       any prefix of each file's calls since its sync, the last one torn at a sector;
//   subset       each 512-byte sector at a version it held: the calls since the sync cut into
//                their sectors, and of each sector's pieces the first k for any k (never a
//                later call's bytes without an earlier call's on the same sector);
//   length only  a prefix of them, and the rest as the file's new length without its data
//                (what they added reads as zeros);
// and in each, every such directory entry present or undone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace telvo::test {

inline constexpr std::size_t kSector = 512;

// One call as strace prints it, with unfinished and resumed halves joined.
struct TracedCall {
  std::string name;
  std::vector<std::string> args;  // as printed, strings and paths still escaped
  long long result = -1;
  std::string resultText;  // what follows "= ", the returned descriptor's <path> included
};

// The bytes of a quoted strace string or of a <path> annotation, its escapes undone.
inline std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\\' || at + 1 >= text.size()) {
      out += text[at];
      continue;
    }
    const char kind = text[++at];
    if (kind == 'x' && at + 2 < text.size()) {
      out += static_cast<char>(std::stoi(std::string(text.substr(at + 1, 2)), nullptr, 16));
      at += 2;
    } else if (kind >= '0' && kind <= '7') {
      std::size_t end = at;
      while (end < text.size() && end < at + 3 && text[end] >= '0' && text[end] <= '7') ++end;
      out += static_cast<char>(std::stoi(std::string(text.substr(at, end - at)), nullptr, 8));
      at = end - 1;
    } else {
      const std::string_view from = "ntrvf";
      const std::string_view to = "\n\t\r\v\f";
      const std::size_t which = from.find(kind);
      out += which == std::string_view::npos ? kind : to[which];
    }
  }
  return out;
}

// A quoted string argument: "\x41\x42" -> "AB".
inline std::string StringArg(const std::string& arg) {
  if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"') {
    throw std::runtime_error("not a string argument: " + arg);
  }
  return Unescaped(std::string_view(arg).substr(1, arg.size() - 2));
}

// A descriptor argument as -y prints it: 5<\x2f\x74> -> 5 and "/t"; AT_FDCWD<...> -> -100.
struct FdArg {
  long long fd = -1;
  std::string path;
};

inline FdArg FdArgOf(const std::string& arg) {
  FdArg out;
  const std::size_t open = arg.find('<');
  const std::string number = arg.substr(0, open);
  out.fd = number == "AT_FDCWD" ? -100 : std::stoll(number);
  if (open != std::string::npos && arg.back() == '>') {
    out.path = Unescaped(std::string_view(arg).substr(open + 1, arg.size() - open - 2));
  }
  return out;
}

// The calls of a strace -f -o log, in the order they began. Signals, exits and calls that
// ended without a result are left out.
inline std::vector<TracedCall> ParseTrace(const std::string& log) {
  std::vector<TracedCall> calls;
  std::map<std::string, std::string> unfinished;  // pid -> the first half of its call
  std::size_t lineStart = 0;
  while (lineStart < log.size()) {
    std::size_t lineEnd = log.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = log.size();
    std::string line = log.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    std::string pid;
    const std::size_t digits = line.find_first_not_of("0123456789");
    if (digits != 0 && digits != std::string::npos && line[digits] == ' ') {
      pid = line.substr(0, digits);
      const std::size_t call = line.find_first_not_of(' ', digits);  // strace pads the pid
      line = call == std::string::npos ? "" : line.substr(call);
    }
    if (line.starts_with("+++") || line.starts_with("---") || line.empty()) continue;
    const std::string_view pending = " <unfinished ...>";
    if (line.ends_with(pending)) {
      unfinished[pid] = line.substr(0, line.size() - pending.size());
      continue;
    }
    if (line.starts_with("<... ")) {
      const std::size_t resumed = line.find(" resumed>");
      if (resumed == std::string::npos || unfinished.count(pid) == 0) continue;
      line = unfinished[pid] + line.substr(resumed + 9);
      unfinished.erase(pid);
    }
    // Strings and paths are printed in hexadecimal, so the first ") = " ends the arguments.
    const std::size_t open = line.find('(');
    const std::size_t close = line.find(") = ", open);
    if (open == std::string::npos || close == std::string::npos) continue;
    TracedCall call;
    call.name = line.substr(0, open);
    const std::string args = line.substr(open + 1, close - open - 1);
    for (std::size_t at = 0; at <= args.size() && !args.empty();) {
      std::size_t comma = args.find(", ", at);
      if (comma == std::string::npos) comma = args.size();
      call.args.push_back(args.substr(at, comma - at));
      at = comma + 2;
    }
    call.resultText = line.substr(close + 4);
    if (call.resultText.empty() || call.resultText[0] == '?') continue;
    call.result = std::stoll(call.resultText);
    calls.push_back(call);
  }
  return calls;
}

// A write of data at offset, or (truncate) a change of the length to offset.
struct FileOp {
  bool truncate = false;
  std::size_t offset = 0;
  std::string data;
};

inline void Apply(std::string& content, const FileOp& op) {
  if (op.truncate) {
    content.resize(op.offset, '\0');
    return;
  }
  if (content.size() < op.offset + op.data.size()) content.resize(op.offset + op.data.size(), '\0');
  content.replace(op.offset, op.data.size(), op.data);
}

// What op does to the length alone: added bytes read as zeros.
inline void ApplyLength(std::string& content, const FileOp& op) {
  if (op.truncate) {
    content.resize(op.offset, '\0');
  } else if (content.size() < op.offset + op.data.size()) {
    content.resize(op.offset + op.data.size(), '\0');
  }
}

inline std::string Shown(const FileOp& op) {
  return op.truncate
             ? "ftruncate to " + std::to_string(op.offset)
             : "write of " + std::to_string(op.data.size()) + " at " + std::to_string(op.offset);
}

struct FileState {
  std::string synced;            // as of its last fdatasync or fsync
  std::string live;              // now
  std::vector<FileOp> unsynced;  // since that sync, in order
};

// A directory entry made, removed or replaced: the file (an index into the cut point's files)
// the name stood for before and after; -1 for none.
struct EntryChange {
  std::string path;
  int before = -1;
  int after = -1;
};

// The tree at one point between two calls of the run.
struct CutPoint {
  std::string after;  // the call it follows, "" at the start
  int printed = 0;    // success lines the run had printed by then
  std::vector<FileState> files;
  std::map<std::string, int> entries;  // path below the root -> file, as the run sees them
  std::vector<EntryChange> unsyncedEntries;
};

// Replays the calls of a run that worked below root (a canonical path) on the tree that was
// there before it, given as its files and directories, paths relative to root. Writes to
// standard output (descriptor 1, outside root) count the lines that hold marker.
class TraceReplay {
 public:
  TraceReplay(const std::filesystem::path& root, const std::map<std::string, std::string>& files,
              const std::set<std::string>& dirs, std::string marker)
      : root_(root.string()), dirs_(dirs), marker_(std::move(marker)) {
    for (const auto& [path, bytes] : files) {
      now_.entries[path] = static_cast<int>(now_.files.size());
      now_.files.push_back({bytes, bytes, {}});
    }
    cuts_.push_back(now_);
  }

  void Replay(const std::vector<TracedCall>& calls) {
    for (const TracedCall& call : calls) Step(call);
  }

  // The point before the first call and the point after each call that changed something.
  const std::vector<CutPoint>& cuts() const { return cuts_; }
  // The bytes the run printed on standard output.
  const std::string& printed() const { return printed_; }

 private:
  struct Open {
    int file = -1;  // -1: a directory
    std::size_t position = 0;
    bool append = false;
  };
  // What a descriptor argument stands for.
  struct Target {
    bool inside = false;  // below root
    int file = -1;        // -1: a directory
    std::string path;     // below root
  };

  // The path below root ("" for root itself); nothing for a path outside it.
  std::optional<std::string> Below(const std::string& path) const {
    if (path == root_) return "";
    if (path.size() > root_.size() && path.starts_with(root_) && path[root_.size()] == '/') {
      return path.substr(root_.size() + 1);
    }
    return std::nullopt;
  }
  static std::string Parent(const std::string& relative) {
    const std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? "" : relative.substr(0, slash);
  }
  // The path a path argument names, below root; relative paths start at dirArg's.
  std::optional<std::string> Named(const std::string& dirArg, const std::string& pathArg) const {
    std::filesystem::path path = StringArg(pathArg);
    if (path.is_relative()) {
      const std::string base =
          dirArg.empty() ? std::filesystem::current_path().string() : FdArgOf(dirArg).path;
      path = std::filesystem::path(base) / path;
    }
    path = path.lexically_normal();
    const std::filesystem::path parent = std::filesystem::weakly_canonical(path.parent_path());
    return Below((parent / path.filename()).string());
  }
  // The file a descriptor stands for: the one its path names now (a duplicate descriptor the
  // trace did not see opened included), else the one it was opened on (a removed file).
  Target TargetOf(const FdArg& fd) const {
    std::string path = fd.path;
    const std::string_view removed = " (deleted)";
    const bool gone = path.ends_with(removed);
    if (gone) path.resize(path.size() - removed.size());
    const std::optional<std::string> relative = Below(path);
    if (!relative) return {};
    const auto open = open_.find(fd.fd);
    if (dirs_.count(*relative) != 0 || (open != open_.end() && open->second.file < 0)) {
      return {true, -1, *relative};
    }
    const auto entry = now_.entries.find(*relative);
    if (!gone && entry != now_.entries.end()) return {true, entry->second, *relative};
    if (open != open_.end()) return {true, open->second.file, *relative};
    throw std::runtime_error("a call on a file the trace did not open: " + fd.path);
  }
  FileState& File(int file) { return now_.files[static_cast<std::size_t>(file)]; }
  void Changed(const std::string& what) {
    now_.after = what;
    cuts_.push_back(now_);
  }
  void SetEntry(const std::string& relative, int file) {
    const auto old = now_.entries.find(relative);
    const int before = old == now_.entries.end() ? -1 : old->second;
    if (file < 0) {
      now_.entries.erase(relative);
    } else {
      now_.entries[relative] = file;
    }
    now_.unsyncedEntries.push_back({relative, before, file});
  }
  void Do(const Target& target, const FileOp& op, const std::string& name) {
    FileState& state = File(target.file);
    Apply(state.live, op);
    state.unsynced.push_back(op);
    Changed(name + " " + target.path + ", " + Shown(op));
  }

  void Step(const TracedCall& call) {
    if (call.result < 0) return;  // a failed call changes nothing
    const std::string& name = call.name;
    if (name == "openat") {
      Opened(call);
    } else if (name == "close") {
      open_.erase(FdArgOf(call.args.at(0)).fd);
    } else if (name == "lseek") {
      const auto open = open_.find(FdArgOf(call.args.at(0)).fd);
      if (open != open_.end()) open->second.position = static_cast<std::size_t>(call.result);
    } else if (name == "write" || name == "pwrite64") {
      const FdArg fd = FdArgOf(call.args.at(0));
      const std::string data =
          StringArg(call.args.at(1)).substr(0, static_cast<std::size_t>(call.result));
      const Target target = TargetOf(fd);
      if (!target.inside) {
        if (fd.fd == 1 && name == "write") PrintedOut(data);
        return;
      }
      std::size_t offset = 0;
      if (name == "pwrite64") {
        offset = static_cast<std::size_t>(std::stoll(call.args.at(3)));
      } else {
        const auto open = open_.find(fd.fd);
        if (open == open_.end()) {
          throw std::runtime_error("a write at an unknown position of " + fd.path);
        }
        offset = open->second.append ? File(target.file).live.size() : open->second.position;
        open->second.position = offset + data.size();
      }
      Do(target, {false, offset, data}, name);
    } else if (name == "ftruncate") {
      const Target target = TargetOf(FdArgOf(call.args.at(0)));
      if (!target.inside) return;
      Do(target, {true, static_cast<std::size_t>(std::stoll(call.args.at(1))), {}}, name);
    } else if (name == "fdatasync" || name == "fsync") {
      const Target target = TargetOf(FdArgOf(call.args.at(0)));
      if (!target.inside) return;
      if (target.file < 0) {
        std::erase_if(now_.unsyncedEntries, [&](const EntryChange& change) {
          return Parent(change.path) == target.path;
        });
        Changed(name + " " + (target.path.empty() ? "." : target.path) + "/");
        return;
      }
      FileState& state = File(target.file);
      state.synced = state.live;
      state.unsynced.clear();
      Changed(name + " " + target.path);
    } else if (name == "rename" || name == "renameat" || name == "renameat2") {
      const bool at = name != "rename";
      const auto from = Named(at ? call.args.at(0) : "", call.args.at(at ? 1 : 0));
      const auto to = Named(at ? call.args.at(2) : "", call.args.at(at ? 3 : 1));
      if (!from && !to) return;
      if (!from || !to || now_.entries.count(*from) == 0) {
        throw std::runtime_error("a rename the model cannot follow, to " + to.value_or("outside"));
      }
      const int file = now_.entries.at(*from);
      SetEntry(*from, -1);
      SetEntry(*to, file);
      Changed(name + " " + *from + " to " + *to);
    } else if (name == "unlink" || name == "unlinkat") {
      const bool at = name == "unlinkat";
      const auto path = Named(at ? call.args.at(0) : "", call.args.at(at ? 1 : 0));
      if (!path) return;
      if (now_.entries.count(*path) == 0) {
        throw std::runtime_error("removed a file the model does not hold: " + *path);
      }
      SetEntry(*path, -1);
      Changed(name + " " + *path);
    }
  }

  void Opened(const TracedCall& call) {
    const FdArg result = FdArgOf(call.resultText);
    const std::optional<std::string> relative = Below(result.path);
    if (!relative) return;
    const std::string& flags = call.args.at(2);
    Open open;
    if (flags.find("O_DIRECTORY") != std::string::npos || dirs_.count(*relative) != 0) {
      open_[result.fd] = open;
      return;
    }
    const auto entry = now_.entries.find(*relative);
    if (entry != now_.entries.end()) {
      open.file = entry->second;
    } else if (flags.find("O_CREAT") != std::string::npos) {
      open.file = static_cast<int>(now_.files.size());
      now_.files.push_back({});
      SetEntry(*relative, open.file);
      Changed("openat " + *relative + ", created");
    } else {
      throw std::runtime_error("opened a file the trace did not make: " + result.path);
    }
    open.append = flags.find("O_APPEND") != std::string::npos;
    open_[result.fd] = open;
    const bool writes =
        flags.find("O_WRONLY") != std::string::npos || flags.find("O_RDWR") != std::string::npos;
    if (writes && flags.find("O_TRUNC") != std::string::npos && !File(open.file).live.empty()) {
      Do({true, open.file, *relative}, {true, 0, {}}, "openat");
    }
  }

  void PrintedOut(const std::string& data) {
    printed_ += data;
    for (std::size_t at = data.find(marker_); at != std::string::npos;
         at = data.find(marker_, at + 1)) {
      ++now_.printed;
    }
    Changed("write to standard output");
  }

  std::string root_;
  std::set<std::string> dirs_;
  std::string marker_;
  CutPoint now_;
  std::map<long long, Open> open_;
  std::vector<CutPoint> cuts_;
  std::string printed_;
};

enum class CutModel { kPrefix, kSubset, kLengthOnly };

inline const char* ModelName(CutModel model) {
  return model == CutModel::kPrefix   ? "prefix, torn at a sector"
         : model == CutModel::kSubset ? "any subset of sectors"
                                      : "length without data";
}

// One content a file may have after a power cut, and how it came about.
struct FileVariant {
  std::string content;
  std::string how;
};

// The parts of ops a sector can hold: each write cut at the 512-byte boundaries of the file.
inline std::vector<FileOp> SectorPieces(const std::vector<FileOp>& ops) {
  std::vector<FileOp> pieces;
  for (const FileOp& op : ops) {
    if (op.truncate) {
      pieces.push_back(op);
      continue;
    }
    for (std::size_t at = op.offset; at < op.offset + op.data.size();) {
      const std::size_t end = std::min(op.offset + op.data.size(), (at / kSector + 1) * kSector);
      pieces.push_back({false, at, op.data.substr(at - op.offset, end - at)});
      at = end;
    }
  }
  return pieces;
}

// Subsets of more choices than 2 to this power are sampled, with a fixed seed.
inline constexpr std::size_t kAllSubsetsUpTo = 10;
inline constexpr std::size_t kSampledSubsets = 256;

inline std::vector<FileVariant> FileVariants(CutModel model, const FileState& file) {
  const std::vector<FileOp>& ops = file.unsynced;
  const std::string of = " of " + std::to_string(ops.size()) + " calls since its sync";
  std::vector<FileVariant> out;
  if (model == CutModel::kPrefix) {
    std::string content = file.synced;
    for (std::size_t i = 0; i <= ops.size(); ++i) {
      out.push_back({content, "first " + std::to_string(i) + of});
      if (i == ops.size()) break;
      const FileOp& op = ops[i];
      for (std::size_t at = (op.offset / kSector + 1) * kSector;
           !op.truncate && at < op.offset + op.data.size(); at += kSector) {
        std::string torn = content;
        Apply(torn, {false, op.offset, op.data.substr(0, at - op.offset)});
        out.push_back({torn, "first " + std::to_string(i) + of + ", then the " + Shown(op) +
                                 " torn at byte " + std::to_string(at)});
      }
      Apply(content, op);
    }
  } else if (model == CutModel::kSubset) {
    // Each sector holds what it held after one of the calls that touched it (or what it held at
    // the sync): of the pieces of one sector, the first k for some k. A truncate is a choice of
    // its own.
    const std::vector<FileOp> pieces = SectorPieces(ops);
    std::map<std::size_t, std::vector<std::size_t>> groups;  // sector (or truncate) -> pieces
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const std::size_t key = pieces[i].truncate ? SIZE_MAX - i : pieces[i].offset / kSector;
      groups[key].push_back(i);
    }
    std::size_t combinations = 1;
    for (const auto& [key, group] : groups) {
      if (combinations <= (std::size_t{1} << kAllSubsetsUpTo)) combinations *= group.size() + 1;
    }
    std::vector<std::vector<std::size_t>> choices;  // per group, how many of its pieces stay
    const auto choice = [&](std::size_t pick) {
      std::vector<std::size_t> counts;
      for (const auto& [key, group] : groups) {
        counts.push_back(pick % (group.size() + 1));
        pick /= group.size() + 1;
      }
      return counts;
    };
    if (combinations <= (std::size_t{1} << kAllSubsetsUpTo)) {
      for (std::size_t pick = 0; pick < combinations; ++pick) choices.push_back(choice(pick));
    } else {
      std::mt19937_64 random(20261225);
      std::vector<std::size_t> none;
      std::vector<std::size_t> all;
      for (const auto& [key, group] : groups) {
        none.push_back(0);
        all.push_back(group.size());
      }
      choices = {none, all};
      for (std::size_t i = 0; i < kSampledSubsets; ++i) {
        std::vector<std::size_t> counts;
        for (const auto& [key, group] : groups) counts.push_back(random() % (group.size() + 1));
        choices.push_back(counts);
      }
    }
    for (const std::vector<std::size_t>& counts : choices) {
      std::vector<bool> keep(pieces.size(), false);
      std::size_t g = 0;
      for (const auto& [key, group] : groups) {
        for (std::size_t k = 0; k < counts[g]; ++k) keep[group[k]] = true;
        ++g;
      }
      std::string content = file.synced;
      std::string kept;
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!keep[i]) continue;
        Apply(content, pieces[i]);
        kept += (kept.empty() ? "" : ", ") + Shown(pieces[i]);
      }
      out.push_back({content, "of the " + std::to_string(pieces.size()) +
                                  " sector pieces of its calls since its sync, only: " +
                                  (kept.empty() ? "none" : kept)});
    }
  } else {
    for (std::size_t i = 0; i <= ops.size(); ++i) {
      std::string content = file.synced;
      for (std::size_t j = 0; j < ops.size(); ++j) {
        if (j < i) {
          Apply(content, ops[j]);
        } else {
          ApplyLength(content, ops[j]);
        }
      }
      out.push_back({content, "first " + std::to_string(i) + of + ", the rest as lengths only"});
    }
  }
  return out;
}

// A tree a power cut could leave: every file below the root with its bytes.
struct PowerCutState {
  std::map<std::string, std::string> files;
  int printed = 0;  // success lines printed before the cut
  std::string how;  // the cut point and each choice made
};

// Combinations of the choices at one cut point beyond this are sampled, with a fixed seed.
inline constexpr std::size_t kCombinationsPerCut = 4096;

// Every distinct state the model allows at any cut point.
inline std::vector<PowerCutState> PowerCutStates(const std::vector<CutPoint>& cuts,
                                                 CutModel model) {
  std::vector<PowerCutState> states;
  std::set<std::string> seen;
  std::mt19937_64 random(20261226);
  for (std::size_t c = 0; c < cuts.size(); ++c) {
    const CutPoint& cut = cuts[c];
    // The files a name may stand for, and the choices: a variant of each file written since
    // its sync, and for each name changed since its directory's sync how many of its changes
    // stay.
    std::set<int> reachable;
    for (const auto& [path, file] : cut.entries) reachable.insert(file);
    std::map<std::string, std::vector<const EntryChange*>> changes;
    for (const EntryChange& change : cut.unsyncedEntries) {
      changes[change.path].push_back(&change);
      if (change.before >= 0) reachable.insert(change.before);
    }
    std::map<int, std::vector<FileVariant>> variants;
    std::size_t combinations = 1;
    for (const int file : reachable) {
      const FileState& state = cut.files[static_cast<std::size_t>(file)];
      if (state.unsynced.empty()) continue;
      variants[file] = FileVariants(model, state);
      combinations *= variants[file].size();
    }
    for (const auto& [path, list] : changes) combinations *= list.size() + 1;
    std::vector<std::size_t> picks;
    if (combinations <= kCombinationsPerCut) {
      for (std::size_t i = 0; i < combinations; ++i) picks.push_back(i);
    } else {
      for (std::size_t i = 0; i < kCombinationsPerCut; ++i)
        picks.push_back(random() % combinations);
    }
    for (std::size_t pick : picks) {
      PowerCutState state;
      state.printed = cut.printed;
      state.how = c == 0 ? std::string("cut before the run")
                         : "cut after change " + std::to_string(c) + " (" + cut.after + "), " +
                               std::to_string(cut.printed) + " lines printed";
      std::map<int, const FileVariant*> chosen;
      for (const auto& [file, list] : variants) {
        chosen[file] = &list[pick % list.size()];
        pick /= list.size();
      }
      std::map<std::string, int> entries = cut.entries;
      for (const auto& [path, list] : changes) {
        const std::size_t kept = pick % (list.size() + 1);
        pick /= list.size() + 1;
        if (kept == list.size()) continue;
        const int file = kept == 0 ? list.front()->before : list[kept - 1]->after;
        if (file < 0) {
          entries.erase(path);
        } else {
          entries[path] = file;
        }
        state.how += "; " + path + ": entry as before " +
                     (kept == 0 ? std::string("the run changed it")
                                : "change " + std::to_string(kept + 1) + " of " +
                                      std::to_string(list.size()));
      }
      std::string key = std::to_string(state.printed);
      for (const auto& [path, file] : entries) {
        const auto variant = chosen.find(file);
        const std::string& content = variant == chosen.end()
                                         ? cut.files[static_cast<std::size_t>(file)].live
                                         : variant->second->content;
        if (variant != chosen.end()) state.how += "; " + path + ": " + variant->second->how;
        state.files[path] = content;
        key += '\n' + path + '\n' + std::to_string(content.size()) + '\n' + content;
      }
      if (seen.insert(key).second) states.push_back(std::move(state));
    }
  }
  return states;
}

}  // namespace telvo::test
