// SPDX-License-Identifier: GPL-3.0-or-later
// The font every caption, indicator and the info window's lines are laid out for.
#pragma once

#include <QFont>

namespace tivaro::shell {

// Arial at that size. Where Arial itself is missing, its metric twin Liberation
// Sans stands in for it, also when fontconfig would pick a wider face.
QFont layoutFont(qreal pointSize);

}  // namespace tivaro::shell
