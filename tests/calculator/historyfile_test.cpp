// SPDX-License-Identifier: GPL-3.0-or-later
// The kept history's rules: the file reads back exactly what was written and
// refuses anything else, two windows' writes merge without losing a line, and
// the export is what a German spreadsheet reads.
#include "calculator/historyfile.h"

#include <gtest/gtest.h>

#include "calculator/frmMain.h"
#include "memory_view.h"

using namespace tivaro;
using namespace tivaro::testing;

namespace {

// Checks how kept history lines are encoded, merged and exported, all in memory: a file is a
// string and the shared disk a plain vector. Calculator runs the real form on a MemoryView to
// produce lines with true results, while line() makes bare ones with a chosen session, serial and
// time. Window pairs a list of lines with its HistoryMerge; start comes first, so that the merge
// knows what was on disk, and each write then replaces the disk with the merged lines.
struct Calculator {
  MemoryView view;
  // The view is declared first because members are built in that order: the form gets it twice at
  // construction and needs it alive.
  frmMain form{view, view};
  Calculator() { form.Activate(); }
  void paste(const char* text) {
    view.clipboard = fromUtf8(text);
    form.mnueditpaste_Click();
  }
  Text decimal() const { return form.state().text(Ctl::lblInputDecimal); }
};

// Takes a copy, so the caller's lines keep their ids. The file does not carry ids, so lines have
// to be compared with id 0 on both sides.
std::vector<HistoryLine> withoutIds(std::deque<HistoryLine> lines) {
  for (HistoryLine& l : lines) l.id = 0;
  return {lines.begin(), lines.end()};
}

// Session and serial together are the key the merge tests look at; ms is the time that orders the
// lines. No result is set, so seconds stays at its default.
HistoryLine line(std::uint64_t session, std::uint64_t serial, std::int64_t ms, const char16_t* text = u"+") {
  HistoryLine l;
  l.session = session;
  l.serial = serial;
  l.madeMs = ms;
  l.text = text;
  return l;
}

std::string encoded(const std::vector<HistoryLine>& lines) { return encodeHistory({lines.begin(), lines.end()}); }

}  // namespace

TEST(HistoryFile, KeptLinesReadBackExactlyAndTakeTheSameValue) {
  // Results no decimal text of 15 digits holds, and texts a file line could break on.
  Calculator a;
  // 1E+15 plus 1 is 1000000000000001, sixteen digits, so a result written with fifteen would lose
  // the last one.
  a.paste("1E+15");
  a.form.click(Ctl::btnOperat1);
  a.form.click(Ctl::btnLetter1);
  a.form.click(Ctl::btnSum);
  // From seconds to minutes, since in seconds the decimal field refuses a value with a comma.
  a.form.click(Ctl::btnUnit);
  a.paste("0,1");
  a.form.click(Ctl::btnOperat1);
  a.paste("0,2");
  a.form.click(Ctl::btnSum);
  std::deque<HistoryLine> lines = a.form.history().lines();
  HistoryLine odd = line(7, 1, 1, u"Tab\there\nnew line \\ back\\t slash \r äöüß 🕐");
  // As doubles 0.1 + 0.2 is 0.30000000000000004, not 0.3, so the written number needs 17 digits to
  // come back equal.
  odd.seconds = 0.1 + 0.2;
  lines.push_back(odd);

  const DecodedHistory read = decodeHistory(encodeHistory(lines));
  ASSERT_EQ(read.problem, "");
  EXPECT_EQ(read.lines, withoutIds(lines));

  // In a new session they take no undo step, and each result goes into the
  // input field as the line that was written does.
  Calculator b, written;
  b.form.historyKept(read.lines);
  written.form.historyKept(withoutIds(lines));
  EXPECT_FALSE(b.form.canUndo());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (!lines[k].seconds) continue;
    written.form.historyPaste(k);
    b.form.historyPaste(k);
    EXPECT_EQ(toUtf8(b.decimal()), toUtf8(written.decimal())) << toUtf8(lines[k].text);
  }
  b.form.click(Ctl::btnLetter5);
  b.form.click(Ctl::btnOperat1);
  // This one undo step takes back "+" and the lines it added; the kept ones must all stay.
  b.form.mnueditundo_Click();
  EXPECT_EQ(withoutIds(b.form.history().lines()), read.lines) << "undo takes only this session's lines";
}

TEST(HistoryFile, AFileCutShortAnywhereDoesNotRead) {
  const std::string whole = encoded({line(1, 1, 10, u"1 Stunde"), line(1, 2, 11), line(2, 1, 12, u"ä")});
  ASSERT_EQ(decodeHistory(whole).problem, "");
  // Stops one byte short of the whole file, so the loss of just the last byte must be noticed too.
  for (std::size_t n = 0; n < whole.size(); ++n)
    EXPECT_NE(decodeHistory(whole.substr(0, n)).problem, "") << "cut after " << n << " bytes";
}

TEST(HistoryFile, DamagedFilesSayWhy) {
  const std::string good = encoded({line(1, 1, 10, u"Größe"), line(1, 2, 11)});
  std::string changed = good;
  changed[good.find("11")] = '2';  // a time changed, every line still well formed
  std::string latin1 = good;
  latin1.replace(latin1.find("ö"), 2, "\xF6");
  std::string overlong = good;
  // C1 B6 is a two-byte form of 0x76, the letter v, which fits one byte; UTF-8 forbids such longer
  // forms.
  overlong.replace(overlong.find("ö"), 2, "\xC1\xB6");
  std::string surrogate = good;
  surrogate.replace(surrogate.find("ö"), 2, "\xED\xA0\x80");
  std::string newer = good;
  newer.replace(0, 16, "tivaro-history 2");
  std::string huge = good;
  huge.insert(huge.find('\n') + 1, kMaxHistoryFileBytes, 'x');
  // The junk literal is split after \x7f because E would count as another hex digit, and its
  // length 10 is given since it holds zero bytes. "a line lost" keeps the file's first line and
  // drops the second.
  const struct {
    const char* name;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"empty", "", "leer"},
      {"binary junk",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       "kein Verlauf von Tivaro"},
      {"another file", "[General]\nkeep=true\n", "kein Verlauf von Tivaro"},
      {"newer format", newer, "Format 2, neuer als dieses Programm"},
      {"Latin-1", latin1, "kein UTF-8"},
      {"overlong UTF-8", overlong, "kein UTF-8"},
      {"UTF-16 surrogate", surrogate, "kein UTF-8"},
      {"changed byte", changed, "beschädigt"},
      {"a line lost", good.substr(0, good.find('\n') + 1) + good.substr(good.find('\n', good.find('\n') + 1) + 1),
       "beschädigt"},
      {"too large", huge, "zu groß"},
  };
  for (const auto& c : cases) {
    const DecodedHistory d = decodeHistory(c.bytes);
    EXPECT_EQ(d.problem, c.problem) << c.name;
    EXPECT_TRUE(d.lines.empty()) << c.name;
  }
}

namespace {

// One window writing a shared file: its own lines and what it knows of the file.
struct Window {
  explicit Window(std::uint64_t s) : session(s) {}
  std::uint64_t session;
  std::deque<HistoryLine> lines;
  HistoryMerge merge;
  std::uint64_t serial = 0;

  void start(const std::vector<HistoryLine>& disk) {
    merge.loaded(disk);
    lines.assign(disk.begin(), disk.end());
  }
  void add(std::int64_t ms) { lines.push_back(line(session, ++serial, ms)); }
  // A line the merge knows but the window no longer shows goes from the disk; one it has never
  // seen stays.
  void write(std::vector<HistoryLine>& disk) { disk = merge.merge(disk, lines); }
};

std::vector<std::pair<std::uint64_t, std::uint64_t>> keys(const std::vector<HistoryLine>& lines) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  out.reserve(lines.size());
  for (const HistoryLine& l : lines) out.emplace_back(l.session, l.serial);
  return out;
}

using Keys = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

}  // namespace

TEST(HistoryMerge, TwoWindowsKeepEachOthersLinesInTheOrderTheyWereMade) {
  std::vector<HistoryLine> disk = {line(9, 1, 1)};
  Window a(1), b(2);
  a.start(disk);
  b.start(disk);
  a.add(10);
  b.add(11);
  a.add(12);
  b.write(disk);
  // b has already written 11; a's 10 has to land before it and a's 12 after it.
  a.write(disk);
  EXPECT_EQ(keys(disk), (Keys{{9, 1}, {1, 1}, {2, 1}, {1, 2}}));

  // Undo here takes this window's line away, not the other's.
  a.lines.pop_back();
  b.add(13);
  a.write(disk);
  b.write(disk);
  EXPECT_EQ(keys(disk), (Keys{{9, 1}, {1, 1}, {2, 1}, {2, 2}}));

  // Redo brings it back.
  a.lines.push_back(line(1, 2, 12));
  a.write(disk);
  EXPECT_EQ(keys(disk), (Keys{{9, 1}, {1, 1}, {2, 1}, {1, 2}, {2, 2}}));
}

TEST(HistoryMerge, ClearingRemovesWhatThisWindowShowedAndStaysCleared) {
  std::vector<HistoryLine> disk = {line(9, 1, 1)};
  Window a(1), b(2);
  a.start(disk);
  b.start(disk);
  a.add(10);
  a.write(disk);
  b.add(11);
  b.write(disk);
  // "Verlauf löschen" in a: its lines and the kept one go; b's, never shown in a, stay.
  a.lines.clear();
  a.write(disk);
  EXPECT_EQ(keys(disk), (Keys{{2, 1}}));
  // b still shows the kept line: it does not bring it back, now or later.
  b.add(12);
  // b's list still holds (9, 1), but its merge has known that line on disk, so its absence there
  // counts as a removal.
  b.write(disk);
  b.add(13);
  b.write(disk);
  EXPECT_EQ(keys(disk), (Keys{{2, 1}, {2, 2}, {2, 3}}));
}

TEST(HistoryMerge, TheNewestLinesOfBothUpToTheCap) {
  std::vector<HistoryLine> disk;
  Window a(1), b(2);
  // a takes the even times and b the odd ones, so the newest lines alternate between them. With a
  // cap of 3 these would be 0, 2, 4 and 1, 3, 5, and 3, 4, 5 would remain.
  for (std::size_t k = 0; k < History::kMaxLines; ++k) {
    a.add(std::int64_t(2 * k));
    b.add(std::int64_t(2 * k + 1));
  }
  a.write(disk);
  b.write(disk);
  ASSERT_EQ(disk.size(), History::kMaxLines);
  EXPECT_EQ(disk.front().madeMs, std::int64_t(History::kMaxLines));
  EXPECT_EQ(disk.back().madeMs, std::int64_t(2 * History::kMaxLines - 1));
}

TEST(HistoryCsv, OneRowPerLineForGermanSpreadsheets) {
  std::deque<HistoryLine> lines = {
      line(1, 1, 0, u"1,5 Stunden"),   line(1, 2, 0, u"+"),
      line(1, 3, 0, u"00:30:00"),      line(1, 4, 0, u"= 2 Stunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 02:00:00"),
      line(1, 5, 0, u"1 Jahr 1 Tag"),  line(1, 6, 0, u"-"),
      line(1, 7, 0, u"2 Jahre"),       line(1, 8, 0, u"= Negative Zeit"),
      line(1, 9, 0, u"say \"; here\"")};
  lines[3].seconds = 7200;
  const std::string csv = historyCsv(lines, [](std::int64_t) { return std::string("02.01.2027 06:50:49"); });
  // A value's seconds come from its text: a year of 365 days and one day are 366 days or 31622400
  // s. A text with quotes and a semicolon is quoted and its quotes doubled.
  EXPECT_EQ(csv,
            "Datum und Uhrzeit;Operation;Sekunden;hh:mm:ss;Stunden;Text\r\n"
            "02.01.2027 06:50:49;Wert;5400;01:30:00;1,5;1,5 Stunden\r\n"
            "02.01.2027 06:50:49;+;;;;+\r\n"
            "02.01.2027 06:50:49;Wert;1800;00:30:00;0,5;00:30:00\r\n"
            "02.01.2027 06:50:49;=;7200;02:00:00;2;= 2 Stunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 02:00:00\r\n"
            "02.01.2027 06:50:49;Wert;31622400;366 Tage 00:00:00;8784;1 Jahr 1 Tag\r\n"
            "02.01.2027 06:50:49;-;;;;-\r\n"
            "02.01.2027 06:50:49;Wert;63072000;730 Tage 00:00:00;17520;2 Jahre\r\n"
            "02.01.2027 06:50:49;=;;;;= Negative Zeit\r\n"
            "02.01.2027 06:50:49;Wert;;;;\"say \"\"; here\"\"\"\r\n");
}

TEST(HistoryCsv, DaysWhereTheTimeOfDayDoesNotHoldIt) {
  // 59.5 is rounded to 60 before it is split, hence 00:01:00; 90061 is 86400 + 3600 + 60 + 1.
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{0, "00:00:00"},
               {86399, "23:59:59"},
               {86400, "1 Tag 00:00:00"},
               {90061, "1 Tag 01:01:01"},
               {3 * 86400.0 + 14706, "3 Tage 04:05:06"},
               {59.5, "00:01:00"},
               {1e15, "11574074074 Tage 01:46:40"}};
  for (const auto& c : cases) EXPECT_EQ(daysAndTimeText(c.seconds), c.text) << c.seconds;
}
