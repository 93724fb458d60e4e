// Test program for the request writer: sends requests into the host directory given on the
// command line and ends with the run's exit status (a RunError's status, 0 when all went well).
//
//   telvo_one_request HOSTDIR [COUNT] [TARGET] [REQUESTTEXT]
//
// The clock is frozen at 21 December 2026, 13:45:00 so that every run writes the same bytes.
// The own directory is HOSTDIR too (a telvo.msg there is used as the own request text). With
// REQUESTTEXT the run is in the "/T:" mode and every request copies that file.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/files/update_file.h"
#include "platform/process/run_error.h"
#include "platform/process/signals.h"
#include "platform/time/local_time.h"
#include "requests/run_context.h"
#include "requests/send_request.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s HOSTDIR [COUNT] [TARGET] [REQUESTTEXT]\n", argv[0]);
    return 64;
  }
  telvo::InstallStopSignals();
  telvo::frozenTime.frozen = true;
  telvo::frozenTime.at = telvo::LocalTime{2026, 12, 21, 13, 45, 0, 0.0};

  telvo::RunContext run;
  telvo::RequestWriter writer;
  run.hostDir = argv[1];
  run.ownDir = argv[1];
  run.versionText = "1.05\xE1";
  const int count = argc > 2 ? std::atoi(argv[2]) : 1;
  const std::string target = argc > 3 ? argv[3] : "123/045";
  const std::string requestText = argc > 4 ? argv[4] : "";
  run.mode = requestText.empty() ? telvo::RunMode::kPlain : telvo::RunMode::kText;
  try {
    for (int i = 0; i < count; ++i)
      telvo::SendRequest(writer, run, telvo::ParseTargetAddress(target), requestText);
    telvo::FinishRun(writer, run);
  } catch (const telvo::RunError& error) {
    // As the program does at every end: the requests made before the error are entered.
    const std::optional<telvo::RunError> finish =
        telvo::Attempt([&] { telvo::FinishRun(writer, run); });
    if (finish) std::fprintf(stderr, "telvo_one_request: %s\n", finish->what());
    std::fprintf(stderr, "telvo_one_request: %s\n", error.what());
    return error.status;
  }
  return 0;
}
