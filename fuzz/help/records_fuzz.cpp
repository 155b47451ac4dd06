// SPDX-License-Identifier: GPL-3.0-or-later
// The #SYSTEM record, a #WINDOWS record with its #STRINGS, and the file's
// directory. The first byte chooses: 0xFF reads the rest as a directory;
// other even values as #SYSTEM; odd takes a 16-bit length, that many bytes
// of #WINDOWS, and the remainder as #STRINGS.
#include <cstddef>
#include <cstdint>

#include "fuzz/help/check.h"
#include "shell/help/records.h"

using namespace tivaro::shell;

namespace {

void checkInfo(const HelpFileInfo& info) {
  for (const QString* path : {&info.defaultTopic, &info.contentsFile, &info.indexFile})
    TIVARO_CHECK(path->isEmpty() || path->startsWith(u'/'));
  TIVARO_CHECK(info.title.size() <= 4096);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  if (data[0] == 0xFF) {
    if (const auto names = directoryNames(rest))
      for (const QByteArray& name : *names)
        TIVARO_CHECK(!name.isEmpty() && name.size() <= kMaxObjectName && !name.contains('\0'));
    return 0;
  }
  if (data[0] % 2 == 0) {
    checkInfo(parseSystemRecord(rest));
    return 0;
  }
  if (rest.size() < 2) return 0;
  const qsizetype len = qMin<qsizetype>(quint8(rest[0]) | (quint8(rest[1]) << 8), rest.size() - 2);
  checkInfo(parseWindowsRecord(rest.mid(2, len), rest.mid(2 + len)));
  return 0;
}
