// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader is told beyond Qt's defaults: the value fields as
// read-only texts that say which of them takes the input, the warning box as
// an alert (spoken words apart from controls: shell/speech/announce.h). Qt
// still creates each object only when a client asks for it.

namespace tivaro::shell {

// Registers the interfaces with Qt; cheap, and safe to call more than once.
void installAccessibility();

}  // namespace tivaro::shell
