// A dry run's messages: what the real run would find in the base and write, shown on standard
// output instead, with nothing written or created.
#pragma once

#include <optional>

#include "platform/files/acting_as_owner.h"
#include "platform/files/record_file.h"
#include "requests/request_writer.h"
#include "requests/run_context.h"

namespace telvo {

// Shows the messages of writer.pending as the real run would enter them into the base whose
// MESSAGE.CTL control has open and locked (owner acting as its owner): the mending of a dead
// run's journal the real run would make first counts as made (and is shown once a run, before the
// first message), and the messages this dry run showed before count as written, so each takes the
// next number and follows the one before in its file. The lock and owner are let go before
// anything is printed. After each message its notices (each once a run). A failure at one message
// is raised after the messages before it are shown. Sets writer.messageNumber to the last shown.
void ShowDryRunMessages(RequestWriter& writer, const RunContext& run,
                        std::optional<RecordFile>& control, std::optional<ActingAsOwner>& owner);

}  // namespace telvo
