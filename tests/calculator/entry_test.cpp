// SPDX-License-Identifier: GPL-3.0-or-later
// The value rules of typing and pasting, on texts alone.
#include "calculator/entry.h"

#include <gtest/gtest.h>

#include <string>

using namespace tivaro;

namespace {

// One edit of a field's text: "d" a digit (the next character), "," ":" "<".
struct EntryCase {
  Ctl field;
  const char16_t* before;
  const char* edits;
  const char16_t* after;
  bool refused;  // the last edit left the text as it was
};

TEST(FieldEntry, Edits) {
  const Text twenty(20, u'1');
  const Text nineteen(19, u'1');
  const EntryCase cases[] = {
      {Ctl::lblInputDecimal, u"0", "d5", u"5", false},
      {Ctl::lblInputDecimal, u"12", "d5", u"125", false},
      {Ctl::lblYears, u"0", "d3", u"3", false},
      {Ctl::lblHhmmss, u"00:00:00", "d1", u"1", false},
      {Ctl::lblHhmmss, u"0", "d1", u"01", false},  // "0" is no empty time text
      {Ctl::lblInputDecimal, u"0", ",", u"0,", false},
      {Ctl::lblInputDecimal, u"5,", ",", u"5,,", false},  // typing tests nothing
      {Ctl::lblInputDecimal, u"1,5E+20", "d7", u"7", false},
      {Ctl::lblInputDecimal, u"1,5E+20", ",", u"0,", false},
      {Ctl::lblInputDecimal, u"1,5E+20", "<", u"0", false},
      {Ctl::lblHhmmss, u"12:3", ":", u"12:3:", false},
      {Ctl::lblInputDecimal, u"125", "<", u"12", false},
      {Ctl::lblInputDecimal, u"7", "<", u"0", false},
      {Ctl::lblHhmmss, u"7", "<", u"00:00:00", false},
      {Ctl::lblHhmmss, u"12:30:00", "<", u"12:30:0", false},
      {Ctl::lblInputDecimal, u"1\U0001F600", "<", u"1", false},  // a surrogate pair goes whole
      {Ctl::lblInputDecimal, u"\U0001F600", "<", u"0", false},
      {Ctl::lblInputDecimal, u"1\xDC00", "<", u"1", false},  // a lone low surrogate is one character
      {Ctl::lblInputDecimal, nineteen.c_str(), "d2", nullptr, false},
      {Ctl::lblInputDecimal, twenty.c_str(), "d2", twenty.c_str(), true},
      {Ctl::lblInputDecimal, twenty.c_str(), ",", twenty.c_str(), true},
      {Ctl::lblHhmmss, twenty.c_str(), ":", twenty.c_str(), true},
  };
  for (const EntryCase& c : cases) {
    FieldEntry entry(c.before, c.field);
    bool took = true;
    for (const char* e = c.edits; *e; ++e) {
      if (*e == 'd') took = entry.appendDigit(*++e - '0');
      if (*e == ',') took = entry.appendComma();
      if (*e == ':') took = entry.appendColon();
      if (*e == '<') entry.backspace();
    }
    const std::string name = toUtf8(c.before) + " " + c.edits + " in " + std::string(ctlName(c.field));
    EXPECT_EQ(took, !c.refused) << name;
    const Text expected = c.after ? Text(c.after) : nineteen + u"2";
    EXPECT_EQ(entry.text(), expected) << name;
  }
}

struct PasteCase {
  const char16_t* clip;
  Ctl field;
  UnitId unit;
  PasteVerdict verdict;
  const char16_t* text;  // what goes into the field when it fits
};

TEST(PasteCheck, TextsThatFitAndTextsThatDoNot) {
  const PasteCase cases[] = {
      {u"90", Ctl::lblInputDecimal, UnitId::Second, PasteVerdict::Fits, u"90"},
      {u" \t90\r\n", Ctl::lblInputDecimal, UnitId::Second, PasteVerdict::Fits, u"90"},
      {u"\u00A090\u202F", Ctl::lblInputDecimal, UnitId::Second, PasteVerdict::Fits, u"90"},  // the reader's blanks
      {u"1,5", Ctl::lblInputDecimal, UnitId::Minute, PasteVerdict::Fits, u"1,5"},
      {u"1,5", Ctl::lblInputDecimal, UnitId::Second, PasteVerdict::Refused, nullptr},
      {u"1,5", Ctl::lblYears, UnitId::Second, PasteVerdict::Refused, nullptr},  // the unit's rule holds there too
      {u"1,5", Ctl::lblYears, UnitId::Hour, PasteVerdict::Fits, u"1,5"},
      {u"9 0", Ctl::lblInputDecimal, UnitId::Second, PasteVerdict::Refused, nullptr},
      {u"", Ctl::lblInputDecimal, UnitId::Second, PasteVerdict::Refused, nullptr},
      {u"1:30", Ctl::lblInputDecimal, UnitId::Second, PasteVerdict::Refused, nullptr},
      {u"01:30:00", Ctl::lblHhmmss, UnitId::Second, PasteVerdict::Fits, u"01:30:00"},
      {u"90", Ctl::lblHhmmss, UnitId::Second, PasteVerdict::Refused, nullptr},
      {u"24:00:00", Ctl::lblHhmmss, UnitId::Second, PasteVerdict::Refused, nullptr},
      {u"9007199254740991", Ctl::lblInputDecimal, UnitId::Second, PasteVerdict::Fits, u"9007199254740991"},
      {u"9007199254740992", Ctl::lblInputDecimal, UnitId::Second, PasteVerdict::TooLarge, nullptr},
      {u"300000000", Ctl::lblYears, UnitId::Second, PasteVerdict::TooLarge, nullptr},    // years count as years
      {u"9E+307", Ctl::lblInputDecimal, UnitId::Year, PasteVerdict::TooLarge, nullptr},  // overflows in seconds
      {u"1E+308", Ctl::lblInputDecimal, UnitId::Second, PasteVerdict::TooLarge, nullptr},
  };
  for (const PasteCase& c : cases) {
    const PasteCheck check = checkPaste(c.clip, c.field, &unit(c.unit));
    const std::string name = toUtf8(c.clip) + " in " + std::string(ctlName(c.field));
    EXPECT_EQ(check.verdict, c.verdict) << name;
    if (c.text) {
      EXPECT_EQ(Text(check.text), c.text) << name;
    }
  }
  // Longer than any field value, however it reads.
  EXPECT_EQ(checkPaste(Text(kMaxPasteLength + 1, u'1'), Ctl::lblInputDecimal, &unit(UnitId::Second)).verdict,
            PasteVerdict::Refused);
  // A unit code outside the table: any number fits the decimal field.
  EXPECT_EQ(checkPaste(u"1E+308", Ctl::lblInputDecimal, nullptr).verdict, PasteVerdict::Fits);
}

}  // namespace
