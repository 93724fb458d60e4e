// Child processes for tests that run a program many times: started with standard output and
// error thrown away, waited for, and their exit status as a shell gives it (128 + signal).
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace telvo::test {

// Starts argv[0] with argv; standard output and error go to /dev/null (standard output to the
// file outPath, created or emptied, when given).
inline pid_t StartQuietly(const std::vector<std::string>& argv, const std::string& outPath = "") {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    const int out =
        outPath.empty() ? null : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return child;
}

// Waits for the child; its exit status, or 128 + the signal that ended it. With usage, the
// child's resource use (its peak memory in ru_maxrss).
inline int WaitForChild(pid_t child, rusage* usage = nullptr) {
  int status = 0;
  rusage ignored{};
  wait4(child, &status, 0, usage != nullptr ? usage : &ignored);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs argv quietly to its end (its standard output into outPath when given); gives its exit
// status (128 + signal).
inline int RunQuietly(const std::vector<std::string>& argv, const std::string& outPath = "") {
  return WaitForChild(StartQuietly(argv, outPath));
}

}  // namespace telvo::test
