// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts the main window shows besides numbers: the negative result, the
// warnings and their title, the pending operator's names and the unit panel's
// captions while a factor is entered.
namespace tivaro {

inline constexpr char16_t kNegativeTime[] = u"Negative Zeit";
inline constexpr char16_t kNotATime[] = u"Dies ist keine Uhrzeit !";
inline constexpr char16_t kTooManyCommas[] = u"Dies sind zu viele Kommas !";
inline constexpr char16_t kNotADuration[] = u"Dies ist keine Dauer !";
inline constexpr char16_t kTooLarge[] = u"Dieser Wert ist zu groß !";
inline constexpr char16_t kDivisionByZero[] = u"Durch 0 kann nicht geteilt werden !";
inline constexpr char16_t kWarningTitle[] = u"Warnung";
inline constexpr char16_t kTooManyLines[] = u"Dies sind mehr als 10.000 Zeilen !";
inline constexpr char16_t kClipboardNoAnswer[] = u"Die Zwischenablage antwortet nicht !";
inline constexpr char16_t kOperatorPlus[] = u"Plus";
inline constexpr char16_t kOperatorMinus[] = u"Minus";
// The unit panel's caption while the input field takes a factor; the number
// entered there is no duration, so no unit indicator shows.
inline constexpr char16_t kFactorCaption[] = u"Faktor (×)";
inline constexpr char16_t kDivisorCaption[] = u"Teiler (÷)";

}  // namespace tivaro
