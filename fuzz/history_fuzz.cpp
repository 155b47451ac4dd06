// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a kept history file: whatever the bytes, the reader gives lines or a
// reason, never both and never a crash; lines it gives are written back to a
// file that reads to the same lines, and export to one CSV row each.
//
// Input: the file without its last line; the harness adds the count and the
// checksum a writer would, so the fuzzer reaches the lines themselves.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calculator/historyfile.h"

using namespace tivaro;

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "\n%s\n", what);
  std::abort();
}

// The last line a writer puts after `body`, as encodeHistory does for it.
std::string trailer(const std::string& body) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : body) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  std::size_t lines = 0;
  for (const char c : body) lines += c == '\n' ? 1 : 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "end %zu %llx\n", lines == 0 ? 0 : lines - 1, static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  for (const std::string& bytes : {body, body + trailer(body)}) {
    const DecodedHistory d = decodeHistory(bytes);
    if (!d.problem.empty() && !d.lines.empty()) fail("lines and a problem at once");
    if (!d.problem.empty()) continue;
    const std::deque<HistoryLine> lines(d.lines.begin(), d.lines.end());
    const DecodedHistory again = decodeHistory(encodeHistory(lines));
    if (!again.problem.empty()) fail(("written back, it does not read: " + again.problem).c_str());
    if (again.lines != d.lines) fail("written back, it reads to other lines");
    const std::string csv = historyCsv(lines, [](std::int64_t) { return std::string("01.01.2027 00:00:00"); });
    std::size_t quotes = 0, rows = 0;
    for (std::size_t k = 0; k + 1 < csv.size(); ++k) {
      quotes += csv[k] == '"' ? 1 : 0;
      rows += csv[k] == '\r' && csv[k + 1] == '\n' && quotes % 2 == 0 ? 1 : 0;
    }
    if (rows != lines.size() + 1) fail("not one CSV row per line");
  }
  return 0;
}
