// One GL request for one target: look-ups in the host's files, the request lines on the screen,
// the message-base record and the message text.
#pragma once

#include <string>

#include "run/run_context.h"

namespace telvo {

void SendRequest(RunContext& run, std::string& messageDir, const std::string& targetAddress,
                 const std::string& requestText);

// The record date (8 characters, " 3-07-26") and the weekday character (1 = Sunday to 7).
void MessageDate(std::string& recordDate, std::string& weekday);

}  // namespace telvo
