// Test support for end-to-end runs of build/telvo: a fresh copy of the sample host
// (examples/drive_c and its generated message base) in a temporary directory, the program run
// as a user would with the date set by faketime, and the files and lines a run should leave.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace telvo::test {

namespace fs = std::filesystem;

// libfaketime's multi-threaded preload library: TELVO_FAKETIME_LIB when set, else where the
// Debian package faketime puts it on common architectures.
inline std::string FaketimeLibrary() {
  if (const char* given = std::getenv("TELVO_FAKETIME_LIB")) return given;
  for (const char* dir :
       {"/usr/lib/x86_64-linux-gnu/faketime", "/usr/lib/aarch64-linux-gnu/faketime",
        "/usr/lib/i386-linux-gnu/faketime", "/usr/lib/faketime", "/usr/local/lib/faketime"}) {
    const fs::path candidate = fs::path(dir) / "libfaketimeMT.so.1";
    if (fs::exists(candidate)) return candidate.string();
  }
  return {};
}

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
  double cpuSeconds = 0;  // user + system time of the child
};

using EnvChanges = std::map<std::string, std::optional<std::string>>;  // nullopt: unset

// Runs program with args; the environment is the fixed base (PATH, LANG, TZ, TERM) with changes
// applied. stdout and stderr go to files, so the program sees no terminal; with stdoutPath,
// stdout is opened on that path instead (a terminal, /dev/full) and result.out stays empty. With
// errToOut, stderr is stdout's descriptor (as after ">>log 2>&1"): result.out holds both.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const EnvChanges& changes, const fs::path& scratch,
                            const std::string& stdoutPath = "", bool errToOut = false) {
  std::map<std::string, std::string> env = {
      {"PATH", "/usr/bin:/bin"}, {"LANG", "C.UTF-8"}, {"TERM", "xterm-256color"}};
  if (const char* tz = std::getenv("TZ")) env["TZ"] = tz;
  for (const auto& [name, value] : changes) {
    if (value) {
      env[name] = *value;
    } else {
      env.erase(name);
    }
  }
  std::vector<std::string> envText;
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText = {program};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argText) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const std::string outPath = stdoutPath.empty() ? (scratch / "stdout").string() : stdoutPath;
  const std::string errPath = (scratch / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                   stdoutPath.empty() ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY,
                                   0644);
  if (errToOut) {
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  pid_t pid = 0;
  RunResult result;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return result;
  }
  int wstatus = 0;
  rusage usage{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (wait4(pid, &wstatus, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &wstatus, 0, &usage);
      ADD_FAILURE() << program << " did not end within 60 s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (stdoutPath.empty()) result.out = ReadBytes(outPath);
  if (!errToOut) result.err = ReadBytes(errPath);
  return result;
}

// Every regular file below dir, by its path relative to dir, with its bytes.
inline std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), dir).string()] = ReadBytes(entry.path());
  }
  return files;
}

inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// A copy of examples/drive_c standing for drive C:, with the message base generated: 47
// messages, so the next is number 48 in 00005.MES.
class SampleHost {
 public:
  SampleHost() {
    fs::copy(fs::path(TELVO_SOURCE_DIR) / "examples" / "drive_c", drive.path(),
             fs::copy_options::recursive);
    const std::string command = "/usr/bin/python3 '" TELVO_SOURCE_DIR
                                "/examples/make_sample_host.py' '" +
                                drive.str() + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot generate the sample host";
  }
  std::string root() const { return drive.str(); }
  fs::path gt() const { return drive.path() / "GT"; }
  fs::path own() const { return drive.path() / "TELVO"; }
  fs::path area() const { return gt() / "MAIN"; }
  void Write(const std::string& relative, const std::string& bytes) const {
    drive.Write(relative, bytes);
  }
  void Remove(const std::string& relative) const { fs::remove_all(drive.path() / relative); }

  // The environment of a run on this host at a date ("2026-12-07 10:00:00", local time).
  EnvChanges Environment(const std::string& date) const {
    return {{"OMBPATH", own().string()},
            {"GTPATH", gt().string()},
            {"TELVO_DRIVE_C", root()},
            {"LD_PRELOAD", FaketimeLibrary()},
            {"FAKETIME", "@" + date},
            {"DONT_FAKE_MONOTONIC", "1"},
            // An AddressSanitizer build accepts the preload library ahead of its runtime.
            {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
  }

  TempDir drive;
  TempDir scratch;
};

// The user that runs on file permissions go as when the tests run as root, whom permissions do
// not stop: nobody, whom every Linux system has. A test run by another user runs as itself.
constexpr uid_t kUnprivilegedUser = 65534;
inline const std::string kSetpriv = "/usr/bin/setpriv";  // util-linux, on every Debian system

// Whether runs can go as kUnprivilegedUser: the tests do not run as root, or setpriv is there.
inline bool CanRunUnprivileged() { return geteuid() != 0 || fs::exists(kSetpriv); }

// Gives the host's drive C: and everything in it to kUnprivilegedUser (when the tests run as
// root), the drive readable by all, as a host run by that user has it.
inline void GiveTheHostAway(const SampleHost& host) {
  fs::permissions(host.drive.path(), fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
  if (geteuid() != 0) return;
  for (const auto& entry : fs::recursive_directory_iterator(host.drive.path())) {
    EXPECT_EQ(lchown(entry.path().c_str(), kUnprivilegedUser, kUnprivilegedUser), 0)
        << entry.path();
  }
  EXPECT_EQ(chown(host.drive.path().c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
}

// Runs program as RunProgram does, as kUnprivilegedUser (through setpriv, its groups cleared)
// when the tests run as root. faketime's shared memory, made by root, is not another user's: a
// run as another user goes without faketime, so its date is the true one.
inline RunResult RunUnprivileged(const std::string& program, std::vector<std::string> args,
                                 EnvChanges changes, const fs::path& scratch) {
  if (geteuid() != 0) return RunProgram(program, args, changes, scratch);
  const std::string user = std::to_string(kUnprivilegedUser);
  args.insert(args.begin(),
              {"--reuid=" + user, "--regid=" + user, "--clear-groups", "--", program});
  changes["LD_PRELOAD"] = std::nullopt;
  changes["FAKETIME"] = std::nullopt;
  return RunProgram(kSetpriv, args, changes, scratch);
}

// The plain value of a text as the message base reads a number: blanks, tabs and line feeds
// skipped anywhere, digits up to the first other character.
inline int NumericValue(const std::string& text) {
  int value = 0;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

inline std::string NulField(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, '\0');
  return out;
}

inline std::string Little16(int value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// The 128-byte control record of a GL request.
inline std::string RequestRecord(int number, const std::string& sender, const std::string& receiver,
                                 const std::string& date, const std::string& address,
                                 const std::string& time, int weekday) {
  const std::string key = address == "       " ? "000/000" : address;
  std::string record = std::string(1, '\0') + Little16(number) + NulField(sender, 31) +
                       NulField(receiver, 31) + NulField("GL Request - by TELVO v1.05\xE1", 31) +
                       NulField(date, 9) + Little16(NumericValue(key.substr(0, 3))) +
                       NulField(time, 6) + std::string(1, static_cast<char>(weekday)) +
                       std::string(2, '\0') +
                       Little16(NumericValue(key.size() >= 3 ? key.substr(key.size() - 3) : key)) +
                       "\x01" + std::string(9, '\0');
  EXPECT_EQ(record.size(), 128u);
  return record;
}

inline std::string BoxLine(const std::string& text) {
  const std::size_t left = (38 - text.size()) / 2;
  return " \xB3" + std::string(left, ' ') + text + std::string(38 - text.size() - left, ' ') +
         "\xB3\xB0\xB0";
}

inline std::string Centred75(const std::string& text) {
  const std::size_t left = (75 - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(75 - text.size() - left, ' ');
}

// The built-in request: greeting and the framed box with the board's name.
inline std::string StandardBody(const std::string& greeting, const std::string& boardName) {
  const std::string rule(38, '\xC4');
  return CrLfLines(
      {"", "  G'day " + (greeting == "System" ? std::string("Sysop") : greeting) + ",", "",
       Centred75("\xDA" + rule + "\xBF"), Centred75(BoxLine(boardName)),
       Centred75(BoxLine("Requests A List Of Echos")),
       Centred75(BoxLine("Available From Your System")), Centred75(BoxLine("T H A N K  Y O U")),
       Centred75(" \xC0" + rule + "\xD9\xB0\xB0"), Centred75("   " + std::string(40, '\xB0'))});
}

inline std::string MessageText(int number, const std::string& body, int year) {
  return "\x18SOM" + std::to_string((number - 1) % 10) + "\r\n" + body +
         CrLfLines({"", ".GL", "",
                    " * TELVO v1.05\xE1 * (C) 1994-" + std::to_string(year) + " Orrin Telvane"});
}

inline std::string MessageFileName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "%05d.MES", (number + 9) / 10);
  return name;
}

// The plain line of one request in the transcript.
inline std::vector<std::string> RequestLines(int number, const std::string& sender,
                                             const std::string& receiver,
                                             const std::string& address) {
  return {"Sender " + sender + ", Receiver " + receiver + ", Net/Node " + address +
          ": Writing Msg #" + std::to_string(number) + " To " + receiver};
}

// No escape sequence, no control character but the line feed.
inline bool PlainText(const std::string& text) {
  for (unsigned char c : text) {
    if ((c < 0x20 && c != '\n') || c == 0x7F) return false;
  }
  return true;
}

// Everything the other side of a pseudo-terminal has written and not yet read, without waiting:
// for a program that has ended.
inline std::string DrainTerminal(int master) {
  std::string shown;
  char buf[4096];
  fcntl(master, F_SETFL, O_NONBLOCK);
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) shown.append(buf, n);
  return shown;
}

}  // namespace telvo::test
