// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/layout.h"

#include <array>

namespace tivaro::shell {
namespace {

// Given to the decimal input field, the unit box and the indicators. The indicators lie inside the
// unit box (it spans 120 to 5895 twips across, the last one ends at 4440 + 735 = 5175), so they
// must carry the box's colour or they would stand out as patches on it.
constexpr Color kHi = kWindowBackground;  // highlight colour
// The other rows use this one, including the value fields of fraZeit; lblInputDecimal is the one
// Field that takes kHi instead.
constexpr Color kPl = kButtonFace;        // plain colour
// Values for ControlSpec::start. createControl reads it for indicators, which it hides on Off, and
// for both button kinds, which it disables on Off; in frame, field, caption and panel rows it has
// no effect. At the start lblASecond is the one visible indicator, and btnClearext and btnBack are
// the enabled buttons.
constexpr bool On = true, Off = false;
using K = Kind;

// The unit words come from the unit table.
constexpr const Unit& kSecond = unit(UnitId::Second);
// Second, minute and hour occur in indicator rows alone, singular as the caption and plural as
// spokenAs. Their values share the one field lblHhmmss, whose label takes kTimeCaption instead of
// a unit word.
constexpr const Unit& kMinute = unit(UnitId::Minute);
constexpr const Unit& kHour = unit(UnitId::Hour);
// From day to year the plural is also the visible caption of a label in fraZeit, 855 twips wide.
// That label is a plain QLabel, which does not narrow its text as IndicatorLabel does, so a longer
// plural in the unit table has to fit as it is.
constexpr const Unit& kDay = unit(UnitId::Day);
constexpr const Unit& kWeek = unit(UnitId::Week);
constexpr const Unit& kMonth = unit(UnitId::Month);
// For example, kYear.plural captions lblYears1, which nameControls makes the label of lblYears,
// while lblAyear shows kYear.singular.
constexpr const Unit& kYear = unit(UnitId::Year);

// clang-format off
constexpr std::array kRows = std::to_array<ControlSpec>({
    // name                 kind          container     caption   left   top   width height back start tooltip spokenAs
    {"fraZeit",           K::Frame,     "",           "Zeit",            120,    0, 6015, 2655, kPl, On,  "", ""},
    {"fraDezimal",        K::Frame,     "",           "Eingabe Dezimal", 120, 2760, 6015, 1575, kPl, On,  "", ""},

    {"lblYears",          K::Field,     "fraZeit",    "0",               120,  240, 3015,  375, kPl, On,  "", "lblYears1"},
    {"lblMonths",         K::Field,     "fraZeit",    "0",               120,  720, 3015,  375, kPl, On,  "", "lblMonths1"},
    {"lblWeeks",          K::Field,     "fraZeit",    "0",               120, 1200, 3015,  375, kPl, On,  "", "lblWeeks1"},
    {"lblDays",           K::Field,     "fraZeit",    "0",               120, 1680, 3015,  375, kPl, On,  "", "lblDays1"},
    {"lblHhmmss",         K::Field,     "fraZeit",    "00:00:00",        120, 2160, 3015,  375, kPl, On,  "Stunde:Minute:Sekunde", "lblHhmmss1"},
    {"lblYears1",         K::Caption,   "fraZeit",    kYear.plural,    3360,  240,  855,  375, kPl, On,  "", ""},
    {"lblMonths1",        K::Caption,   "fraZeit",    kMonth.plural,   3360,  720,  855,  375, kPl, On,  "", ""},
    {"lblWeeks1",         K::Caption,   "fraZeit",    kWeek.plural,    3360, 1200,  855,  375, kPl, On,  "", ""},
    {"lblDays1",          K::Caption,   "fraZeit",    kDay.plural,     3360, 1680,  855,  375, kPl, On,  "", ""},
    {"lblHhmmss1",        K::Caption,   "fraZeit",    kTimeCaption,   3360, 2160, 2535, 375, kPl, On, "", ""},

    {"lblInputDecimal",   K::Field,     "fraDezimal", "0",               120,  240, 4695,  375, kHi, On,  "", "lblInputDecimal1"},
    {"lblInputDecimal1",  K::Caption,   "fraDezimal", kDecimalCaption, 4920,  240,  975,  375, kPl, On,  "", ""},
    {"lblUnit",           K::Panel,     "fraDezimal", "",                120,  720, 5775,  735, kHi, On,  "", ""},
    {"lblAyear",          K::Indicator, "fraDezimal", kYear.singular,   240,  960,  495,  255, kHi, Off, "", kYear.plural},
    {"lblAmonth",         K::Indicator, "fraDezimal", kMonth.singular,  840,  960,  615,  255, kHi, Off, "", kMonth.plural},
    {"lblAweek",          K::Indicator, "fraDezimal", kWeek.singular,  1560,  960,  615,  255, kHi, Off, "", kWeek.plural},
    {"lblAday",           K::Indicator, "fraDezimal", kDay.singular,   2280,  960,  375,  255, kHi, Off, "", kDay.plural},
    {"lblAhour",          K::Indicator, "fraDezimal", kHour.singular,  2760,  960,  735,  255, kHi, Off, "", kHour.plural},
    {"lblAminute",        K::Indicator, "fraDezimal", kMinute.singular, 3600, 960,  615,  255, kHi, Off, "", kMinute.plural},
    {"lblASecond",        K::Indicator, "fraDezimal", kSecond.singular, 4440, 960,  735,  255, kHi, On,  "", kSecond.plural},

    {"btnUnit",           K::Button,    "",           "Einheit",         240, 4560,  855,  495, kPl, Off, "Einheit (F2)", ""},
    {"btnClear",          K::Button,    "",           "C",              1200, 4560,  855,  495, kPl, Off, "Entf", ""},
    {"btnClearext",       K::Button,    "",           "CE",             2160, 4560,  855,  495, kPl, On,  "Esc", ""},
    {"btnDoublepoint",    K::Button,    "",           ":",              3120, 4560,  855,  495, kPl, Off, "", ""},
    {"btnBack",           K::Graphical, "",           "",               4080, 4560, 1455,  495, kPl, On,  "", "R\xC3\xBC" "cktaste"},
    {"btnLetter(7)",      K::Graphical, "",           "7",               240, 5160,  855,  495, kPl, Off, "", ""},
    {"btnLetter(8)",      K::Graphical, "",           "8",              1200, 5160,  855,  495, kPl, Off, "", ""},
    {"btnLetter(9)",      K::Graphical, "",           "9",              2160, 5160,  855,  495, kPl, Off, "", ""},
    {"btnOperat(1)",      K::Button,    "",           "+",              3120, 5160,  855,  495, kPl, Off, "", ""},
    {"btnLetter(4)",      K::Graphical, "",           "4",               240, 5760,  855,  495, kPl, Off, "", ""},
    {"btnLetter(5)",      K::Graphical, "",           "5",              1200, 5760,  855,  495, kPl, Off, "", ""},
    {"btnLetter(6)",      K::Graphical, "",           "6",              2160, 5760,  855,  495, kPl, Off, "", ""},
    {"btnOperat(2)",      K::Button,    "",           "-",              3120, 5760,  855,  495, kPl, Off, "", ""},
    {"btnLetter(3)",      K::Graphical, "",           "3",               240, 6360,  855,  495, kPl, Off, "", ""},
    {"btnLetter(2)",      K::Graphical, "",           "2",              1200, 6360,  855,  495, kPl, Off, "", ""},
    {"btnLetter(1)",      K::Graphical, "",           "1",              2160, 6360,  855,  495, kPl, Off, "", ""},
    {"btnSum",            K::Button,    "",           "=",              3120, 6360,  855,  495, kPl, Off, "", ""},
    {"btnLetter(0)",      K::Graphical, "",           "0",               240, 6960,  855,  495, kPl, Off, "", ""},
    {"btnDecimalpoint",   K::Button,    "",           ",",              1200, 6960,  855,  495, kPl, Off, "", ""},
    {"btnTab",            K::Button,    "",           "Tab",            2160, 6960, 1815,  495, kPl, Off, "", ""},
});
// clang-format on

}  // namespace

// The span and the texts in it point to static data, so callers may keep them without owning
// anything. Row order matters to buildLayout: it looks up a container among the rows already
// built, and a frame listed too late would leave its contents without a parent. spokenAs may name
// a later row, as lblYears names lblYears1, because nameControls runs after the widgets exist.
// Names must be unique, since a second row of the same name replaces the first in that lookup.
std::span<const ControlSpec> mainLayout() { return kRows; }

}  // namespace tivaro::shell
