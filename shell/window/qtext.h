// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logic's UTF-16 texts and Qt's strings, both UTF-16: converted without recoding.
#include <QString>

#include "time/numtext.h"

namespace tivaro::shell {

inline QString toQString(TextView t) { return QString(reinterpret_cast<const QChar*>(t.data()), qsizetype(t.size())); }
inline Text toText(const QString& s) { return s.toStdU16String(); }

}  // namespace tivaro::shell
