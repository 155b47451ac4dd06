// SPDX-License-Identifier: GPL-3.0-or-later
#include "units.h"

namespace tivaro {
namespace {

// unit(id) indexes the table by id.
constexpr bool rowsInIdOrder() {
  for (std::size_t i = 0; i < kUnitCount; ++i)
    if (static_cast<std::size_t>(kUnits[i].id) != i) return false;
  return true;
}
// unit(id) does no search, so a row out of place would silently give another unit's lengths; this
// stops the build instead.
static_assert(rowsInIdOrder());

}  // namespace

const Unit* findUnit(TextView code) {
  for (const Unit& u : kUnits)
    if (u.code == code) return &u;
  return nullptr;
}

double toSeconds(double value, const Unit& u) {
  // Seconds have an empty chain and pass unchanged; 2 days run 2 * 24 * 60 * 60 = 172800.
  for (double f : u.factorChain) value = value * f;
  return value;
}

double fromSeconds(double seconds, const Unit& u) {
  for (auto d = u.factorChain.rbegin(); d != u.factorChain.rend(); ++d) seconds = seconds / *d;
  return seconds;
}

}  // namespace tivaro
