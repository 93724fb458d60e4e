// Measures the CPU time a pause costs: a 3000 ms pause should spend next to none.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "platform/time/pause.h"

int main() {
  auto start = std::chrono::steady_clock::now();
  telvo::Pause(3000);
  auto wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long long cpuUs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
                          usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
  const double cpuMs = static_cast<double>(cpuUs) / 1000.0;
  std::printf("pause 3000 ms: wall %.1f ms, CPU %.3f ms (user+sys, whole process)\n", wall.count(),
              cpuMs);
  return cpuMs < 10.0 ? 0 : 1;
}
