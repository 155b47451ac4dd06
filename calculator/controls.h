// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every control the logic addresses, with its layout name.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "time/units.h"

namespace tivaro {

// clang-format off
enum class Ctl : std::size_t {
  // the six value fields, in the order the input field is searched
  lblInputDecimal, lblYears, lblMonths, lblWeeks, lblDays, lblHhmmss,
  // the unit panel
  lblUnit, lblASecond, lblAminute, lblAhour, lblAday, lblAweek, lblAmonth, lblAyear,
  // keypad
  btnUnit, btnClear, btnClearext, btnDoublepoint, btnBack,
  btnLetter0, btnLetter1, btnLetter2, btnLetter3, btnLetter4,
  btnLetter5, btnLetter6, btnLetter7, btnLetter8, btnLetter9,
  btnOperat1, btnOperat2, btnSum, btnDecimalpoint, btnTab,
  Count
};

inline constexpr std::size_t kCtlCount = static_cast<std::size_t>(Ctl::Count);

// Layout names; array elements as the layout writes them ("btnLetter(7)").
inline constexpr std::array<std::string_view, kCtlCount> kCtlNames = {
    "lblInputDecimal", "lblYears", "lblMonths", "lblWeeks", "lblDays", "lblHhmmss",
    "lblUnit", "lblASecond", "lblAminute", "lblAhour", "lblAday", "lblAweek", "lblAmonth", "lblAyear",
    "btnUnit", "btnClear", "btnClearext", "btnDoublepoint", "btnBack",
    "btnLetter(0)", "btnLetter(1)", "btnLetter(2)", "btnLetter(3)", "btnLetter(4)",
    "btnLetter(5)", "btnLetter(6)", "btnLetter(7)", "btnLetter(8)", "btnLetter(9)",
    "btnOperat(1)", "btnOperat(2)", "btnSum", "btnDecimalpoint", "btnTab",
};
// clang-format on

constexpr std::string_view ctlName(Ctl c) { return kCtlNames[static_cast<std::size_t>(c)]; }

constexpr std::optional<Ctl> ctlByName(std::string_view name) {
  for (std::size_t i = 0; i < kCtlCount; ++i)
    if (kCtlNames[i] == name) return static_cast<Ctl>(i);
  return std::nullopt;
}

// Elements of the two control arrays by index; nullopt outside the array.
constexpr std::optional<Ctl> btnLetter(int index) {
  if (index < 0 || index > 9) return std::nullopt;
  return static_cast<Ctl>(static_cast<std::size_t>(Ctl::btnLetter0) + static_cast<std::size_t>(index));
}
constexpr std::optional<Ctl> btnOperat(int index) {
  if (index == 1) return Ctl::btnOperat1;
  if (index == 2) return Ctl::btnOperat2;
  return std::nullopt;
}

inline constexpr std::array<Ctl, 6> kFields = {Ctl::lblInputDecimal, Ctl::lblYears, Ctl::lblMonths,
                                               Ctl::lblWeeks,        Ctl::lblDays,  Ctl::lblHhmmss};

// The four count fields and the unit each counts, from the largest unit down.
struct CountField {
  Ctl field;
  UnitId unit;
};
inline constexpr std::array<CountField, 4> kCountFields = {{{Ctl::lblYears, UnitId::Year},
                                                            {Ctl::lblMonths, UnitId::Month},
                                                            {Ctl::lblWeeks, UnitId::Week},
                                                            {Ctl::lblDays, UnitId::Day}}};

// The unit a count field counts; nullopt for any other control.
constexpr std::optional<UnitId> countFieldUnit(Ctl c) {
  for (const CountField& f : kCountFields)
    if (f.field == c) return f.unit;
  return std::nullopt;
}

// The captions that name the decimal and the time field (UTF-8); the count
// fields are named by their units' plurals.
inline constexpr std::string_view kDecimalCaption = "Dezimal";
inline constexpr std::string_view kTimeCaption = "Stunden:Minuten:Sekunden";

// The caption a field is called by, as its caption label shows it; empty for
// any other control.
constexpr std::string_view fieldCaption(Ctl c) {
  if (c == Ctl::lblInputDecimal) return kDecimalCaption;
  if (c == Ctl::lblHhmmss) return kTimeCaption;
  if (const auto u = countFieldUnit(c)) return unit(*u).plural;
  return {};
}

// The unit indicators in unit-table order (ss, mm, hh, DD, WW, MM, YY).
inline constexpr std::array<Ctl, kUnitCount> kIndicators = {
    Ctl::lblASecond, Ctl::lblAminute, Ctl::lblAhour, Ctl::lblAday, Ctl::lblAweek, Ctl::lblAmonth, Ctl::lblAyear};

// The indicator that names a unit.
constexpr Ctl indicatorOf(UnitId id) { return kIndicators[static_cast<std::size_t>(id)]; }

// The keypad buttons the key lock enables and disables ("CE" and the back button are never locked).
inline constexpr std::array<Ctl, 18> kLockableButtons = {
    Ctl::btnUnit,    Ctl::btnLetter0, Ctl::btnLetter1,     Ctl::btnLetter2, Ctl::btnLetter3,      Ctl::btnLetter4,
    Ctl::btnLetter5, Ctl::btnLetter6, Ctl::btnLetter7,     Ctl::btnLetter8, Ctl::btnLetter9,      Ctl::btnOperat1,
    Ctl::btnOperat2, Ctl::btnSum,     Ctl::btnDoublepoint, Ctl::btnClear,   Ctl::btnDecimalpoint, Ctl::btnTab};

}  // namespace tivaro
