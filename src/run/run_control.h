// Run control's own record: what start-up, the day check, the run screens and the request loop
// keep for themselves, and the request writer's own record, which run control holds and passes to
// SendRequest and FinishRun without looking into it. What the two share is the RunContext.
#pragma once

#include "requests/request_writer.h"
#include "run/command_line_parse.h"
#include "run/pick_random_line.h"
#include "run/today.h"

namespace telvo {

struct RunControl {
  CommandLine commandLine;        // parsed before start-up; the list file's lines read once
  Today today;                    // filled by start-up
  CheckedTextList textListCheck;  // the dry run's check of the text list, kept while unchanged
  long unusedListLines = 0;       // list-file lines after the 25th, once the run has shown them
  RequestWriter writer;           // the request writer's own state
};

}  // namespace telvo
