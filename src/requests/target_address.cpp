// The parse of a target address.
#include "requests/target_address.h"

#include "requests/message_base.h"
#include "util/text_rules.h"

namespace telvo {

TargetAddress ParseTargetAddress(const std::string& words) {
  TargetAddress target;
  target.words = words;
  target.key = TrimBlanks(words);
  // Seven blanks, the width of an address, stand for 000/000.
  const std::string netNode = words == "       " ? "000/000" : words;
  target.net = NumericValue(netNode.substr(0, 3));
  target.node = NumericValue(netNode.size() > 3 ? netNode.substr(netNode.size() - 3) : netNode);
  return target;
}

}  // namespace telvo
