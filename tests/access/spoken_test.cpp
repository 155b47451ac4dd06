// SPDX-License-Identifier: GPL-3.0-or-later
// The words a screen reader is told after an operation, from the state it
// left: the cases the Orca test does not reach.
#include <gtest/gtest.h>

#include <functional>

#include "shell/window/accessibility.h"

using namespace tivaro;
using namespace tivaro::shell;

namespace {

// Checks the words spokenOutcome() forms from an outcome and the states before and after it. Each
// case changes a copy of one common starting state, so a case lists just what the operation
// altered, and an empty `words` means that nothing is spoken.
struct Case {
  const char* name;
  Outcome outcome;
  std::function<void(WindowState&)> change;  // from the state before to the one after
  const char* words;
};

// Seconds are the unit and the rest keeps its defaults, which the first case reads as the decimal
// field holding 0.
WindowState started() {
  WindowState s;
  s.strUniton = u"ss";
  return s;
}

const Case kCases[] = {
    {"start", Outcome::Start, [](WindowState&) {}, "Dezimal, 0 Sekunden"},
    {"\"=\" again says the result again", Outcome::Result,
     [](WindowState& s) { s.setText(Ctl::lblInputDecimal, u"15"); }, "15 Sekunden"},
    {"a negative result in a count field", Outcome::Result,
     [](WindowState& s) {
       // The input moves to another field here, yet a result is expected without the field's name,
       // and this text without a unit.
       s.input = Ctl::lblDays;
       s.setText(Ctl::lblDays, kNegativeTime);
     },
     "Negative Zeit"},
    {"one unit: the singular", Outcome::UnitStep,
     [](WindowState& s) {
       s.strUniton = u"mm";
       s.setText(Ctl::lblInputDecimal, u"1");
     },
     "1 Minute"},
    {"a unit code outside the table: the value alone", Outcome::UnitStep,
     [](WindowState& s) {
       s.strUniton = u"xx";
       s.setText(Ctl::lblInputDecimal, u"15");
     },
     "15"},
    {"into the time field", Outcome::FieldStep,
     [](WindowState& s) {
       s.input = Ctl::lblHhmmss;
       s.setText(Ctl::lblHhmmss, u"01:30:00");
     },
     "Stunden:Minuten:Sekunden, 01:30:00"},
    {"a duration pasted into the time fields", Outcome::Put,
     [](WindowState& s) {
       // Only the fields that changed are expected in the words: the year and the time, not the
       // months, weeks or days left as they were.
       s.input = Ctl::lblHhmmss;
       s.setText(Ctl::lblYears, u"1");
       s.setText(Ctl::lblHhmmss, u"00:30:00");
     },
     "1 Jahr 00:30:00"},
    {"a refused paste says nothing", Outcome::Put, [](WindowState&) {}, ""},
    {"undo back into a count field", Outcome::Restored,
     [](WindowState& s) {
       // Unlike the result above that also moves the input, a restored state is expected to name
       // the field it returns to.
       s.input = Ctl::lblYears;
       s.setText(Ctl::lblYears, u"2");
     },
     "Jahre, 2"},
};

TEST(SpokenOutcome, Words) {
  for (const Case& c : kCases) {
    const WindowState before = started();
    // `before` stays untouched for the comparison; the refused paste is recognisable only by both
    // states being equal.
    WindowState after = before;
    c.change(after);
    EXPECT_EQ(spokenOutcome(c.outcome, before, after).toStdString(), c.words) << c.name;
  }
}

}  // namespace
