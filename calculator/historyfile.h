// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kept history as bytes, the merge of two windows' lines and the export
// for spreadsheets: the rules alone, without files. The shell reads, locks and
// writes.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history.h"

namespace tivaro {

// The file: a first line naming the format and its version, one line per
// history line (its identity, when it was made, its exact seconds, its text),
// and a last line with the count and a checksum of everything before it, so a
// file cut short or changed anywhere does not read.
inline constexpr int kHistoryFormat = 1;
// Ten thousand lines take about 1 MB; far more is no history of ours.
inline constexpr std::size_t kMaxHistoryFileBytes = 16U << 20U;

std::string encodeHistory(const std::deque<HistoryLine>& lines);

struct DecodedHistory {
  std::vector<HistoryLine> lines;  // oldest first, without local ids
  std::string problem;             // why the bytes do not read; empty when they do
};
DecodedHistory decodeHistory(std::string_view bytes);

// What one window knows of the file between two of its writes.
class HistoryMerge {
 public:
  using Key = std::pair<std::uint64_t, std::uint64_t>;  // session, serial

  // The lines this window read from the file when it started.
  void loaded(const std::vector<HistoryLine>& lines);
  // The file's new contents: its lines as another window may have changed
  // them, with this window's changes since its last write. A line the window
  // has written or read and no longer holds was removed here (undo, clear) and
  // goes; one that left the file while the window holds it was removed by the
  // other window and stays out; every other line of either stays, in the order
  // they were made, up to the cap.
  std::vector<HistoryLine> merge(const std::vector<HistoryLine>& onDisk, const std::deque<HistoryLine>& mine);
  // After the file was deleted (keeping turned off): nothing is in it.
  void forget() { synced_.clear(); }

 private:
  // Sorted: ten thousand keys in a vector take a third of what a set takes.
  std::vector<Key> synced_;         // this window's lines that are in the file
  std::vector<Key> goneElsewhere_;  // lines another window removed
};

// The history as CSV for German spreadsheets: ';' between fields, ',' as
// decimal mark, UTF-8, CRLF. One row per line: date and time, operation,
// seconds, hh:mm:ss with days, decimal hours, the text. `when` writes a line's
// time (the shell's, in the local time zone).
std::string historyCsv(const std::deque<HistoryLine>& lines, const std::function<std::string(std::int64_t)>& when);

// "3 Tage 04:05:06", "1 Tag 00:00:01", "00:02:00" for whole seconds.
std::string daysAndTimeText(double seconds);

}  // namespace tivaro
