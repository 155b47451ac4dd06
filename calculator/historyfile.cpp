// SPDX-License-Identifier: GPL-3.0-or-later
#include "historyfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <system_error>
#include <tuple>

#include "time/breakdown.h"
#include "time/durationtext.h"
#include "time/units.h"

namespace tivaro {
namespace {

// Turns the history into checksummed text and back, reconciles one window's lines with those on
// disk, and writes the spreadsheet export. Encoder and decoder mirror each other: rows are escaped
// so that tabs and line ends can delimit them, and the checksum covers everything up to the
// closing line. Decoding tests the whole before it parses a row, and hands back either all lines
// or only a problem. The merge identifies a line by its session and serial, and carries two sorted
// key lists from one call to the next to tell a new line from a removed one.
constexpr std::string_view kMagic = "tivaro-history ";
constexpr std::string_view kEnd = "end ";

// 64-bit FNV-1a; the multiplication wraps modulo 2^64 by design.
std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    // Without the cast a signed char above 0x7F, as in any umlaut, would sign-extend and flip the
    // upper bits of the sum.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}

template <typename T>
void appendNumber(std::string& out, T value, int base = 10) {
  // The longest 64-bit number is 20 characters in decimal with its sign, 16 in hex, so to_chars
  // cannot run out of room here.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, base);
  out.append(buf, r.ptr);
}

// The shortest text that reads back to the same double; no exponent.
std::string exactText(double value) {
  // Without an exponent the largest double has 309 digits and the tiniest need over 320
  // characters, which sets the size of the buffer.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return {buf, r.ptr};
}

// Succeeds only when the whole field is one number: "12x", a leading blank or "+", and a value too
// large for T all fail.
template <typename T>
bool readNumberField(std::string_view s, T& value, int base = 10) {
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value, base);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool readDouble(std::string_view s, double& value) {
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
  // from_chars also accepts "inf" and "nan", hence the finite test; an exponent as in "1e5" stops
  // it early and fails the end test.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(value);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0U) == 0xC0) {
      len = 2;
      cp = c & 0x1FU;
    } else if ((c & 0xF0U) == 0xE0) {
      len = 3;
      cp = c & 0x0FU;
    } else if ((c & 0xF8U) == 0xF0) {
      len = 4;
      cp = c & 0x07U;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text fails here, before the loop below would read past
    // it.
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0U) != 0x80) return false;
      cp = (cp << 6U) | (d & 0x3FU);
    }
    // Smallest code point that needs each length, indexed by len. C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
    i += len;
  }
  return true;
}

// Works byte by byte, which leaves UTF-8 intact: the bytes of a multi-byte character are all 0x80
// or above and match no case.
void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

std::optional<std::string> unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash at the very end escapes nothing, so the text is refused; so is an unknown escape
    // below.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// "<session hex>-<serial>\t<ms>\t<seconds or ->\t<text>"
std::optional<HistoryLine> decodeLine(std::string_view row) {
  std::string_view field[4];
  for (int k = 0; k < 3; ++k) {
    const auto tab = row.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    field[k] = row.substr(0, tab);
    row.remove_prefix(tab + 1);
  }
  // Whatever follows the third tab is the text, which may be empty.
  field[3] = row;
  HistoryLine l;
  const auto dash = field[0].find('-');
  if (dash == std::string_view::npos || !readNumberField(field[0].substr(0, dash), l.session, 16) ||
      !readNumberField(field[0].substr(dash + 1), l.serial) || !readNumberField(field[1], l.madeMs))
    return std::nullopt;
  // Only a lone "-" means no value; "-5" goes on to readDouble as a negative number.
  if (field[2] != "-") {
    double s = 0;
    if (!readDouble(field[2], s)) return std::nullopt;
    l.seconds = s;
  }
  const auto text = unescaped(field[3]);
  if (!text) return std::nullopt;
  l.text = fromUtf8(*text);
  return l;
}

// The version of the first line, or none when it names no history of ours.
std::optional<int> formatVersion(std::string_view first) {
  if (!first.starts_with(kMagic)) return std::nullopt;
  int version = 0;
  if (!readNumberField(first.substr(kMagic.size()), version)) return std::nullopt;
  return version;
}

DecodedHistory fail(std::string problem) { return {{}, std::move(problem)}; }

}  // namespace

std::string encodeHistory(const std::deque<HistoryLine>& lines) {
  std::string out(kMagic);
  appendNumber(out, kHistoryFormat);
  out += '\n';
  out.reserve(lines.size() * 96 + 64);
  for (const HistoryLine& l : lines) {
    appendNumber(out, l.session, 16);
    out += '-';
    appendNumber(out, l.serial);
    out += '\t';
    appendNumber(out, l.madeMs);
    out += '\t';
    out += l.seconds ? exactText(*l.seconds) : std::string("-");
    out += '\t';
    appendEscaped(out, toUtf8(l.text));
    out += '\n';
  }
  // Taken before the last line is added, so it covers the first line and every row with its line
  // end: the same bytes decodeHistory hashes as its body.
  const std::uint64_t sum = fnv1a(out);
  out += kEnd;
  appendNumber(out, lines.size());
  out += ' ';
  appendNumber(out, sum, 16);
  out += '\n';
  return out;
}

DecodedHistory decodeHistory(std::string_view bytes) {
  if (bytes.empty()) return fail("leer");
  if (bytes.size() > kMaxHistoryFileBytes) return fail("zu groß");
  const auto firstEnd = bytes.find('\n');
  // The version is judged before the content, so a file of a newer format is reported as such and
  // not as damaged. Without any line end the whole input counts as the first line and fails
  // further down.
  const auto version = formatVersion(bytes.substr(0, firstEnd));
  if (!version) return fail("kein Verlauf von Tivaro");
  if (*version > kHistoryFormat) return fail("Format " + std::to_string(*version) + ", neuer als dieses Programm");
  if (*version < 1) return fail("kein Verlauf von Tivaro");
  if (!validUtf8(bytes)) return fail("kein UTF-8");
  // The last line: "end <count> <checksum>" and its line end.
  if (bytes.back() != '\n') return fail("unvollständig");
  // Starts before the final line end to find the one that precedes the last line. The matched
  // first line guarantees more than two bytes, so the subtraction cannot wrap.
  const auto endAt = bytes.rfind('\n', bytes.size() - 2);
  const std::string_view last = bytes.substr(endAt + 1, bytes.size() - endAt - 2);
  // In "end 2 ab12" the last blank is at 5, so the count is the one character from 4 on. "end 2"
  // has its last blank at 3 and is refused before the length below could wrap.
  const auto blank = last.rfind(' ');
  std::size_t count = 0;
  std::uint64_t sum = 0;
  if (endAt == std::string_view::npos || !last.starts_with(kEnd) || blank < kEnd.size() ||
      !readNumberField(last.substr(kEnd.size(), blank - kEnd.size()), count) ||
      !readNumberField(last.substr(blank + 1), sum, 16))
    return fail("unvollständig");
  const std::string_view body = bytes.substr(0, endAt + 1);
  if (fnv1a(body) != sum) return fail("beschädigt");
  DecodedHistory out;
  // An empty history leaves nothing after the first line, and the loop does not run. Otherwise the
  // body ends in a line end, so each find succeeds.
  std::string_view rows = body.substr(firstEnd + 1);
  while (!rows.empty()) {
    const auto nl = rows.find('\n');
    auto l = decodeLine(rows.substr(0, nl));
    if (!l) return fail("beschädigt in Zeile " + std::to_string(out.lines.size() + 2));
    out.lines.push_back(std::move(*l));
    rows.remove_prefix(nl + 1);
  }
  if (out.lines.size() != count) return fail("unvollständig");
  return out;
}

namespace {

using Key = HistoryMerge::Key;

template <typename Lines>
std::vector<Key> sortedKeys(const Lines& lines) {
  std::vector<Key> keys;
  keys.reserve(lines.size());
  for (const HistoryLine& l : lines) keys.emplace_back(l.session, l.serial);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Binary search: the keys must be sorted, which is why every list handed in is sorted first.
bool has(const std::vector<Key>& sorted, const HistoryLine& l) {
  return std::binary_search(sorted.begin(), sorted.end(), Key{l.session, l.serial});
}

// Both inputs must be sorted; the result is sorted too, and a key found in both appears once.
std::vector<Key> united(const std::vector<Key>& a, const std::vector<Key>& b) {
  std::vector<Key> out;
  out.reserve(a.size() + b.size());
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

}  // namespace

void HistoryMerge::loaded(const std::vector<HistoryLine>& lines) { synced_ = united(synced_, sortedKeys(lines)); }

// Example: synced_ holds A, B, D; the disk A, B, C; this window A, D, E. A stays, B was removed
// here, C is new from elsewhere, D was removed elsewhere, E is new here. The result is A, C, E and
// synced_ becomes A, E. As synced_ is replaced at once, the caller is expected to write what it
// gets.
std::vector<HistoryLine> HistoryMerge::merge(const std::vector<HistoryLine>& onDisk,
                                             const std::deque<HistoryLine>& mine) {
  const std::vector<Key> mineKeys = sortedKeys(mine);
  const std::vector<Key> diskKeys = sortedKeys(onDisk);
  std::vector<Key> gone;
  for (const HistoryLine& l : mine)
    if (has(synced_, l) && !has(diskKeys, l)) gone.emplace_back(l.session, l.serial);
  std::sort(gone.begin(), gone.end());
  // Has to outlast this call: a removed line drops out of synced_ below while the window still
  // holds it, and would otherwise look new at the next merge and return to the file.
  goneElsewhere_ = united(goneElsewhere_, gone);
  std::vector<HistoryLine> out;
  out.reserve(onDisk.size() + mine.size());
  for (const HistoryLine& l : onDisk)
    if (!has(synced_, l) || has(mineKeys, l)) out.push_back(l);
  for (const HistoryLine& l : mine)
    if (!has(synced_, l) && !has(goneElsewhere_, l) && !has(diskKeys, l)) out.push_back(l);
  for (HistoryLine& l : out) l.id = 0;
  // Session and serial break ties in time, so the order does not depend on which window merges.
  std::stable_sort(out.begin(), out.end(), [](const HistoryLine& a, const HistoryLine& b) {
    return std::tie(a.madeMs, a.session, a.serial) < std::tie(b.madeMs, b.session, b.serial);
  });
  // Over the cap the oldest lines go, which the sort has put in front.
  if (out.size() > History::kMaxLines) out.erase(out.begin(), out.end() - std::ptrdiff_t(History::kMaxLines));
  synced_.clear();
  // Lines only the other window holds are left out; counted as synced, they would look removed
  // here at the next merge and be dropped from the file.
  for (const HistoryLine& l : out)
    if (has(mineKeys, l)) synced_.emplace_back(l.session, l.serial);
  std::sort(synced_.begin(), synced_.end());
  return out;
}

std::string daysAndTimeText(double seconds) {
  // Rounded before the days are split off, so 86399.6 becomes "1 Tag 00:00:00" and not a time of
  // 24 hours. 273906 gives 3 days and a rest of 14706 seconds, 04:05:06.
  const double whole = roundHalfEven(seconds);
  const double day = unit(UnitId::Day).factor;
  const double days = std::floor(whole / day);
  std::string time = toUtf8(breakdownTexts(whole - days * day).hhmmss);
  if (days == 0) return time;
  return exactText(days) + (days == 1 ? " Tag " : " Tage ") + time;
}

namespace {

// A field quoted where a spreadsheet would read it otherwise.
std::string csvField(std::string_view text) {
  // The separator, quotes, line breaks and outer blanks force quoting; quotes inside are doubled,
  // so a;"b" becomes "a;""b""".
  if (text.find_first_of(";\"\r\n") == std::string_view::npos && !text.starts_with(' ') && !text.ends_with(' '))
    return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string decimalComma(double value) {
  std::string s = exactText(value);
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// The operation a line stands for and its value in seconds, if it has one.
std::pair<std::string, std::optional<double>> operation(const HistoryLine& l) {
  if (l.text == u"+" || l.text == u"-") return {toUtf8(l.text), std::nullopt};
  if (l.text.starts_with(u"= ")) return {"=", l.seconds};
  const auto split = l.text.find(kResultSeparator);
  // The value is read back from the text in front of the separator, or from the whole text if
  // there is none.
  return {"Wert", parseDuration(TextView(l.text).substr(0, split), unit(UnitId::Second))};
}

}  // namespace

std::string historyCsv(const std::deque<HistoryLine>& lines, const std::function<std::string(std::int64_t)>& when) {
  std::string out = "Datum und Uhrzeit;Operation;Sekunden;hh:mm:ss;Stunden;Text\r\n";
  for (const HistoryLine& l : lines) {
    const auto [op, seconds] = operation(l);
    out += csvField(when(l.madeMs)) + ';' + csvField(op) + ';';
    // 5400 seconds fill three columns as "5400;01:30:00;1,5;". A line without a value gets three
    // empty ones, which keeps its text in the sixth column.
    if (seconds)
      out += decimalComma(*seconds) + ';' + daysAndTimeText(*seconds) + ';' + decimalComma(*seconds / 3600) + ';';
    else
      out += ";;;";
    out += csvField(toUtf8(l.text)) + "\r\n";
  }
  return out;
}

}  // namespace tivaro
