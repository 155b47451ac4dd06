// SPDX-License-Identifier: GPL-3.0-or-later
#include "numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tivaro {
namespace {

// ASCII digits only, so the narrowing cast in readNumber loses nothing.
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Widens char by char, which is right only for ASCII; text beyond that goes through fromUtf8.
void appendAscii(Text& out, std::string_view s) { out.append(s.begin(), s.end()); }

}  // namespace

Text writeNumber(double value) {
  // Example: 1234567890123456 becomes "1,23456789012346E+15" with 15 digits and reads back as
  // 1234567890123460, so the check below writes it again with 16 digits, in plain form.
  Text t = writeNumber(value, kWrittenDigits);
  // Every whole number below 2^53 is a double; 16 digits hold the rest.
  if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0 && readNumber(t) != value)
    t = writeNumber(value, kWrittenDigits + 1);
  return t;
}

Text writeNumber(double value, int significantDigits) {
  // Counts outside 15 to 17 are pulled into that range, not refused.
  const int significant = std::clamp(significantDigits, kWrittenDigits, 17);
  if (!std::isfinite(value)) return Text();  // callers never show such a value
  if (value == 0) return u"0";               // also negative zero

  // d.dddddddddddddde±XX: the significant digits, rounded to nearest.
  char buf[64];
  // The precision counts digits after the point, hence one less than the significant digits.
  // to_chars ignores the locale.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significant - 1);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  double back = 0;
  if (std::from_chars(buf, res.ptr, back).ec != std::errc()) {
    // Near the largest double, rounding up gives a text above it that no
    // reading could take back: cut the digits toward zero instead.
    res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 16);
    // The largest double, 1.7976931348623157e+308, rounds to 1.79769313486232e+308 at 15 digits,
    // which is out of range. Cutting its 17 digits gives 1.79769313486231e+308, which reads back.
    std::string cut(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = cut.find('e');
    // The point's index plus `significant` ends the kept part: the point itself and significant -
    // 1 digits after it. A leading minus sign shifts the point, so its place is searched for.
    const std::size_t keep = cut.find('.') + static_cast<std::size_t>(significant);
    cut.erase(keep, e - keep);
    std::copy(cut.begin(), cut.end(), buf);
    // The cut text has a different length, so the view must be set anew.
    sci = std::string_view(buf, cut.size());
  }

  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  std::size_t ePos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, ePos))
    if (c != '.') digits.push_back(c);
  // The view is not null-terminated, so atoi gets a string copy; it takes the sign and leading
  // zeros, as in "+05".
  int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  Text out;
  if (negative) out.push_back(u'-');
  const int n = static_cast<int>(digits.size());
  // From here the value is digits[0],digits[1]... times ten to the exponent. 0.0001 (exponent -4)
  // is still plain, 0.00001 is not.
  if (exponent >= -4 && exponent < significant) {  // plain form
    if (exponent < 0) {
      appendAscii(out, "0,");
      // 0.05 has the digits "5" and exponent -2, so one zero follows "0,".
      out.append(static_cast<std::size_t>(-exponent - 1), u'0');
      appendAscii(out, digits);
    } else if (n <= exponent + 1) {
      appendAscii(out, digits);
      // Puts back zeros stripped above: 1500 has the digits "15" and exponent 3, so two are added.
      out.append(static_cast<std::size_t>(exponent + 1 - n), u'0');
    } else {
      // 12.5 has the digits "125" and exponent 1, so the comma comes after two digits.
      appendAscii(out, std::string_view(digits).substr(0, static_cast<std::size_t>(exponent) + 1));
      out.push_back(u',');
      appendAscii(out, std::string_view(digits).substr(static_cast<std::size_t>(exponent) + 1));
    }
    return out;
  }

  out.push_back(static_cast<char16_t>(digits[0]));
  if (n > 1) {
    out.push_back(u',');
    appendAscii(out, std::string_view(digits).substr(1));
  }
  out.push_back(u'E');
  out.push_back(exponent < 0 ? u'-' : u'+');
  std::string e = std::to_string(std::abs(exponent));
  if (e.size() < 2) e.insert(0, 1, '0');
  appendAscii(out, e);
  return out;
}

std::optional<double> readNumber(TextView text) {
  // Validate the exact grammar first; from_chars alone would accept more.
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && text[i] == u'-') ++i;
  std::size_t mantissaDigits = 0, commas = 0;
  for (; i < n; ++i) {
    if (isDigit(text[i])) {
      ++mantissaDigits;
    } else if (text[i] == u',') {
      if (++commas > 1) return std::nullopt;
    } else {
      break;
    }
  }
  // Refuses "", "-" and "," alike: one digit is needed on either side of the comma.
  if (mantissaDigits == 0) return std::nullopt;
  if (i < n) {
    if (text[i] != u'E' && text[i] != u'e') return std::nullopt;
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    std::size_t expDigits = 0;
    for (; i < n && isDigit(text[i]); ++i) ++expDigits;
    // An exponent mark without digits, or anything after the exponent, refuses the whole text.
    if (expDigits == 0 || i != n) return std::nullopt;
  }

  std::string ascii;
  ascii.reserve(n);
  for (char16_t c : text) ascii.push_back(c == u',' ? '.' : static_cast<char>(c));
  double value = 0;
  auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::general);
  // A magnitude beyond the range of double, such as "1E999", reports an error here and so has no
  // value.
  if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

bool isNumeric(TextView text) { return readNumber(text).has_value(); }

double roundHalfEven(double value) {
  double r = std::round(value);  // halves away from zero
  // For a half, the nearest even number is twice the rounded half: 2.5 gives 2 * round(1.25) = 2,
  // 3.5 gives 2 * round(1.75) = 4.
  if (std::fabs(value - std::trunc(value)) == 0.5) r = 2.0 * std::round(value / 2.0);
  // Turns negative zero, as from -0.3, into plain zero.
  return r == 0 ? 0.0 : r;
}

double fix(double value) { return std::trunc(value); }

bool isTimeText(TextView text) {
  // The fixed length also keeps each substr below within the text.
  if (text.size() != 8) return false;
  constexpr struct {
    std::size_t pos;
    double limit;
  } groups[] = {{0, 23}, {3, 59}, {6, 59}};
  for (auto g : groups) {
    auto v = readNumber(text.substr(g.pos, 2));
    if (!v || *v > g.limit) return false;
  }
  return true;
}

bool hasAtMostOneComma(TextView text) {
  std::size_t first = text.find(u',');
  return first == TextView::npos || text.find(u',', first + 1) == TextView::npos;
}

Text fromUtf8(std::string_view s) {
  Text out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    // char may be signed; without the cast, bytes from 0x80 up could pass as ASCII.
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    std::size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c >> 5) == 0x6) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c >> 4) == 0xE) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c >> 3) == 0x1E) {
      cp = c & 0x07;
      len = 4;
    } else {
      // A byte that cannot start a sequence costs one replacement character, and reading resumes
      // at the next byte.
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text becomes a single replacement character.
    if (i + len > s.size()) {
      out.push_back(u'\uFFFD');
      break;
    }
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper and lower ten bits give the pair D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string toUtf8(TextView text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // Joins a high surrogate with the low one after it; the length test comes before the look
    // ahead.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // U+20AC becomes E2 82 AC: the top 4 bits, then twice 6 bits.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace tivaro
