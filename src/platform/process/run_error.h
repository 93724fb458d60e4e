// The one error kind of the run: a failed file operation (or a damaged message base) with the
// error's own words, the path it concerns and the exit status the run ends with.
#pragma once

#include <stdexcept>
#include <string>

namespace telvo {

// Exit statuses, after BSD sysexits.h.
enum ExitStatus : int {
  kExitOk = 0,
  kExitUsage = 64,      // a command-line option that does not exist
  kExitDataErr = 65,    // damaged or full message base
  kExitNoInput = 66,    // input file or directory missing
  kExitSoftware = 70,   // out of memory or another internal failure
  kExitCantCreat = 73,  // file cannot be created (permission)
  kExitIoErr = 74,      // write failed (disk full, I/O error, size limit)
  kExitTempFail = 75,   // message base stayed locked
  kExitConfig = 78,     // environment variable missing
};

// A failure that ends the run. what() is its report line without the program name: the words,
// and ": " and the path when there is one ("File not found: /srv/gt/NODELIST.BBS").
struct RunError : std::runtime_error {
  RunError(std::string words, std::string path, int status);
  std::string words;  // "File not found", "Path not found", "Bad record number", ...
  std::string path;   // the Linux path (or the DOS name) the error concerns; may be empty
  int status;         // exit status of the run
  // A second report that follows this one, such as a roll-back that failed after this error;
  // followUpWords is empty when there is none. The run then ends with followUpStatus.
  std::string followUpWords;
  std::string followUpPath;
  int followUpStatus = 0;
};

// Raises the RunError for a failed system call on path. forWriting picks the write-side words
// for errors that both sides share (EIO: "Disk write error" rather than "Disk read error").
[[noreturn]] void RaiseErrno(int err, const std::string& path, bool forWriting = false);

// The RunError that RaiseErrno raises, for a caller that reports it later.
RunError ErrnoError(int err, const std::string& path, bool forWriting = false);

// Adds the failure of a roll-back after error as its follow-up: "Roll-back failed: " and the
// failure's own words, its path and status.
void AddRollBackFailure(RunError& error, const RunError& failure);

// The exit status of a run that ended with error: its follow-up's status when it has one.
int FinalStatus(const RunError& error);

// Raises RunError(words, path, status).
[[noreturn]] void RaiseRunError(std::string words, std::string path, int status);

// The RunError of a message base that is refused because writing into it would make it worse, or
// would write where the base's own files are not: "Message base refused: " and what, with the
// advice to run telvo --check (65), naming path.
RunError RefusedBaseError(const std::string& what, const std::string& path);

// Raises RefusedBaseError(what, path).
[[noreturn]] void RaiseRefusedBase(const std::string& what, const std::string& path);

}  // namespace telvo
