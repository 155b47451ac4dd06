// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one unit table: every length of a unit in seconds, and every conversion
// between seconds and a unit, is read from it.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "numtext.h"

namespace tivaro {

enum class UnitId : std::size_t { Second, Minute, Hour, Day, Week, Month, Year };

// Left-to-right product of a chain; the factors are small whole numbers, so the
// product is exact.
constexpr double chainProduct(std::span<const double> chain) {
  double p = 1;
  for (double f : chain) p = p * f;
  return p;
}

struct Unit {
  UnitId id;
  std::u16string_view code;  // "ss", "mm", ... compared case-sensitively
  std::string_view name;     // English, for diagnostics
  // German, as the window and the history write them: the singular for a
  // count of exactly "1", the plural otherwise ("1 Jahr", "1,5 Jahre").
  std::string_view singular, plural;
  // Value -> seconds, multiplied left to right. Read from the right end it is
  // the division chain, seconds -> value.
  std::span<const double> factorChain;
  UnitId next;                                // the unit the unit step goes to
  double factor = chainProduct(factorChain);  // the unit's length in seconds
};

inline constexpr std::size_t kUnitCount = 7;

namespace unitchains {
inline constexpr double kMinute[] = {60};
inline constexpr double kHour[] = {60, 60};
inline constexpr double kDay[] = {24, 60, 60};
inline constexpr double kWeek[] = {7, 24, 60, 60};
inline constexpr double kMonth[] = {30, 24, 60, 60};
inline constexpr double kYear[] = {365, 24, 60, 60};
}  // namespace unitchains

// Rows in table order: ss, mm, hh, DD, WW, MM, YY.
// clang-format off
inline constexpr std::array<Unit, kUnitCount> kUnits = {{
    {UnitId::Second, u"ss", "second", "Sekunde", "Sekunden", {},                  UnitId::Minute},
    {UnitId::Minute, u"mm", "minute", "Minute",  "Minuten",  unitchains::kMinute, UnitId::Hour},
    {UnitId::Hour,   u"hh", "hour",   "Stunde",  "Stunden",  unitchains::kHour,   UnitId::Day},
    {UnitId::Day,    u"DD", "day",    "Tag",     "Tage",     unitchains::kDay,    UnitId::Week},
    {UnitId::Week,   u"WW", "week",   "Woche",   "Wochen",   unitchains::kWeek,   UnitId::Month},
    {UnitId::Month,  u"MM", "month",  "Monat",   "Monate",   unitchains::kMonth,  UnitId::Year},
    {UnitId::Year,   u"YY", "year",   "Jahr",    "Jahre",    unitchains::kYear,   UnitId::Second},
}};
// clang-format on

constexpr std::span<const Unit, kUnitCount> unitTable() { return kUnits; }

constexpr const Unit& unit(UnitId id) { return kUnits[static_cast<std::size_t>(id)]; }

// The row whose code equals `code` exactly, or nullptr.
const Unit* findUnit(TextView code);

// value x in the unit -> seconds, by the factor chain (not rounded).
double toSeconds(double value, const Unit& u);

// seconds -> value in the unit, divided by the factor chain from its right end (not rounded).
double fromSeconds(double seconds, const Unit& u);

}  // namespace tivaro
