// A target of a run: a net/node address as the command line or a list file gives it, with what the
// request writer takes from it: the key it looks up in the node list and the net and node numbers
// its message record carries.
#pragma once

#include <string>

namespace telvo {

// One target address, parsed once.
struct TargetAddress {
  std::string words;  // as given (a list line upper-cased, blanks kept): shown and recorded as is
  std::string key;    // words without leading and trailing blanks: the node-list look-up's key
  int net = 0;        // the numeric value of the first three characters ("       " gives 0)
  int node = 0;       // the numeric value of the last three characters ("       " gives 0)
};

// The target of words: its key, and net and node as the message record reads them from the
// address ("123/045": 123 and 45; " 123/045": 12 and 45; "12/34": 12 and 0, its last three
// characters "/34" beginning with no number).
TargetAddress ParseTargetAddress(const std::string& words);

}  // namespace telvo
