// Cutting back the text of a message that never got its record.
#include "requests/message_repair.h"

#include "platform/dos_path.h"
#include "platform/file_probe.h"
#include "platform/text_file.h"

namespace telvo {

MessageRepair FindUnfinishedMessage(const std::string& messageFile,
                                    const std::string& startOfMessage, off_t scanEnd) {
  MessageRepair repair;
  if (!NameExists(messageFile)) return repair;
  LineReader file(messageFile);
  std::string line;
  // One byte more than the line is enough to tell it from a longer line.
  while (file.ReadLine(line, startOfMessage.size() + 1)) {
    if (scanEnd != kWholeFile && file.lineStart() >= scanEnd) break;
    if (line == startOfMessage) {
      repair.cut = true;
      repair.at = file.lineStart();
      break;
    }
  }
  return repair;
}

MessageRepair RepairUnfinishedMessage(const std::string& messageFile,
                                      const std::string& startOfMessage) {
  MessageRepair repair = FindUnfinishedMessage(messageFile, startOfMessage);
  if (repair.cut) repair.bytes = CutFileBack(messageFile, repair.at) - repair.at;
  return repair;
}

}  // namespace telvo
