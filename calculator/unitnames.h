// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// German names of the units as the history writes them: the singular for a
// count of exactly "1", the plural otherwise ("0 Jahre", "1 Jahr", "1,5 Jahre").
#include <array>
#include <string_view>

#include "time/numtext.h"
#include "time/units.h"

namespace tivaro {

struct UnitName {
  std::u16string_view singular, plural;
};

// In unit-table order: ss, mm, hh, DD, WW, MM, YY.
// clang-format off
inline constexpr std::array<UnitName, kUnitCount> kUnitNames = {{
    {u"Sekunde", u"Sekunden"},
    {u"Minute",  u"Minuten"},
    {u"Stunde",  u"Stunden"},
    {u"Tag",     u"Tage"},
    {u"Woche",   u"Wochen"},
    {u"Monat",   u"Monate"},
    {u"Jahr",    u"Jahre"},
}};
// clang-format on

// "<count> <name>", the name in the number the count asks for.
inline Text countWithUnit(TextView count, UnitId id) {
  const UnitName& n = kUnitNames[static_cast<std::size_t>(id)];
  Text out(count);
  out += u' ';
  out += count == u"1" ? n.singular : n.plural;
  return out;
}

}  // namespace tivaro
