#include "units.h"

namespace tivaro {
namespace {

constexpr double kMinuteChain[] = {60};
constexpr double kHourChain[] = {60, 60};
constexpr double kDayChain[] = {24, 60, 60};
constexpr double kDayDivision[] = {60, 60, 24};
constexpr double kWeekChain[] = {7, 24, 60, 60};
constexpr double kWeekDivision[] = {60, 60, 24, 7};
constexpr double kMonthChain[] = {30, 24, 60, 60};
constexpr double kMonthDivision[] = {60, 60, 24, 30};
constexpr double kYearChain[] = {365, 24, 60, 60};
constexpr double kYearDivision[] = {60, 60, 24, 365};

constexpr std::array<Unit, kUnitCount> kUnits = {{
    {UnitId::Second, u"ss", "second", "lblASecond", u"Sekunde", 1, {}, {}, UnitId::Minute},
    {UnitId::Minute, u"mm", "minute", "lblAminute", u"Minute", 60, kMinuteChain, kMinuteChain, UnitId::Hour},
    {UnitId::Hour, u"hh", "hour", "lblAhour", u"Stunde", 3600, kHourChain, kHourChain, UnitId::Day},
    {UnitId::Day, u"DD", "day", "lblAday", u"Tag", 86400, kDayChain, kDayDivision, UnitId::Week},
    {UnitId::Week, u"WW", "week", "lblAweek", u"Woche", 604800, kWeekChain, kWeekDivision, UnitId::Month},
    {UnitId::Month, u"MM", "month", "lblAmonth", u"Monat", 2592000, kMonthChain, kMonthDivision, UnitId::Year},
    {UnitId::Year, u"YY", "year", "lblAyear", u"Jahr", 31536000, kYearChain, kYearDivision, UnitId::Second},
}};

}  // namespace

std::span<const Unit, kUnitCount> unitTable() { return kUnits; }

const Unit& unit(UnitId id) { return kUnits[static_cast<std::size_t>(id)]; }

const Unit* findUnit(TextView code) {
  for (const Unit& u : kUnits)
    if (u.code == code) return &u;
  return nullptr;
}

double toSeconds(double value, const Unit& u) {
  for (double f : u.factorChain) value = value * f;
  return value;
}

double fromSeconds(double seconds, const Unit& u) {
  for (double d : u.divisionChain) seconds = seconds / d;
  return seconds;
}

}  // namespace tivaro
