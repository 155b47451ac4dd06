#pragma once
// The one unit table: every conversion between seconds and a unit reads it.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "numtext.h"

namespace tivaro {

enum class UnitId : std::size_t { Second, Minute, Hour, Day, Week, Month, Year };

struct Unit {
  UnitId id;
  std::u16string_view code;               // "ss", "mm", ... compared case-sensitively
  std::string_view name;                  // English, for diagnostics
  std::string_view indicator;             // layout name of the unit indicator
  std::u16string_view caption;            // the indicator's text
  double factor;                          // the unit's length in seconds
  std::span<const double> factorChain;    // value -> seconds, multiplied left to right
  std::span<const double> divisionChain;  // seconds -> value, divided left to right
  UnitId next;                            // the unit the unit step goes to
};

inline constexpr std::size_t kUnitCount = 7;

// Rows in table order: ss, mm, hh, DD, WW, MM, YY.
std::span<const Unit, kUnitCount> unitTable();

const Unit& unit(UnitId id);

// The row whose code equals `code` exactly, or nullptr.
const Unit* findUnit(TextView code);

// value x in the unit -> seconds, by the factor chain (not rounded).
double toSeconds(double value, const Unit& u);

// seconds -> value in the unit, by the division chain (not rounded).
double fromSeconds(double seconds, const Unit& u);

}  // namespace tivaro
