// The request writer's own state: the requests of the run made so far and waiting for their
// commit, the message area, the notices given and the repairs of dead runs' messages. Run control
// holds one and passes it to SendRequest and FinishRun; nothing else looks into it.
#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "requests/message_file.h"
#include "requests/prepared_request.h"

namespace telvo {

struct RequestWriter {
  // The requests made since the last commit, all into messageDir.
  std::deque<PreparedRequest> pending;  // LineReader stays where it is made
  std::string messageDir;               // the message area GTMDIR.BBS names (DOS path)
  int messageNumber = 0;                // the last message entered (a dry run: the last shown)
  // The notices of the requests given so far: each is given once a run.
  std::set<std::string> noticesGiven;
  // Messages of dead runs that were finished or rolled back: (words, path) for the closing report.
  std::vector<std::pair<std::string, std::string>> repairs;
  bool dryRunRepairShown = false;  // a dry run has shown the mending of a dead run's messages
  // The message file the run's last messages went into, so that later ones need not read it
  // again while it is unchanged.
  KeptMessageFile lastMessageFile;
  std::string messageAreaChecked;  // the message area whose GTMSGS a request of the run found
};

}  // namespace telvo
