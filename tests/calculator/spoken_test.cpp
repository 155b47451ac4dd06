// SPDX-License-Identifier: GPL-3.0-or-later
// The words a screen reader is told after a command, from its outcome and the
// state it left: the cases the Orca test does not reach.
#include "calculator/spoken.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tivaro;

namespace {

// Checks the words spoken after a command against an outcome and a window state built by hand,
// with no calculator running. started() gives the state before the command, in seconds; a case
// carries an outcome and a function that edits a fresh copy of that state into the one after. The
// loop gives both to spokenWords and compares the text, so a case depends on nothing an earlier
// one did. The history take-over and the field names are checked by direct calls.
WindowState started() {
  WindowState s;
  s.strUniton = u"ss";
  return s;
}

// The command is the same for each outcome, so the words can only differ by speech kind, changed,
// warning and state. A null warning means the command gave none.
Outcome outcome(Speech speech, bool changed, const char16_t* warning = nullptr) {
  Outcome o(Command::Count, speech);
  o.changed = changed;
  o.warning = warning;
  return o;
}

// One row of the table. Outcome and change have to be chosen to fit together, since nothing checks
// that a command could really leave that state.
struct Case {
  const char* name;
  Outcome outcome;
  std::function<void(WindowState&)> change;  // from the started state to the one after
  const char* words;
};

TEST(SpokenWords, FromTheOutcome) {
  const Case cases[] = {
      {"start", outcome(Speech::Start, false), [](WindowState&) {}, "Dezimal, 0 Sekunden"},
      {"\"=\" again says the result again", outcome(Speech::Result, false),
       [](WindowState& s) { s.setText(Ctl::lblInputDecimal, u"15"); }, "15 Sekunden"},
      {"a negative result in a count field", outcome(Speech::Result, true),
       [](WindowState& s) {
         // The input field has to be moved as well: the words are read from the field that input
         // names, here the days and not the decimal field.
         s.input = Ctl::lblDays;
         s.setText(Ctl::lblDays, kNegativeTime);
       },
       "Negative Zeit"},
      {"a result that warned says nothing", outcome(Speech::Result, false, kTooLarge), [](WindowState&) {}, ""},
      {"one unit: the singular", outcome(Speech::UnitStep, true),
       [](WindowState& s) {
         s.strUniton = u"mm";
         s.setText(Ctl::lblInputDecimal, u"1");
       },
       "1 Minute"},
      {"a unit code outside the table: the value alone", outcome(Speech::UnitStep, true),
       [](WindowState& s) {
         s.strUniton = u"xx";
         s.setText(Ctl::lblInputDecimal, u"15");
       },
       "15"},
      {"a unit step that changed nothing", outcome(Speech::UnitStep, false), [](WindowState&) {}, ""},
      {"into the time field", outcome(Speech::FieldStep, true),
       [](WindowState& s) {
         s.input = Ctl::lblHhmmss;
         s.setText(Ctl::lblHhmmss, u"01:30:00");
       },
       "Stunden:Minuten:Sekunden, 01:30:00"},
      {"a duration pasted into the time fields", outcome(Speech::Put, true),
       [](WindowState& s) {
         s.input = Ctl::lblHhmmss;
         // The time fields are spoken as one breakdown: the year is heard although input is the
         // hh:mm:ss field, and the counts left at zero are not.
         s.setText(Ctl::lblYears, u"1");
         s.setText(Ctl::lblHhmmss, u"00:30:00");
       },
       "1 Jahr 00:30:00"},
      {"a refused paste says nothing", outcome(Speech::Put, false), [](WindowState&) {}, ""},
      {"undo back into a count field", outcome(Speech::Restored, true),
       [](WindowState& s) {
         s.input = Ctl::lblYears;
         s.setText(Ctl::lblYears, u"2");
       },
       "Jahre, 2"},
      {"\"×\": the operation and the field that takes the factor", outcome(Speech::Factor, true),
       [](WindowState& s) { s.scale = Scale::Times; }, "Mal, Dezimal, Faktor"},
      {"\"÷\" in the time field", outcome(Speech::Factor, true),
       [](WindowState& s) {
         s.input = Ctl::lblHhmmss;
         s.scale = Scale::Divide;
       },
       "Geteilt durch, Stunden:Minuten:Sekunden, Faktor"},
      {"a factor that warned says nothing", outcome(Speech::Factor, false, kDivisionByZero),
       [](WindowState& s) { s.scale = Scale::Divide; }, ""},
      {"a factor pasted: the number, no unit", outcome(Speech::Put, true),
       [](WindowState& s) {
         s.scale = Scale::Times;
         s.setText(Ctl::lblInputDecimal, u"1,5");
       },
       "1,5"},
      {"undo back to a factor in a count field", outcome(Speech::Restored, true),
       [](WindowState& s) {
         s.input = Ctl::lblYears;
         s.scale = Scale::Times;
         s.setText(Ctl::lblYears, u"2");
       },
       "Jahre, Faktor, 2"},
      {"a digit is echoed by the screen reader itself", outcome(Speech::None, true),
       [](WindowState& s) { s.setText(Ctl::lblInputDecimal, u"4"); }, ""},
  };
  for (const Case& c : cases) {
    WindowState after = started();
    c.change(after);
    EXPECT_EQ(toUtf8(spokenWords(c.outcome, after)), c.words) << c.name;
  }
}

TEST(SpokenWords, HistoryTakeOverNamesTheField) {
  WindowState s = started();
  s.setText(Ctl::lblInputDecimal, u"90");
  // The true flag means the value went in; its text and unit are then read from the state, which
  // was set up to show 90 already.
  EXPECT_EQ(toUtf8(takeOverWords(true, s)), "Übernommen: 90 (Dezimal, Sekunden)");
  s.input = Ctl::lblHhmmss;
  EXPECT_EQ(toUtf8(takeOverWords(false, s)),
            "Nicht übernommen: Stunden:Minuten:Sekunden kann diesen Wert nicht aufnehmen");
  // The time field is still the input, so only the scale differs from the check before, and it
  // adds "Faktor" to the field's name.
  s.scale = Scale::Times;  // a duration is no factor
  EXPECT_EQ(toUtf8(takeOverWords(false, s)),
            "Nicht übernommen: Stunden:Minuten:Sekunden, Faktor kann diesen Wert nicht aufnehmen");
}

TEST(SpokenWords, FieldNames) {
  EXPECT_EQ(toUtf8(spokenFieldName(Ctl::lblInputDecimal, UnitId::Hour)), "Dezimal, Stunden");
  // The unit belongs to the decimal field: without one its name stands alone, and for the weeks
  // the given Hour is ignored. A factor takes the unit's place, as it is a plain number.
  EXPECT_EQ(toUtf8(spokenFieldName(Ctl::lblInputDecimal, std::nullopt)), "Dezimal");
  EXPECT_EQ(toUtf8(spokenFieldName(Ctl::lblWeeks, UnitId::Hour)), "Wochen");
  EXPECT_EQ(toUtf8(spokenFieldName(Ctl::lblInputDecimal, UnitId::Hour, true)), "Dezimal, Faktor");
}

}  // namespace
