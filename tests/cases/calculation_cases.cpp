// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation_cases.h"

#include <array>
#include <stdexcept>

#include "calculator/frmMain.h"
#include "time/units.h"

namespace tivaro::testing {
namespace {

// Holds the calculator's expected behaviour as tables of step texts: what a sequence of steps
// leaves on display, which warning a last step raises, and which last steps change nothing. Steps
// are separated by blanks and "*n" repeats one, so "Einheit*2" goes from seconds over minutes to
// hours. The tables are constants in an unnamed namespace and are handed out as spans. Since a
// blank ends a step, a pasted column is written in a code that columnText turns back into real
// text, while stepButtons and indicatorOf lead from step names and unit codes to controls.
constexpr const char* kDec = "lblInputDecimal";
// The steps a negative result locks, separated by blanks and spelled as in stepButtons, with the
// digits added. "20 - 50 =" comes to -30 seconds: the decimal field reads "Negative Zeit", the
// time 00:00:00, and this list stands in the disabled column. "CE" and "<" are left out of it.
// Only a negative result locks: in "10 - 20 + 15 =" the -10 in between is carried on, the result
// is 5, and just ": ," is disabled, as for other results in seconds.
constexpr const char* kLockedAll = "Einheit C : 0 1 2 3 4 5 6 7 8 9 + - = , Tab";

// clang-format off
constexpr std::array kCalculations = std::to_array<CalculationCase>({
    // steps                            decimal                   time                  unit  field        disabled
    // Entry edits the input field.
    {"Einheit 12,5",                    "12,5",                   nullptr,              "mm", nullptr,     nullptr},
    {"Einheit ,7",                      "0,7",                    nullptr,              nullptr, nullptr,  nullptr},
    {"Einheit 5,,",                     "5,,",                    nullptr,              nullptr, nullptr,  nullptr},
    {"Einheit 12,5 <",                  "12,",                    nullptr,              nullptr, nullptr,  nullptr},
    {"7 <",                             "0",                      nullptr,              nullptr, nullptr,  nullptr},
    {"12 C",                            "0",                      nullptr,              nullptr, nullptr,  nullptr},
    // A digit or comma after a result starts a new value, as after "+"; Backspace edits the result.
    {"90 = 5",                          "5",                      "0|0|0|0|00:00:00",   nullptr, nullptr,  nullptr},
    {"9 + 4 = 1",                       "1",                      "0|0|0|0|00:00:00",   nullptr, nullptr,  nullptr},
    {"Einheit 9 + 4 = ,5",              "0,5",                    nullptr,              "mm", nullptr,     nullptr},
    {"90 = <",                          "9",                      "0|0|0|0|00:01:30",   nullptr, nullptr,  nullptr},
    {"90 = Einheit 5",                  "1,55",                   nullptr,              "mm", nullptr,     nullptr},
    {"90 = 5 + 1 =",                    "6",                      "0|0|0|0|00:00:06",   nullptr, nullptr,  nullptr},
    {"Tab 1 + 1 = 3",                   "63072000",               "3|0|0|0|00:00:00",   nullptr, "lblYears", nullptr},
    {"90 = = 5",                        "5",                      nullptr,              nullptr, nullptr,  nullptr},
    {"Tab 30",                          "0",                      "30|0|0|0|00:00:00",  nullptr, nullptr,  nullptr},
    {"Tab*5 12:30:00",                  "0",                      "0|0|0|0|12:30:00",   nullptr, nullptr,  nullptr},
    {"Tab*5 <",                         "0",                      "0|0|0|0|00:00:0",    nullptr, nullptr,  nullptr},
    {"Tab*5 < 5",                       "0",                      "0|0|0|0|00:00:05",   nullptr, nullptr,  nullptr},
    {"Tab*5 7 <",                       "0",                      "0|0|0|0|00:00:00",   nullptr, nullptr,  nullptr},
    {"Tab*5 12:30:00 <",                "0",                      "0|0|0|0|12:30:0",    nullptr, nullptr,  nullptr},
    {"Tab*5 1 C",                       "0",                      "0|0|0|0|00:00:00",   nullptr, nullptr,  nullptr},
    {"Tab 4 C",                         "0",                      "0|0|0|0|00:00:00",   nullptr, nullptr,  nullptr},

    // Chain calculator: "+" and "-" apply the pending operator first.
    {"90 + 30 =",                       "120",                    "0|0|0|0|00:02:00",   "ss", kDec,        ": ,"},
    {"10 + 20 - 5 =",                   "25",                     "0|0|0|0|00:00:25",   "ss", kDec,        ": ,"},
    {"10 - 20 + 5 =",                   "Negative Zeit",          "0|0|0|0|00:00:00",   "ss", kDec,        kLockedAll},
    {"10 - 20 + 15 =",                  "5",                      "0|0|0|0|00:00:05",   "ss", kDec,        ": ,"},
    {"10 + 20 + 5 =",                   "35",                     "0|0|0|0|00:00:35",   "ss", kDec,        ": ,"},
    {"90 =",                            "90",                     "0|0|0|0|00:01:30",   "ss", kDec,        ": ,"},
    {"90 + 30 = + 30 =",                "150",                    "0|0|0|0|00:02:30",   "ss", kDec,        ": ,"},
    {"90 + 30 = - 30 =",                "90",                     "0|0|0|0|00:01:30",   "ss", kDec,        ": ,"},
    {"90 + 30 = =",                     "120",                    "0|0|0|0|00:02:00",   "ss", kDec,        ": ,"},
    {"50 - - 20 =",                     "30",                     "0|0|0|0|00:00:30",   "ss", kDec,        ": ,"},
    {"30 - 30 =",                       "0",                      "0|0|0|0|00:00:00",   "ss", kDec,        ": ,"},
    {"20 - 50 =",                       "Negative Zeit",          "0|0|0|0|00:00:00",   "ss", kDec,        kLockedAll},
    {"Einheit*2 1,5 + 0,5 =",           "2",                      "0|0|0|0|02:00:00",   "hh", kDec,        ":"},
    {"Einheit*2 12 + Tab*4 1 =",        "36",                     "0|0|0|1|12:00:00",   "hh", "lblDays",   "Einheit : ,"},
    {"Einheit 0,01 + 0,01 =",           "0,0333333333333333",     "0|0|0|0|00:00:02",   "mm", kDec,        ":"},
    {"Tab 1 + 1 =",                     "63072000",               "2|0|0|0|00:00:00",   "ss", "lblYears",  "Einheit : ,"},
    {"Einheit*6 1 + Tab 1 =",           "2",                      "2|0|0|0|00:00:00",   "YY", nullptr,     nullptr},
    {"90 + Tab*5 01:30:00 =",           "5490",                   "0|0|0|0|01:31:30",   "ss", nullptr,     nullptr},
    {"20 + 10 - Tab*5 00:00:05 =",      "25",                     nullptr,              nullptr, nullptr,  nullptr},

    // "×" and "÷": the left side is the duration so far, the input field then
    // takes a plain number; they bind before "+" and "-", and the finished
    // product is rounded once to whole seconds, halves away from zero.
    {"Einheit 42 × 12 =",               "504",                    "0|0|0|0|08:24:00",   "mm", kDec,        ":"},
    {"Einheit*2 38,5 ÷ 5 =",            "7,7",                    "0|0|0|0|07:42:00",   "hh", kDec,        ":"},
    {"Tab*5 08:14:00 ÷ 2 + Tab Einheit 33 × 7 =", "478",          "0|0|0|0|07:58:00",   "mm", kDec,        ":"},
    {"Einheit 30 × 2 × 3 =",            "180",                    "0|0|0|0|03:00:00",   "mm", kDec,        ":"},
    {"Einheit 30 key:KP* 2 key:KP/ 8 =", "7,5",                   "0|0|0|0|00:07:30",   "mm", kDec,        ":"},
    {"Einheit 42 × 12 = × 2 =",         "1008",                   "0|0|0|0|16:48:00",   "mm", kDec,        ":"},
    {"10 - 2 × 3 =",                    "4",                      "0|0|0|0|00:00:04",   "ss", kDec,        ": ,"},
    {"10 × 2 - 3 × 2 + 1 =",            "15",                     "0|0|0|0|00:00:15",   "ss", kDec,        ": ,"},
    {"5 - 2 × 3 =",                     "Negative Zeit",          "0|0|0|0|00:00:00",   "ss", kDec,        kLockedAll},
    {"5 ÷ 2 =",                         "3",                      "0|0|0|0|00:00:03",   "ss", kDec,        ": ,"},
    {"5 × 1,5 =",                       "8",                      "0|0|0|0|00:00:08",   "ss", kDec,        ": ,"},
    {"10 × 0,15 =",                     "2",                      "0|0|0|0|00:00:02",   "ss", kDec,        ": ,"},
    {"1 ÷ 3 × 3 =",                     "1",                      "0|0|0|0|00:00:01",   "ss", kDec,        ": ,"},
    {"Einheit 1 ÷ 7 =",                 "0,15",                   "0|0|0|0|00:00:09",   "mm", kDec,        ":"},
    {"5 × 0 =",                         "0",                      "0|0|0|0|00:00:00",   "ss", kDec,        ": ,"},
    {"Tab 2 × 3 =",                     "189216000",              "6|0|0|0|00:00:00",   "ss", "lblYears",  "Einheit : ,"},
    {"Tab 1 Tab*2 3 × 2 =",             "66700800",               "2|1|1|5|00:00:00",   "ss", "lblWeeks",  "Einheit : ,"},
    {"Tab*5 01:00:00 × 2,5",            "0",                      "0|0|0|0|2,5",        nullptr, "lblHhmmss", "Einheit : Tab"},
    {"Tab*5 01:00:00 × 2,5 =",          "9000",                   "0|0|0|0|02:30:00",   "ss", "lblHhmmss", "Einheit ,"},
    {"Tab*5 01:00:00 × 25 < C 3 =",     "10800",                  "0|0|0|0|03:00:00",   "ss", "lblHhmmss", "Einheit ,"},
    {"Tab*5 01:00:00 × 2 + 00:30:00 =", "9000",                   "0|0|0|0|02:30:00",   "ss", "lblHhmmss", "Einheit ,"},
    {"Einheit 90 ×",                    "0",                      "0|0|0|0|00:00:00",   nullptr, kDec,     "Einheit : Tab"},
    {"5 × paste:1,5 =",                 "8",                      "0|0|0|0|00:00:08",   "ss", kDec,        ": ,"},
    {"5 × paste:-2 =",                  "0",                      "0|0|0|0|00:00:00",   "ss", kDec,        ": ,"},
    {"Einheit 5 × 2 CE",                "0",                      "0|0|0|0|00:00:00",   "ss", kDec,        ": ,"},
    {"paste:4503599627370495 × 2 =",    "9,00719925474099E+15",       "285616414|8|3|3|07:36:30", "ss", kDec,  ": ,"},

    // Unit step.
    {"90 Einheit",                      "1,5",                    "0|0|0|0|00:01:30",   "mm", kDec,        ":"},
    {"Einheit*2 36 Einheit",            "1,5",                    "0|0|0|1|12:00:00",   "DD", kDec,        ":"},
    {"Einheit*6 1 Einheit",             "31536000",               "1|0|0|0|00:00:00",   "ss", kDec,        ": ,"},
    {"90 Einheit*7",                    "90",                     "0|0|0|0|00:01:30",   "ss", kDec,        ": ,"},
    {"Einheit 0,01 Einheit",            "0,000166666666666667",   "0|0|0|0|00:00:01",   "hh", kDec,        ":"},
    {"90 Tab key:F2",                   "1,5",                    "0|0|0|0|00:01:30",   "mm", "lblYears",  ":"},

    // Field step.
    {"Einheit*2 1,5 Tab",               "1,5",                    "0|0|0|0|01:30:00",   "hh", "lblYears",  "Einheit : ,"},
    {"Einheit*2 1,5 Tab*5",             "1,5",                    "0|0|0|0|01:30:00",   "hh", "lblHhmmss", "Einheit ,"},
    {"Einheit*2 1,5 Tab*6",             "1,5",                    "0|0|0|0|01:30:00",   "hh", kDec,        ":"},
    {"Einheit 0,01 Tab*6",              "0,0166666666666667",     "0|0|0|0|00:00:01",   "mm", kDec,        ":"},
    {"Einheit*3 Tab 1 Tab*5",           "365",                    "1|0|0|0|00:00:00",   "DD", kDec,        ":"},
    {"Einheit*6 1 Tab*6",               "1",                      "1|0|0|0|00:00:00",   "YY", nullptr,     nullptr},
    {"Tab*6",                           "0",                      "0|0|0|0|00:00:00",   "ss", kDec,        ": ,"},  // whole seconds: no comma
    {"Einheit Tab*6",                   "0",                      "0|0|0|0|00:00:00",   "mm", kDec,        ":"},

    // Paste as a duration: the decimal field gets the value in the unit, a
    // time field the whole breakdown; the highlight, lock and operator stay.
    {"duration:1,5_h",                  "5400",                   "0|0|0|0|00:00:00",   "ss", kDec,        ": ,"},
    {"duration:2,5",                    "2",                      nullptr,              "ss", kDec,        ": ,"},
    {"Einheit duration:1:30",           "90",                     "0|0|0|0|00:00:00",   "mm", kDec,        ":"},
    {"Einheit duration:1.5",            "1,5",                    nullptr,              "mm", kDec,        ":"},
    {"Einheit duration:1_s",            "0,0166666666666667",     nullptr,              "mm", kDec,        ":"},
    {"Einheit 12 duration:3_Minuten",   "3",                      nullptr,              "mm", kDec,        ":"},
    {"Einheit*2 duration:90_min",       "1,5",                    nullptr,              "hh", kDec,        ":"},
    {"Einheit*2 duration:1,5_Stunden",  "1,5",                    nullptr,              "hh", kDec,        ":"},
    {"Einheit*2 1 + duration:30_min =", "1,5",                    "0|0|0|0|01:30:00",   "hh", kDec,        ":"},
    {"duration:1_h Einheit",            "60",                     "0|0|0|0|01:00:00",   "mm", kDec,        ":"},
    {"Tab duration:2_Tage_03:00:00",    "0",                      "0|0|0|2|03:00:00",   "ss", "lblYears",  "Einheit : ,"},
    {"Tab 5 duration:1_Woche",          "0",                      "0|0|1|0|00:00:00",   "ss", "lblYears",  "Einheit : ,"},
    {"Tab*3 duration:P1Y2M",            "0",                      "1|2|0|0|00:00:00",   "ss", "lblWeeks",  "Einheit : ,"},
    {"Tab*5 duration:PT1H30M",          "0",                      "0|0|0|0|01:30:00",   "ss", "lblHhmmss", "Einheit ,"},
    {"Tab*5 duration:25:00:00 =",       "90000",                  "0|0|0|1|01:00:00",   "ss", "lblHhmmss", "Einheit ,"},
    {"Tab*5 12:30:00 + duration:10_min =", "45600",               "0|0|0|0|12:40:00",   "ss", "lblHhmmss", "Einheit ,"},
    {"Einheit*2 1 + Tab duration:30_min =", "1,5",                "0|0|0|0|01:30:00",   "hh", "lblYears",  "Einheit : ,"},

    // A column summed: every line read, whatever its line end and notation;
    // the sum goes where a duration paste puts it, the operator stays.
    {"sum:8:15/7:45/9:00",              "90000",                  "0|0|0|0|00:00:00",   "ss", kDec,        ": ,"},
    {"Einheit*2 sum:8:15/7:45/9:00",    "25",                     "0|0|0|0|00:00:00",   "hh", kDec,        ":"},
    {"Einheit*2 sum:8,25^M/__^M/7,75^M/^M/9^M/", "25",        nullptr,              "hh", kDec,        ":"},
    {"Einheit sum:1:30^M90^M1h^M",      "240",                    nullptr,              "mm", kDec,        ":"},
    {"sum:/1h30m/PT1H/2,5/1_Std._30_Min./=_2_Stunden__|__0_Jahre_0_Monate_0_Wochen_0_Tage_02:00:00",
                                        "21602",                  nullptr,              "ss", kDec,        ": ,"},
    {"sum:8:15^I/_7:45^I_",             "57600",                  nullptr,              "ss", kDec,        ": ,"},
    {"Einheit*2 1 + sum:0:30/0:30 =",   "2",                      "0|0|0|0|02:00:00",   "hh", kDec,        ":"},
    {"Einheit*2 1 + C sum:0:30/0:30 Enter", "2",                  "0|0|0|0|02:00:00",   "hh", kDec,        ":"},
    {"Tab*5 sum:12:00:00/13:00:00",     "0",                      "0|0|0|1|01:00:00",   "ss", "lblHhmmss", "Einheit ,"},
    {"Tab sum:1_Woche/2_Tage/12:00:00 =", "820800",               "0|0|1|2|12:00:00",   "ss", "lblYears",  "Einheit : ,"},
    {"sum:9007199254740990_s/1_s",      "9007199254740991",       nullptr,              "ss", kDec,        ": ,"},
    {"sum:1:30",                        "5400",                   nullptr,              "ss", kDec,        ": ,"},

    // A paste that puts a value in leaves the focus on "=", as a digit does:
    // Enter gives the result, not the button clicked before. A refused paste
    // leaves the focus where it was.
    {"Einheit*2 1 + C duration:30_min Enter", "1,5",              "0|0|0|0|01:30:00",   "hh", kDec,        ":"},
    {"Einheit 1 + C paste:0,5 Enter",   "1,5",                    "0|0|0|0|00:01:30",   "mm", kDec,        ":"},
    {"Tab*5 + CE duration:1:30 Enter",  "5400",                   "0|0|0|0|01:30:00",   "ss", kDec,        ": ,"},
    {"90 + C paste:abc Enter",          "0",                      "0|0|0|0|00:00:00",   "ss", kDec,        ": ,"},

    // Every whole second below 2^53 is held and shown exactly.
    {"paste:9007199254740990 + 1 =",    "9007199254740991",       "285616414|8|3|3|07:36:31", "ss", kDec,  ": ,"},
    {"paste:1234567890123456 + 1 =",    "1234567890123457",       "39147890|11|4|1|18:17:37", "ss", kDec,  ": ,"},
    {"duration:1234567890123456_s Tab", "1234567890123456",       "39147890|11|4|1|18:17:36", "ss", "lblYears", nullptr},
    {"paste:1234567890123456 + 1 = - paste:1234567890123456 =", "1", "0|0|0|0|00:00:01", "ss", kDec,        ": ,"},
    // Typing stops at 20 characters.
    {"12345678901234567890123",         "12345678901234567890",   nullptr,              "ss", kDec,        nullptr},
    {"Einheit 0,000000000000000000001",  "0,000000000000000000",   nullptr,              "mm", kDec,        nullptr},
});

// The first text sets up the state, the second is the step that warns, the third the message.
// Typing itself takes bad input: "12:60:00" or "1,,5" stands in the field until a step has to read
// it. The limit is 2^53 = 9007199254740992 seconds, and that number is already too large:
// 4503599627370496 × 2 hits it exactly, while 4503599627370495 × 2 still calculates. 285616414
// years leave room for 264 more days and some hours, so 12 months of 30 days go past it.
constexpr std::array kWarnings = std::to_array<WarningCase>({
    {"Einheit 1,5,2",                   "+",        kTooManyCommas},
    {"Einheit 1,5,2",                   "=",        kTooManyCommas},
    {"Einheit 1,5,2",                   "Einheit",  kTooManyCommas},
    {"Einheit 1,5,2",                   "Tab",      kTooManyCommas},
    {"9 + Einheit 1,,",                 "key:KP-",  kTooManyCommas},
    {"Einheit 1,,",                     "+",        kTooManyCommas},
    {"Einheit 10 + 1,,",                "=",        kTooManyCommas},
    {"Einheit 1,,",                     "Einheit",  kTooManyCommas},
    {"Einheit 1,,5",                    "Tab",      kTooManyCommas},
    {"Einheit 1,,",                     "key:F2",   kTooManyCommas},
    {"Tab*5 2:00:00",                   "Tab",      kNotATime},
    {"Tab*5 12:60:00",                  "Tab",      kNotATime},
    {"Tab*5 12:60:00",                  "+",        kNotATime},
    {"5 + Tab*5 25:00:00",              "=",        kNotATime},
    {"10 + Tab*5 25:00:00",             "=",        kNotATime},
    {"5 + Tab 1 Tab*4 2:00:00",         "+",        kNotATime},
    {"Tab*3 1 Tab*2 12:30:000",         "Tab",      kNotATime},
    {"Tab 3 Tab*4 1:2:3",               "-",        kNotATime},
    {"Einheit*2 1 +",                   "duration:",                kNotADuration},
    {"90",                              "duration:1.500",           kNotADuration},
    {"Einheit 7",                       "duration:1,5.0_h",         kNotADuration},
    {"Tab*5 12:30:00",                  "duration:-1_h",            kNotADuration},
    {"Tab 3",                           "duration:drei_Stunden",    kNotADuration},
    {"Einheit*6 1",                     "duration:9E+307",          kTooLarge},
    {"Einheit*2",                       "duration:=_16_Stunden__|__0_Jahre_0_Monate_0_Wochen_0_Tage_17:00:00", kNotADuration},
    // A column with a line that is no duration: that line by its number and
    // text, and how many more could not be read.
    {"",                                "sum:Dauer/8:15/7:45",      u"Zeile 1 ist keine Dauer: „Dauer“"},
    {"Einheit*2 1 +",                   "sum:8:15//Summe_16:00/7:45/x", u"Zeile 3 ist keine Dauer: „Summe 16:00“ (1 weitere Zeile ebenso)"},
    {"Tab*5",                           "sum:8:15^M/-1:00^M/-2:00^M/1E300_Jahre", u"Zeile 2 ist keine Dauer: „-1:00“ (2 weitere Zeilen ebenso)"},
    {"",                                "sum:Mo^I8:15/7:45",        u"Zeile 1 ist keine Dauer: „Mo 8:15“"},
    {"",                                "sum:1:00/<b>8:15<i>",      u"Zeile 2 ist keine Dauer: „<b>8:15<i>“"},
    {"",                                "sum:1:00/1:00_Stunde_und_eine_halbe_oder_so_ungefähr_jedenfalls",
                                        u"Zeile 2 ist keine Dauer: „1:00 Stunde und eine halbe oder so ungef…“"},
    {"Einheit",                         "sum:",                     kNotADuration},
    {"",                                "sum:_/^I/^M/",             kNotADuration},
    {"",                                "sum:Dauer/Summe",          kNotADuration},
    {"Tab 3",                           "sum:Dauer",                kNotADuration},
    {"",                                "sum:1:00/9007199254740992_s", kTooLarge},
    {"Tab*5",                           "sum:9007199254740991_s/1_s", kTooLarge},
    {"",                                "sum:1E300_Jahre",          kTooLarge},
    // 2^53 seconds and more: no value is held to the second there, whether
    // typed, pasted or computed.
    {"Tab",                             "duration:99999999999_Jahre", kTooLarge},
    {"",                                "duration:1E300_Jahre",     kTooLarge},
    {"Tab*5",                           "duration:1E308_s",         kTooLarge},
    {"Einheit*6",                       "paste:9E+307",             kTooLarge},
    {"",                                "paste:1E+300",             kTooLarge},
    {"",                                "paste:9007199254740992",   kTooLarge},
    {"Tab",                             "paste:285616415",          kTooLarge},
    {"9007199254740992",                "+",                        kTooLarge},
    {"9007199254740992",                "=",                        kTooLarge},
    {"9007199254740992",                "Einheit",                  kTooLarge},
    {"9007199254740992",                "key:F2",                   kTooLarge},
    {"9007199254740992",                "Tab",                      kTooLarge},
    {"99999999999999999999",            "-",                        kTooLarge},
    {"Einheit*6 999999999",             "Einheit",                  kTooLarge},
    {"Tab 285616414 Tab 12",            "+",                        kTooLarge},
    {"Tab 285616414 Tab 12 Tab*3",      "Tab",                      kTooLarge},
    {"Tab 285616414 Tab 12 Tab*3",      "=",                        kTooLarge},
    {"paste:9007199254740991 + 1",      "=",                        kTooLarge},
    {"paste:9007199254740991 + 1",      "+",                        kTooLarge},
    {"paste:9007199254740991 = + 1",    "key:KP-",                  kTooLarge},
    // A factor: division by 0, a text that is no number, a product too large.
    {"5 ÷",                             "=",                        kDivisionByZero},
    {"5 ÷ 0",                           "+",                        kDivisionByZero},
    {"5 ÷ 0,0",                         "÷",                        kDivisionByZero},
    {"Tab*5 01:00:00 ÷",                "key:KP/",                  kDivisionByZero},
    {"5 × 1,,",                         "=",                        kTooManyCommas},
    {"Tab*5 01:00:00 × 1,5,",           "-",                        kTooManyCommas},
    {"Tab 1 × 1,,",                     "key:KP/",                  kTooManyCommas},
    {"paste:4503599627370496 × 2",      "=",                        kTooLarge},
    {"paste:4503599627370496 × 2",      "÷",                        kTooLarge},
    {"Einheit*6 285616414 × 2",         "+",                        kTooLarge},
    {"1 ÷ 0,0000000000000001",          "=",                        kTooLarge},
});

// The first text sets up the state and the second is a step that must leave it as it is. Two
// states refuse steps this way: a negative result, and an input field that waits for a factor.
// There the time field takes a plain number, so pasting "01:30:00" after "×" does nothing although
// the field is the one for hh:mm:ss. The steps are keys and pastes and not button names, as the
// buttons for the unit, the field and "+" are themselves disabled after a negative result.
constexpr std::array kNoEffect = std::to_array<NoEffectCase>({
    {"20 - 50 =",                               "key:Tab"},
    {"20 - 50 =",                               "key:F2"},
    {"20 - 50 =",                               "key:KP+"},
    {"Tab 20 - 50 = key:Tab*4",                 "key:Tab"},
    {"20 - 50 =",                               "duration:90"},
    {"Tab 1 - 2 =",                             "duration:1_h"},
    // A factor is no duration: no unit or field step, no paste of one.
    {"5 ×",                                     "key:F2"},
    {"Tab*5 01:00:00 × 2",                      "key:Tab"},
    {"5 × 2",                                   "duration:1_h"},
    {"Tab*5 01:00:00 ×",                        "paste:01:30:00"},
    {"20 - 50 =",                               "sum:1:00/2:00"},
});
// clang-format on

}  // namespace

// The time column joins years, months, weeks, days and hh:mm:ss with "|", and nullptr stands where
// a row gives no value. A year counts 365 days and a month 30: "Tab 1 Tab*2 3 × 2 =" doubles one
// year and three weeks to 2 years and 42 days, and 42 = 30 + 7 + 5 reads 2|1|1|5|00:00:00. "1 ÷ 3
// × 3 =" holds the rule that a product is rounded once: it gives 1, where rounding the third of a
// second first would give 0.
std::span<const CalculationCase> calculationCases() { return kCalculations; }
std::span<const WarningCase> warningCases() { return kWarnings; }
// As with the other two tables, the span points into a constant that lives as long as the program,
// so it can be kept without copying the rows. The table's size is taken from its initializer, so a
// new row reaches the callers with no count to adjust.
std::span<const NoEffectCase> noEffectCases() { return kNoEffect; }

// Turns the one-word spelling of a pasted column into the text for the clipboard: "_" becomes a
// blank, "/" a line feed, "^M" a carriage return and "^I" a tab. "8:15^M/7:45" gives two lines
// with a CR LF between them. There is no escape, so a column cannot contain a real "_" or "/", nor
// a caret followed by M or I. Other bytes pass unchanged, and so do umlauts, because no byte of a
// multi-byte UTF-8 character equals one of these ASCII marks.
std::string columnText(std::string_view encoded) {
  std::string out;
  // Runs by index and not over the characters, because a caret pair uses up two of them in one
  // round.
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    // The length is tested before the next character is read, so a caret at the very end is not
    // followed past the text. Such a caret, or one before another letter, falls through and is
    // copied as it stands.
    if (c == '^' && i + 1 < encoded.size() && (encoded[i + 1] == 'M' || encoded[i + 1] == 'I')) {
      // The increment comes before the read: it moves onto the M or I, and the loop's own step
      // then goes past the pair. In "9^M/" i moves from 1 to 2, a carriage return is added, and
      // the next round reads the slash at 3. Without it the letter would be copied as text.
      out += encoded[++i] == 'M' ? '\r' : '\t';
      // The pair is finished here; going on would also add the caret still held in c.
      continue;
    }
    // One character in, one character out. An empty line in the column is simply two slashes in a
    // row, and a slash at the end leaves a final line feed, which lets the rows cover columns with
    // and without one.
    out += c == '_' ? ' ' : c == '/' ? '\n' : c;
  }
  return out;
}

// Leads from a unit code as the tables spell it, such as "mm", to the control that indicates this
// unit. The code must be a real string: a row with nullptr in its unit column names no unit and
// has to be left out before the call.
Ctl indicatorOf(const char* unitCode) {
  // Yields a null pointer for a code that belongs to no unit, which is why the result is tested
  // before its id is used.
  const Unit* u = findUnit(fromUtf8(unitCode));
  // A mistyped code in a table stops the test with that code as the message, instead of reading
  // through a null pointer or quietly comparing with the wrong indicator.
  if (!u) throw std::invalid_argument(unitCode);
  // The unit's id serves as the index, so kIndicators has to keep its controls in the order of the
  // id values. The cast is needed because the id does not turn into an index by itself.
  return kIndicators[static_cast<std::size_t>(u->id)];
}

// Pairs the step names with the buttons they click, in the same spelling the disabled column uses,
// so one table serves to press a button and to name a locked one. Digits, "×" and "÷" have no
// entry and need their own way to a control.
std::span<const StepButton> stepButtons() {
  // Static, because the returned span only points at the entries; an ordinary local array would be
  // gone when the function returns. "C" is also the beginning of "CE", so a search has to compare
  // whole names: one that looks only at the beginning would find btnClear for "CE".
  static constexpr StepButton kButtons[] = {{"Einheit", Ctl::btnUnit},  {"C", Ctl::btnClear}, {"CE", Ctl::btnClearext},
                                            {":", Ctl::btnDoublepoint}, {"<", Ctl::btnBack},  {"+", Ctl::btnOperat1},
                                            {"-", Ctl::btnOperat2},     {"=", Ctl::btnSum},   {"Tab", Ctl::btnTab},
                                            {",", Ctl::btnDecimalpoint}};
  // The array turns into a span with its length, so an added button is seen by the callers without
  // a count to change.
  return kButtons;
}

}  // namespace tivaro::testing
