// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key lock and the key filter: seven group flags, the five lock patterns,
// and the keys each field lets through, derived from its lock pattern.
#include "bool16.h"

namespace tivaro {

// The seven key group flags in the argument order of Keylock and
// Keycodecontrol. For the key lock True disables the group; for the key filter
// True lets the group's keys through.
struct KeyPattern {
  Bool16 sDRG, sLetter, scaculate, sdoublepoint, sclear, blnSDecimalpoint, stab;
  bool operator==(const KeyPattern&) const = default;
};

namespace keyflags {
inline constexpr Bool16 T = kTrue, F = kFalse;
}
inline constexpr KeyPattern kDecimalSecondsPattern{keyflags::F, keyflags::F, keyflags::F, keyflags::T,
                                                   keyflags::F, keyflags::T, keyflags::F};
inline constexpr KeyPattern kDecimalUnitPattern{keyflags::F, keyflags::F, keyflags::F, keyflags::T,
                                                keyflags::F, keyflags::F, keyflags::F};
inline constexpr KeyPattern kCountFieldPattern{keyflags::T, keyflags::F, keyflags::F, keyflags::T,
                                               keyflags::F, keyflags::T, keyflags::F};
inline constexpr KeyPattern kTimeFieldPattern{keyflags::T, keyflags::F, keyflags::F, keyflags::F,
                                              keyflags::F, keyflags::T, keyflags::F};
// While a factor is entered, whichever field takes it: a plain number with a
// comma; no colon, and neither unit nor field step, which read durations.
inline constexpr KeyPattern kFactorPattern{keyflags::T, keyflags::F, keyflags::F, keyflags::T,
                                           keyflags::F, keyflags::F, keyflags::T};
inline constexpr KeyPattern kNegativeResultPattern{keyflags::T, keyflags::T, keyflags::T, keyflags::T,
                                                   keyflags::T, keyflags::T, keyflags::T};

// The key filter of a field lets through the keys of the groups its lock
// pattern leaves enabled. The unit group has no key (F2 is never filtered),
// so its flag is always True.
constexpr KeyPattern allowedKeys(const KeyPattern& lock) {
  auto open = [](Bool16 locked) { return locked == kTrue ? kFalse : kTrue; };
  return {kTrue,
          open(lock.sLetter),
          open(lock.scaculate),
          open(lock.sdoublepoint),
          open(lock.sclear),
          open(lock.blnSDecimalpoint),
          open(lock.stab)};
}

}  // namespace tivaro
