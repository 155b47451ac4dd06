// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history of the calculations: one line per operand as it was entered,
// each operator ("×" and "÷" on one line with their factor), and each result
// of "=" in both forms. The logic writes it;
// the shell only shows it.
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "windowstate.h"

namespace tivaro {

inline constexpr char16_t kResultSeparator[] = u"  |  ";

// The operations that leave lines in the history.
enum class Recorded { None, Plus, Minus, Times, Divide, Sum, Column, ClearAll };

// The line "CE" leaves after the operands of a calculation it abandoned.
inline constexpr char16_t kAbandonedLine[] = u"CE: Rechnung verworfen";

struct HistoryLine {
  std::uint64_t id = 0;  // rising; undo removes the lines from its step's first id on
  Text text;
  std::optional<double> seconds;  // a result's value; none for operands, operators and "Negative Zeit"
  // When it was made, in milliseconds since 1970 (UTC), and who made it: the
  // session and its own id there. The two keep a line apart from every other
  // across restarts and between two windows writing one kept history.
  std::int64_t madeMs = 0;
  std::uint64_t session = 0;
  std::uint64_t serial = 0;
  bool operator==(const HistoryLine&) const = default;
};

class History {
 public:
  // Enough for weeks of use; the oldest lines go first.
  static constexpr std::size_t kMaxLines = 10000;

  History();

  const std::deque<HistoryLine>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

  // Gives the lines ids and appends them; returns them with their ids.
  std::vector<HistoryLine> add(std::vector<HistoryLine> lines);
  // Appends lines that already have ids (redo).
  void restore(const std::vector<HistoryLine>& lines);
  // Removes the line with this id and every later one (undo).
  void removeFrom(std::uint64_t id);
  // Puts lines kept from earlier sessions, oldest first, before this
  // session's own; they get ids below those, and no undo step.
  void load(std::vector<HistoryLine> kept);

  std::uint64_t session() const { return session_; }

 private:
  void trim();

  std::deque<HistoryLine> lines_;
  std::uint64_t session_;
  // The ids up to the cap are left for kept lines, loaded after the first
  // calculations perhaps, which must come before them.
  std::uint64_t nextId_ = kMaxLines + 1;
  std::int64_t lastMadeMs_ = 0;
};

// The lines an operation adds that changed the state from `before` to `after`;
// `column`: the seconds of the values a column's sum read, each written as
// its own line in the input field's terms, then their sum as a result line
// that starts with "Summe" instead of "=".
std::vector<HistoryLine> historyLines(Recorded op, const WindowState& before, const WindowState& after,
                                      std::span<const double> column = {});

// "<count> <name>", the name in the number the count asks for: "1 Jahr", "1,5 Jahre".
Text countWithUnit(TextView count, UnitId id);

// An operand as the input field of `s` holds it: "1,5 Stunden", "00:30:00",
// "2 Wochen", "1 Jahr 00:30:00"; a factor as it is typed, "2,5".
Text operandText(const WindowState& s);

}  // namespace tivaro
