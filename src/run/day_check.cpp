// The day check and its two notices.
#include "run/day_check.h"

#include <array>
#include <string_view>

#include "platform/terminal/notice.h"
#include "platform/terminal/transcript.h"
#include "screen/direct_video.h"
#include "screen/window.h"
#include "util/dos_helpers.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

struct WeekdayEnding {
  std::string_view letters;
  std::string_view ending;
};

// Letters and ending joined give the full name: "WED" and "NESDAY" make "WEDNESDAY". The same
// table decides which words count as weekdays, so its letters must stay in capitals, as both
// look-ups compare exactly.
constexpr std::array<WeekdayEnding, 7> kWeekdayEndings = {{{"SUN", "DAY"},
                                                           {"MON", "DAY"},
                                                           {"TUE", "SDAY"},
                                                           {"WED", "NESDAY"},
                                                           {"THU", "RSDAY"},
                                                           {"FRI", "DAY"},
                                                           {"SAT", "URDAY"}}};

// Exactly "1" to "31": no leading zero, sign or blank.
bool IsDayOfMonthWord(const std::string& word) {
  if (word.empty() || word.size() > 2 || word[0] < '1' || word[0] > '9') return false;
  if (word.size() == 2 && (word[1] < '0' || word[1] > '9')) return false;
  // One or two digits without a leading zero are left here, so the value is 1 to 99 and only the
  // upper bound still needs a test: "32" fails here, "07" already failed above.
  return DigitValue(word) <= 31;
}

// 11, 12 and 13 match none of the tests and so get "th", unlike 21, 22 and 23.
std::string OrdinalSuffix(const std::string& word) {
  const int day = DigitValue(word);
  if (day == 1 || day == 21 || day == 31) return "st";
  if (day == 2 || day == 22) return "nd";
  if (day == 3 || day == 23) return "rd";
  return "th";
}

std::string TodayLetters(const Today& today) { return UpperAtoZ(today.todayWords.substr(0, 3)); }

std::string WeekdayEndingOf(const std::string& letters) {
  for (const WeekdayEnding& entry : kWeekdayEndings) {
    if (entry.letters == letters) return std::string(entry.ending);
  }
  return {};
}

bool IsWeekdayWord(const std::string& word) {
  for (const WeekdayEnding& entry : kWeekdayEndings) {
    if (entry.letters == word) return true;
  }
  return false;
}

}  // namespace

std::string DayWordNotice(const std::string& word) {
  const std::string upper = UpperAtoZ(word);
  if (upper.empty()) return "nothing is done without a day word; telvo --help shows the usage";
  if (upper == "NOW" || IsDayOfMonthWord(upper) || IsWeekdayWord(upper)) return {};
  return word + " is no day word, so its day never comes; the day words are NOW, 1 to 31, SUN " +
         "MON TUE WED THU FRI SAT";
}

// The weekday is tried first, then the day of the month; any other word, "MONDAY" or an empty one
// included, falls through to the weekday notice. NOW has no case here, so callers must test for it
// beforehand.
std::string DayCheckNotice(const Today& today, const std::string& word) {
  const std::string letters = TodayLetters(today);
  if (UpperAtoZ(word) == letters) return {};
  if (IsDayOfMonthWord(word)) {
    const std::string& day = today.dayText;
    // The word has no leading zero at this point, so one is dropped from today's day before the
    // texts are compared: "07" becomes "7".
    if (word == (day.starts_with("0") ? day.substr(1) : day)) return {};
    return "Today is not the " + word + OrdinalSuffix(word) + " Nothing done";
  }
  return "Today is " + letters + WeekdayEndingOf(letters) + ", Nothing done";
}

bool DayIsDue(const Today& today, const CommandLine& commandLine) {
  return commandLine.now || DayCheckNotice(today, commandLine.dayWord).empty();
}

bool CheckDay(const Today& today, const std::string& word) {
  const std::string notice = DayCheckNotice(today, word);
  if (notice.empty()) return true;
  const bool dayOfMonth = IsDayOfMonthWord(word);
  // The day-of-month window is two columns wider because its notice is longer: "Today is not the
  // 21st Nothing done" takes 34 columns, "Today is WEDNESDAY, Nothing done" 32.
  DrawWindow(12, dayOfMonth ? 21 : 22, 14, dayOfMonth ? 58 : 57, 8, 7, kLayoutPlain, kFrameRaised,
             kNoShadow, kNoAnimation, "");
  VPRINT(13, CentredColumn(notice, 40), notice, MAKEATTR(8, 7));
  TranscriptLine(notice);
  // Empty for a valid day word that merely is not today's, so only a word that can never come due
  // is reported.
  if (const std::string wordNotice = DayWordNotice(word); !wordNotice.empty()) {
    ReportNotice(wordNotice);
  }
  DELAY(2000);
  return false;
}

}  // namespace telvo
