// The three request texts a GL request can carry, each appended to its message file as one whole
// message: start-of-message line, body, an empty line, ".GL", an empty line and the tagline.
#pragma once

#include <string>
#include <vector>

#include "run/run_context.h"

namespace telvo {

// Copies the request-text file picked for this target (the name used as it stands).
void WritePickedText(const std::string& requestText, const std::string& messageDir,
                     const std::string& messageFileName, const std::string& startOfMessage,
                     std::string greetingName, const std::string& version);

// Copies the sysop's own request text, run.ownDir + "\telvo.msg".
void WriteOwnText(const RunContext& run, const std::string& messageDir,
                  const std::string& messageFileName, const std::string& startOfMessage,
                  std::string greetingName, const std::string& version);

// Writes the built-in greeting to the greeting name and the framed box with run.boardName.
void WriteStandardText(const RunContext& run, const std::string& messageDir,
                       const std::string& messageFileName, const std::string& startOfMessage,
                       std::string greetingName, const std::string& version);

// One 43-character line of the box: a blank, B3 hex, the text centred in 38 columns (an odd
// blank to the right), B3 hex and two B0 hex. A text longer than 38 characters is cut to 38.
std::string BoxLine(const std::string& text);

// The seven lines of the built-in text's box, top to shadow, each centred in 75 columns.
std::vector<std::string> StandardBox(const std::string& boardName);

}  // namespace telvo
