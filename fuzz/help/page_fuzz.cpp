// SPDX-License-Identifier: GPL-3.0-or-later
// Pages: their title and words for the search, and whether they may be laid out.
#include <cstddef>
#include <cstdint>

#include "fuzz/help/check.h"
#include "shell/help/pagetext.h"

using namespace tivaro::shell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray html(reinterpret_cast<const char*>(data), qsizetype(size));
  const PageText page = readPage(html);
  if (page.tooComplex) {
    TIVARO_CHECK(page.title.isEmpty() && page.text.isEmpty());
    return 0;
  }
  // Blanks are collapsed: the text never holds two in a row, nor starts or ends with one.
  TIVARO_CHECK(!page.text.contains(QStringLiteral("  ")));
  TIVARO_CHECK(page.text.isEmpty() || (!page.text.front().isSpace() && !page.text.back().isSpace()));
  // No more text than the page had characters, entities only shrink.
  TIVARO_CHECK(page.text.size() + page.title.size() <= html.size());
  return 0;
}
