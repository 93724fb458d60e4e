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

#include "platform/files/text_file.h"
#include "requests/message_base.h"
#include "requests/message_file.h"

namespace telvo {

// One request made and not yet entered: its record's fields and its text's source, opened (and
// read to its end when it is a stream) before the base is locked.
struct PreparedRequest {
  MessageFields fields;
  std::string shownAddress;  // the target as the request line shows it
  // The picked text or telvo.msg; nothing for the built-in text.
  std::optional<LineReader> source;
  bool ownText = false;  // source is the sysop's telvo.msg
  // The notices of its look-ups, given after its line (each once a run).
  std::vector<std::string> notices;
};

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
