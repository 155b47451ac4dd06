// SPDX-License-Identifier: GPL-3.0-or-later
// "Als Summe einfügen": a column of durations from the clipboard, summed into
// the input field in one step, or the first line that is no duration named.
#include <string>
#include <utility>

#include "frmMain.h"
#include "time/durationcolumn.h"

namespace tivaro {
namespace {

static_assert(kMaxColumnValues == 10000, "kTooManyLines names the number");

// A line as the warning quotes it: control characters (the tabs between
// cells) as blanks, a long one cut.
constexpr std::size_t kQuotedLength = 40;

Text quoted(TextView line) {
  Text out;
  for (char16_t c : line.substr(0, kQuotedLength)) out.push_back(c < u' ' ? u' ' : c);
  if (line.size() > kQuotedLength) {
    if (out.back() >= 0xD800 && out.back() <= 0xDBFF) out.pop_back();  // half a character
    out += u'…';
  }
  return u"„" + out + u"“";
}

Text number(std::size_t n) { return fromUtf8(std::to_string(n)); }

// "Zeile 3 ist keine Dauer: „Dauer“ (2 weitere Zeilen ebenso)"
Text badLineWarning(const ColumnRead& read) {
  Text out = u"Zeile " + number(read.badLine) + u" ist keine Dauer: " + quoted(read.badText);
  if (read.otherBad == 1) out += u" (1 weitere Zeile ebenso)";
  if (read.otherBad > 1) out += u" (" + number(read.otherBad) + u" weitere Zeilen ebenso)";
  return out;
}

}  // namespace

void frmMain::mnueditpastesum_Click() {
  const Step step(*this, Recorded::Column);
  // As "Als Dauer einfügen": nothing is entered over a negative result, and
  // a factor is no duration.
  if (state_.showsNegative() || state_.factorEntry()) return;
  const Unit* u = state_.unit();
  if (!u) return;
  const ClipboardContent clip = services_.ClipboardGetText(kColumnClipboardBytes);
  if (!clip.answered) {
    warn(kClipboardNoAnswer);
    return;
  }
  ColumnRead read = readDurationColumn(clip.text, *u);
  switch (read.verdict) {
    case ColumnVerdict::Sum:
      break;
    case ColumnVerdict::NoDuration:
      return warn(kNotADuration);
    case ColumnVerdict::TooLarge:
      return warn(kTooLarge);
    case ColumnVerdict::TooManyLines:
      return warn(kTooManyLines);
    case ColumnVerdict::BadLine:
      columnWarning_ = badLineWarning(read);
      return warn(columnWarning_.c_str());
  }
  // The reading made sure the fields can hold the sum.
  putDuration(state_, read.total, *u);
  stepColumn_ = std::move(read.values);
  moveFocusToSum();
}

}  // namespace tivaro
