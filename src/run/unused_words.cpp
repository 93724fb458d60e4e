// Notices of the words a run does not use.
#include "run/unused_words.h"

#include "run/command_line_parse.h"

namespace telvo {
namespace {

// The words joined by blanks.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  // The blank goes before each word except the first, so "A" and "B" give "A B" with none at
  // either end.
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

std::vector<std::string> UnusedWordNotices(RunMode mode, const std::vector<std::string>& words,
                                           const std::string& tailAfter15) {
  std::vector<std::string> notices;
  const bool list = mode == RunMode::kList || mode == RunMode::kTextAndList;
  if (list) {
    // The day word counts as 1 here: "NOW /N:BOARDS.LST" has its list switch at 2, and a /T: word
    // between them moves it to 3. The index is not checked, so words must reach that far in these
    // modes.
    const std::size_t listWord = mode == RunMode::kList ? 2 : 3;
    const std::string& listSwitch = words[listWord];
    std::vector<std::string> unused;
    for (std::size_t i = listWord + 1; i < words.size(); ++i) {
      if (words[i].empty()) continue;
      // Only a /T: word directly after the list file gets this notice, which shows the two in
      // working order. The continue keeps it out of the general notice below; a /T: word further
      // on, or in kTextAndList, is listed there with the rest.
      if (mode == RunMode::kList && i == listWord + 1 && words[i].starts_with("/T:")) {
        notices.push_back(words[i] + " after " + listSwitch +
                          " is not used, so the requests carry telvo.msg or the built-in text; a "
                          "text list goes before the list file: " +
                          words[i] + " " + listSwitch);
        continue;
      }
      unused.push_back(words[i]);
    }
    if (!unused.empty()) {
      // substr(3) drops "/N:" and leaves the list file's name.
      notices.push_back(Joined(unused) + " after " + listSwitch +
                        (unused.size() == 1 ? " is" : " are") +
                        " not used: the targets are the "
                        "lines of the list file " +
                        listSwitch.substr(3));
    }
  }
  // This applies in every mode. The tail is one text, not a list of words, so a blank inside it is
  // what chooses "are" over "is".
  if (!tailAfter15.empty()) {
    notices.push_back(tailAfter15 + " after the 15th word " +
                      (tailAfter15.find(' ') == std::string::npos ? "is" : "are") +
                      " not used: at most 15 words count (a list file names up to 25 targets)");
  }
  return notices;
}

std::string NoTargetWordsNotice() {
  return "no target follows the day word, so no request is written; name addresses (NOW 123/045) "
         "or a list file (NOW /N:BOARDS.LST)";
}

std::string NoTargetListNotice(const std::string& listPath, long lines) {
  // The wording depends on the lines counted: 0 is empty, 3 holds only empty lines, and 30 speaks
  // of the first 25 because lines past kListFileEntries give no targets. That 25 is typed in the
  // text and has to match the constant.
  const std::string what = lines == 0                  ? "is empty"
                           : lines <= kListFileEntries ? "holds only empty lines"
                                                       : "has only empty lines among its first 25";
  return "list file " + listPath + " " + what +
         ", so no request is written; it names one target a line (123/045)";
}

}  // namespace telvo
