#include "model/units.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "model/settings.h"

namespace {

constexpr char INCH_MARK = '"';

std::string fixed(double v, int decimals) { return units_fixed(v, decimals); }

std::string fixed_with(double v, int decimals, std::string_view suffix) {
  std::string s = fixed(v, decimals);
  s += suffix;
  return s;
}

std::string feet_and_inches(double m) {
  const std::string sign = m < 0.0 ? "-" : "";
  const double a = std::fabs(m);
  if (!std::isfinite(a)) return sign + fixed(a, 0) + INCH_MARK;
  const double in_feet = a / UNITS_FOOT;
  double feet = std::trunc(in_feet);
  const double in_inches = (in_feet - feet) * 12.0;
  int inches = static_cast<int>(std::trunc(in_inches));
  int num = static_cast<int>(std::trunc((in_inches - inches) * 64.0 + 0.5));
  int den = 64;
  if (num != 0) {
    while (num % 2 == 0) {
      num /= 2;
      den /= 2;
    }
    if (num == 1 && den == 1) {  // 64/64: a whole inch
      ++inches;
      num = den = 0;
    }
  }
  if (inches == 12) {
    feet += 1.0;
    inches = 0;
  }
  const std::string f = fixed(feet, 0);
  const std::string i = std::to_string(inches);
  const std::string frac = std::to_string(num) + "/" + std::to_string(den);
  // Later rules replace earlier ones when their condition holds.
  std::string body = f + "'-" + i + " " + frac;
  if (feet == 0.0) body = i + " " + frac;
  if (num == 0) body = f + "'-" + i;
  if (inches == 0) body = f + "'-" + frac;
  if (inches == 0 && num == 0) body = f + "'-0";
  if (feet == 0.0 && inches == 0) body = frac;
  if (feet == 0.0 && num == 0) body = i;
  return sign + body + INCH_MARK;
}

void copy_out(const std::string& s, char* buf, std::size_t size) {
  if (s.empty() || !buf || size == 0) return;
  const std::size_t n = s.size() < size - 1 ? s.size() : size - 1;
  std::memcpy(buf, s.data(), n);
  buf[n] = '\0';
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string units_fixed(double v, int decimals) {
  if (decimals < 0) decimals = 0;
  // The binary value first goes to nine decimals, so that 4.1825 (stored as
  // 4.18249999...) rounds as the 4.1825 a user typed or a sum of typed sizes
  // means; then the decimal digits are rounded half away from zero.
  constexpr int SNAP = 9;
  const int digits = decimals > SNAP ? decimals : SNAP;
  char buf[512];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, digits);
  if (res.ec != std::errc()) return std::string();
  std::string s(buf, res.ptr);
  if (!std::isfinite(v)) return v < 0 ? "-" + s : s;
  const std::size_t point = s.find('.');
  if (digits > decimals) {
    const bool up = s[point + 1 + decimals] >= '5';
    s.erase(decimals == 0 ? point : point + 1 + decimals);
    if (up) {
      bool carry = true;
      for (std::size_t i = s.size(); carry && i > 0; --i) {
        char& c = s[i - 1];
        if (c == '.') continue;
        carry = c == '9';
        c = carry ? '0' : static_cast<char>(c + 1);
      }
      if (carry) s.insert(0, "1");  // 9.99 went up to 10.00
    }
  }
  if (std::signbit(v) && v != 0.0) s.insert(0, "-");  // -0 is no negative value
  return s;
}

std::string units_format_length(double m) {
  switch (length_unit) {
    case 0:
      return fixed_with(m, 4, "m");
    case 1:
      return fixed_with(m * 100.0, 3, "cm");
    case 2:
      return fixed_with(m * 1000.0, 2, "mm");
    case 3:
      return fixed_with(m / UNITS_INCH, 3, "\"");
    case 4:
      return fixed_with(m / UNITS_FOOT, 4, "'");
    case 5:
      return feet_and_inches(m);
    default:
      return std::string();
  }
}

std::string units_format_angle(double r) {
  switch (angle_unit) {
    case 0:
      return fixed_with(r, 3, "r");
    case 1:
      return fixed(r * 180.0 / UNITS_PI, 3);
    case 2:
      return fixed_with(r * 200.0 / UNITS_PI, 3, "g");
    default:
      return std::string();
  }
}

std::string units_format_size(double mm) {
  switch (size_unit) {
    case 0:
      return fixed_with(mm, 2, "mm");
    case 1:
      return fixed_with(mm / 10.0, 2, "cm");
    case 2:
      return fixed_with(mm / 25.4, 2, "\"");
    case 3:
      return fixed_with(mm / 25.4 * 6.0, 2, "pi");
    case 4:
      return fixed_with(mm / 25.4 * 72.0, 2, "pt");
    default:
      return std::string();
  }
}

std::string units_format_paper(double cm) {
  switch (paper_unit) {
    case 0:
      return fixed_with(cm, 2, "cm");
    case 1:
      return fixed_with(cm / 2.54, 2, "\"");
    default:
      return std::string();
  }
}

std::string units_format_number(double v) {
  int decimals = 2;
  if (v < 1.0) decimals = 3;
  if (v < 0.1) decimals = 4;
  return fixed(v, decimals);
}

std::string units_format_scale(double n) {
  if (!(n > 0.0) || !std::isfinite(n)) return "1:" + fixed(n, 0);
  if (n >= 1.0) return "1:" + fixed(n, 0);
  // An enlargement: the drawing is r times its true size on paper.
  const double r = 1.0 / n;
  if (std::fabs(r - std::round(r)) <= 1e-6 * r) return fixed(r, 0) + ":1";
  std::string part = fixed(r, 3);
  while (part.back() == '0') part.pop_back();
  if (part.back() == '.') part.pop_back();
  return part + ":1";
}

void units_format_length(double m, char* buf, std::size_t size) {
  copy_out(units_format_length(m), buf, size);
}
void units_format_angle(double r, char* buf, std::size_t size) { copy_out(units_format_angle(r), buf, size); }
void units_format_size(double mm, char* buf, std::size_t size) { copy_out(units_format_size(mm), buf, size); }
void units_format_paper(double cm, char* buf, std::size_t size) {
  copy_out(units_format_paper(cm), buf, size);
}
void units_format_number(double v, char* buf, std::size_t size) {
  copy_out(units_format_number(v), buf, size);
}

double units_parse_decimal(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end && is_space(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end || *p == '+' || *p == '-') return 0.0;
  double v = 0.0;
  const auto res = std::from_chars(p, end, v, std::chars_format::general);
  if (res.ec != std::errc() || !std::isfinite(v)) return 0.0;
  return negative ? -v : v;
}

double units_parse_number(std::string_view text) { return units_parse_decimal(text); }

double units_parse_fraction(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  for (char& c : s) {
    if (c == '-' || c == INCH_MARK) c = ' ';
  }
  const std::string_view t = trim_blanks(s);
  double whole = 0.0;
  std::string_view rest = t;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (is_blank(t[i])) {
      whole = units_parse_decimal(t.substr(0, i));
      rest = t.substr(i + 1);
      break;
    }
  }
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return units_parse_decimal(rest);
  const double num = units_parse_decimal(rest.substr(0, slash));
  const double den = units_parse_decimal(rest.substr(slash + 1));
  if (den == 0.0) return whole;
  const double v = whole + num / den;
  return std::isfinite(v) ? v : whole;
}

double units_parse_length(std::string_view text) {
  switch (length_unit) {
    case 0:
      return units_parse_decimal(text);
    case 1:
      return units_parse_decimal(text) / 100.0;
    case 2:
      return units_parse_decimal(text) / 1000.0;
    case 3:
      return units_parse_decimal(text) * UNITS_INCH;
    case 4:
      return units_parse_decimal(text) * UNITS_FOOT;
    case 5:
      break;
    default:
      return units_parse_decimal(text);
  }
  std::string_view t = text;
  while (!t.empty() && is_blank(t.front())) t.remove_prefix(1);
  double sign = 1.0;
  if (!t.empty() && t.front() == '-') {
    sign = -1.0;
    t.remove_prefix(1);
    while (!t.empty() && is_blank(t.front())) t.remove_prefix(1);
  }
  double feet = 0.0;
  const std::size_t mark = t.find('\'');
  if (mark != std::string_view::npos) {
    feet = units_parse_fraction(t.substr(0, mark)) * UNITS_FOOT;
    t = t.substr(mark + 1);
  }
  const double inches = units_parse_fraction(t) * UNITS_INCH;
  return sign * (feet + inches);
}

double units_parse_angle(std::string_view text) {
  const double n = units_parse_decimal(text);
  switch (angle_unit) {
    case 1:
      return n / 180.0 * UNITS_PI;
    case 2:
      return n / 200.0 * UNITS_PI;
    default:
      return n;
  }
}

double units_parse_size(std::string_view text) {
  const double n = units_parse_decimal(text);
  switch (size_unit) {
    case 1:
      return n * 10.0;
    case 2:
      return n * 25.4;
    case 3:
      return n * 25.4 / 6.0;
    case 4:
      return n * 25.4 / 72.0;
    default:
      return n;
  }
}

double units_parse_paper(std::string_view text) {
  const double n = units_parse_decimal(text);
  return paper_unit == 1 ? n * 2.54 : n;
}

void units_parse_xyz(std::string_view text, double* x, double* y, double* z) {
  *x = *y = *z = 0.0;
  const std::size_t first = text.find(';');
  if (first == std::string_view::npos) {
    *x = units_parse_length(text);
    return;
  }
  *x = units_parse_length(text.substr(0, first));
  std::string_view rest = text.substr(first + 1);
  const std::size_t second = rest.find(';');
  if (second != std::string_view::npos) {
    *z = units_parse_length(rest.substr(second + 1));
    rest = rest.substr(0, second);
  }
  *y = units_parse_length(rest);
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_space(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// The text without the unit's suffix and the blanks before it; the text as
// it is when it does not end in the suffix.
std::string_view without_suffix(std::string_view text, std::string_view suffix) {
  text = trim_space(text);
  if (!suffix.empty() && text.size() > suffix.size() && text.ends_with(suffix))
    text = trim_space(text.substr(0, text.size() - suffix.size()));
  return text;
}

// One unsigned number of a feet-and-inch text at s[at]: digits with a
// decimal comma or point and an optional exponent. Moves at past it;
// nothing when no number starts there.
std::optional<double> read_unsigned(std::string_view s, std::size_t& at) {
  std::size_t end = at;
  while (end < s.size() && (is_digit(s[end]) || s[end] == '.' || s[end] == ',')) ++end;
  if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
    std::size_t k = end + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (k < s.size() && is_digit(s[k])) {
      while (k < s.size() && is_digit(s[k])) ++k;
      end = k;
    }
  }
  if (end == at || !(is_digit(s[at]) || s[at] == '.')) return std::nullopt;
  const auto v = units_read_decimal(s.substr(at, end - at));
  if (v) at = end;
  return v;
}

// One amount of feet or of inches, all of text: "4.5", "1/2", "4 1/2" or
// "4-1/2" (a whole number, blanks or one "-", a fraction).
std::optional<double> read_amount(std::string_view text) {
  const std::string_view s = trim_space(text);
  std::size_t at = 0;
  const auto first = read_unsigned(s, at);
  if (!first) return std::nullopt;
  if (at == s.size()) return first;
  double whole = 0.0;
  std::optional<double> num = first;
  if (s[at] != '/') {
    // A whole number, then the fraction after blanks or one "-".
    const std::size_t gap = at;
    while (at < s.size() && is_blank(s[at])) ++at;
    if (at < s.size() && s[at] == '-') ++at;
    while (at < s.size() && is_blank(s[at])) ++at;
    if (at == gap) return std::nullopt;
    whole = *first;
    num = read_unsigned(s, at);
    if (!num || at == s.size() || s[at] != '/') return std::nullopt;
  }
  ++at;  // the slash
  const auto den = read_unsigned(s, at);
  if (!den || at != s.size() || !(*den > 0.0)) return std::nullopt;
  const double v = whole + *num / *den;
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// The inches of a feet-and-inch text: an amount, then at most one inch mark.
std::optional<double> read_inches(std::string_view text) {
  std::string_view t = trim_space(text);
  if (!t.empty() && t.back() == INCH_MARK) t = trim_space(t.substr(0, t.size() - 1));
  if (t.empty()) return std::nullopt;
  return read_amount(t);
}

// One length in feet and inches, in metres: an optional sign, then feet
// with their mark and optionally "-" and the inches, or the inches alone
// ("3'-4 1/2\"", "3' 4.5", "3'", "-1/2"). A sign or mark anywhere else, a
// "-" with nothing after it or a part that is no amount gives nothing.
std::optional<double> read_feet_and_inches(std::string_view text) {
  std::string_view t = trim_space(text);
  double sign = 1.0;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    sign = t.front() == '-' ? -1.0 : 1.0;
    t = trim_space(t.substr(1));
  }
  if (t.empty()) return std::nullopt;
  const std::size_t mark = t.find('\'');
  if (mark == std::string_view::npos) {
    const auto inches = read_inches(t);
    if (!inches) return std::nullopt;
    return sign * (*inches * UNITS_INCH);
  }
  const auto feet = read_amount(t.substr(0, mark));
  if (!feet) return std::nullopt;
  std::string_view rest = trim_space(t.substr(mark + 1));
  double inches = 0.0;
  if (!rest.empty()) {
    if (rest.front() == '-') rest = rest.substr(1);
    const auto i = read_inches(rest);
    if (!i) return std::nullopt;
    inches = *i;
  }
  const double v = sign * (*feet * UNITS_FOOT + inches * UNITS_INCH);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// The value the lenient parser reads from a text the strict reader has
// taken, so that both give the same bits for the same text; nothing when
// the strict reader took nothing or the unit's factor overflows.
std::optional<double> taken(const std::optional<double>& strict, double value) {
  if (!strict || !std::isfinite(value)) return std::nullopt;
  return value + 0.0;  // a typed "-0" is stored as 0
}

}  // namespace

std::optional<double> units_read_decimal(std::string_view text) {
  std::string s(trim_space(text));
  for (char& c : s)
    if (c == ',') c = '.';
  const char* p = s.data();
  const char* end = p + s.size();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // A digit starts the number (".5" too): no second sign, no "inf" or "nan".
  if (p == end || !(is_digit(*p) || (*p == '.' && p + 1 < end && is_digit(p[1])))) return std::nullopt;
  double v = 0.0;
  const auto res = std::from_chars(p, end, v, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != end || !std::isfinite(v)) return std::nullopt;
  // Adding 0 turns -0 into 0: a typed "-0" is stored, and shown, as 0.
  return (negative ? -v : v) + 0.0;
}

std::optional<double> units_read_number(std::string_view text) { return units_read_decimal(text); }

std::optional<double> units_read_length(std::string_view text) {
  static constexpr const char* suffix[] = {"m", "cm", "mm", "\"", "'"};
  // The lenient parser takes "-" for a blank, also in an exponent ("1e-3"):
  // the strict reading is the value here.
  if (length_unit == 5) {
    const std::optional<double> v = read_feet_and_inches(text);
    return taken(v, v ? *v : 0.0);
  }
  const std::string_view t =
      length_unit >= 0 && length_unit < 5 ? without_suffix(text, suffix[length_unit]) : text;
  return taken(units_read_decimal(t), units_parse_length(t));
}

std::optional<double> units_read_angle(std::string_view text) {
  const std::string_view t = without_suffix(text, angle_unit == 0 ? "r" : angle_unit == 2 ? "g" : "");
  return taken(units_read_decimal(t), units_parse_angle(t));
}

std::optional<double> units_read_size(std::string_view text) {
  static constexpr const char* suffix[] = {"mm", "cm", "\"", "pi", "pt"};
  const std::string_view t = size_unit >= 0 && size_unit < 5 ? without_suffix(text, suffix[size_unit]) : text;
  return taken(units_read_decimal(t), units_parse_size(t));
}

std::optional<double> units_read_paper(std::string_view text) {
  const std::string_view t = without_suffix(text, paper_unit == 1 ? "\"" : "cm");
  return taken(units_read_decimal(t), units_parse_paper(t));
}
