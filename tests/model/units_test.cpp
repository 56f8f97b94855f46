/*
 * Tests the functions that turn stored values into text in the unit picked by the global settings,
 * and read typed text back into stored values. Lengths are stored in metres, angles in radians,
 * sizes in millimetres and paper measures in centimetres, as the cases show. Every formatter and
 * reader reads `length_unit`, `angle_unit`, `size_unit` or `paper_unit` at call time, so each test
 * sets the global before it calls. The lenient `units_parse_*` functions take whatever number they
 * can find, while the whole-text `units_read_*` readers return an empty optional for any text that
 * is not exactly one value. Seeded random feet-and-inch texts with exact fractional values test
 * the length reader against its grammar.
 */
#include "model/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "model/settings.h"

namespace {

// `INCH` is metres per inch; the tests also write 0.0254 directly with a 1e-12 tolerance, so the
// two must agree.
constexpr double PI = UNITS_PI;
constexpr double INCH = UNITS_INCH;

// Every test starts from the start-up units and leaves them so.
class Units : public ::testing::Test {
 protected:
  // Resetting in both `SetUp` and `TearDown` keeps a test that stops on a failed ASSERT from
  // leaking its unit into the next test.
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // Start-up units: metres, degrees (`PI / 2` shows as "90.000"), millimetres and centimetres.
  static void reset() {
    length_unit = 0;
    angle_unit = 1;
    size_unit = 0;
    paper_unit = 0;
  }
};

// Codes 0 to 4 are m, cm, mm, inch and foot, with 4, 3, 2, 3 and 4 decimals. A tiny negative that
// rounds to zero keeps its minus ("-0.0000m"), unlike an exact -0.0 in the minus-zero test.
TEST_F(Units, FormatLengthInEveryUnit) {
  struct Case {
    int unit;
    double metres;
    const char* text;
  } cases[] = {
      {0, 1.5, "1.5000m"},    {0, -0.00004, "-0.0000m"}, {1, 0.015, "1.500cm"},    {2, 0.0123, "12.30mm"},
      {3, 0.0254, "1.000\""}, {4, 0.3048, "1.0000'"},    {4, -0.1524, "-0.5000'"},
  };
  for (const Case& c : cases) {
    length_unit = c.unit;
    EXPECT_EQ(units_format_length(c.metres), c.text) << c.unit;
  }
}

// Code 5 rounds to 64ths of an inch and reduces the fraction. For example, 1.0 m is 39.3701 in,
// which is 3 ft and 3.3701 in; 0.3701 × 64 = 23.7, which rounds to 24/64 and reduces to 3/8,
// giving "3'-3 3/8\"". Below a foot there is no feet part, and zero whole inches beside a fraction
// are left out ("3'-1/2\"").
TEST_F(Units, FeetAndInches) {
  length_unit = 5;
  struct Case {
    double metres;
    const char* text;
  } cases[] = {
      {0.0254, "1\""},
      {0.3048, "1'-0\""},
      {0.0127, "1/2\""},
      {-0.4572, "-1'-6\""},
      {0.0, "0\""},
      {1.0, "3'-3 3/8\""},
      {0.001, "3/64\""},
      {(3 * 12 + 4.5) * INCH, "3'-4 1/2\""},
      {(3 * 12 + 0.5) * INCH, "3'-1/2\""},
      {4.5 * INCH, "4 1/2\""},
      {(1 - 0.2 / 64) * INCH, "1\""},       // rounds to 64/64: the next inch
      {(11 + 63.6 / 64) * INCH, "1'-0\""},  // ... and 12 inches: the next foot
      {(2 * 12 + 11 + 63.7 / 64) * INCH, "3'-0\""},
      {-0.0001, "-0\""},  // kept as it always was
  };
  for (const Case& c : cases) EXPECT_EQ(units_format_length(c.metres), c.text) << c.metres;
}

// Angle codes 0 to 2 are radians "r", degrees with no suffix and grads "g". Size codes 0 to 4 are
// mm, cm, inch, pica and point: 3.5 mm / (25.4/6) = 0.83pi and 3.5 × 72/25.4 = 9.92pt. Paper is cm
// or inch: 21/2.54 = 8.27.
TEST_F(Units, FormatAngleSizePaperNumber) {
  struct Case {
    int32_t* unit;
    int code;
    std::string (*format)(double);
    double value;
    const char* text;
  } cases[] = {
      {&angle_unit, 0, units_format_angle, PI / 2, "1.571r"},
      {&angle_unit, 1, units_format_angle, PI / 2, "90.000"},
      {&angle_unit, 2, units_format_angle, PI / 2, "100.000g"},
      {&size_unit, 0, units_format_size, 3.5, "3.50mm"},
      {&size_unit, 1, units_format_size, 3.5, "0.35cm"},
      {&size_unit, 2, units_format_size, 25.4, "1.00\""},
      {&size_unit, 3, units_format_size, 3.5, "0.83pi"},
      {&size_unit, 4, units_format_size, 3.5, "9.92pt"},
      {&paper_unit, 0, units_format_paper, 21, "21.00cm"},
      {&paper_unit, 1, units_format_paper, 21, "8.27\""},
  };
  // Each case holds a pointer to its setting, so one table drives three different globals.
  for (const Case& c : cases) {
    *c.unit = c.code;
    EXPECT_EQ(c.format(c.value), c.text) << c.text;
  }
  // `units_format_number` picks its number of decimals from the value. The table pins each case (1
  // gives two decimals, -3 gives four) rather than stating a rule.
  struct Number {
    double v;
    const char* text;
  } numbers[] = {{12.5, "12.50"}, {0.5, "0.500"}, {0.05, "0.0500"}, {-3, "-3.0000"}, {1, "1.00"}};
  for (const Number& n : numbers) EXPECT_EQ(units_format_number(n.v), n.text);
}

// Rounding follows the shortest decimal text of the value, not its binary value. So 12.91249999...
// rounds up to 12.913, and an exact binary half goes away from zero.
TEST_F(Units, FixedRoundsAsTheDecimalTextReads) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0.365 + 12.5475, 3, "12.913"},  // 12.91249999... in binary
      {2.0625, 3, "2.063"},            // an exact binary half goes away from zero
      {-2.0625, 3, "-2.063"},
      {9.9995, 3, "10.000"},   // the carry runs through every digit
      {-0.0004, 3, "-0.000"},  // a negative value keeps its sign, as printf's
      {0.5, 0, "1"},
      {1e-10, 2, "0.00"},
      {1.23456789012, 11, "1.23456789012"},  // more decimals than the snap: as stored
  };
  for (const Case& c : cases) EXPECT_EQ(units_fixed(c.value, c.decimals), c.text) << c.value;
  // The length formatter uses the same rounding: 12.91245 at four decimals gives 12.9125.
  length_unit = 0;
  EXPECT_EQ(units_format_length(0.365 + 12.54745), "12.9125m");
}

// Valid codes are 0..5 for length, 0..2 for angle, 0..4 for size and 0..1 for paper. Outside them
// the string form returns empty text and the buffer form leaves the buffer unwritten.
TEST_F(Units, CodesOutOfRangeWriteNothing) {
  char buf[16] = "untouched";
  for (int code : {-1, 6}) {
    length_unit = code;
    EXPECT_EQ(units_format_length(1.0), "");
    units_format_length(1.0, buf, sizeof buf);
    EXPECT_STREQ(buf, "untouched");
  }
  angle_unit = 3;
  units_format_angle(1.0, buf, sizeof buf);
  size_unit = 5;
  units_format_size(1.0, buf, sizeof buf);
  paper_unit = 2;
  units_format_paper(1.0, buf, sizeof buf);
  // `buf` still reads "untouched" after the three calls, so none of them wrote to it.
  EXPECT_STREQ(buf, "untouched");
}

// The string form grows to fit more than 300 digits. The buffer form cuts the text to size - 1
// characters plus the terminator, so an 8-byte buffer holds "-100000".
TEST_F(Units, HugeValuesAreCutToTheCallersBuffer) {
  length_unit = 0;
  const std::string huge = units_format_length(1e300);
  EXPECT_GT(huge.size(), 300u);
  EXPECT_EQ(huge.back(), 'm');
  char buf[80];
  std::memset(buf, 'x', sizeof buf);
  units_format_length(1e300, buf, sizeof buf);
  EXPECT_EQ(std::strlen(buf), sizeof buf - 1);
  length_unit = 5;
  EXPECT_EQ(units_format_length(1e300).back(), '"');
  units_format_number(-1e300, buf, 8);
  EXPECT_STREQ(buf, "-100000");
}

// The lenient parser skips leading blanks, accepts a decimal comma and the unit's suffix, and
// reads empty text as 0. In code 5 it accepts a sign set apart by a blank (" - 1'-6\""), which
// `units_parse_decimal` refuses ("- 4").
TEST_F(Units, ParseLengthInEveryUnit) {
  struct Case {
    int unit;
    const char* text;
    double metres;
  } cases[] = {
      {0, "1.5", 1.5},
      {0, "  -2,25m", -2.25},
      {1, "1,5", 0.015},
      {1, "2,5", 0.025},
      {2, "12.3", 0.0123},
      {3, "2", 2 * INCH},
      {4, "1,5", 1.5 * 0.3048},
      {5, "3'-4 1/2", (3 * 12 + 4.5) * INCH},
      {5, "3'-4 1/2\"", (3 * 12 + 4.5) * INCH},
      {5, "3' 4.5", (3 * 12 + 4.5) * INCH},
      {5, "-1/2", -0.5 * INCH},
      {5, "4,5", 4.5 * INCH},
      {5, " - 1'-6\"", -0.4572},
      {5, "2'", 2 * 0.3048},
      {5, "7", 7 * INCH},
      {5, "", 0.0},
  };
  for (const Case& c : cases) {
    length_unit = c.unit;
    EXPECT_NEAR(units_parse_length(c.text), c.metres, 1e-12) << c.unit << " " << c.text;
  }
}

// What is shown can be typed back in every length unit.
TEST_F(Units, LengthRoundTrip) {
  // Each tolerance matches what the formatter shows. Code 0 shows four decimals; code 5 rounds to
  // 1/64 inch, so `INCH / 128` is half a step.
  const double precision[] = {1e-4, 1e-5, 1e-5, 0.001 * INCH, 1e-4 * 0.3048, INCH / 128};
  for (int unit = 0; unit <= 5; ++unit) {
    length_unit = unit;
    for (double m : {0.0, 0.0127, 1.0, 2.345, -0.4572, 12.3456}) {
      const std::string shown = units_format_length(m);
      EXPECT_NEAR(units_parse_length(shown), m, precision[unit]) << unit << " " << shown;
    }
  }
}

// Readers convert from the shown unit to the stored one: 90 degrees gives `PI / 2`, 6 pica gives
// 25.4 mm and 72 points give 25.4 mm.
TEST_F(Units, ParseAngleSizePaper) {
  struct Case {
    int32_t* unit;
    int code;
    double (*parse)(std::string_view);
    const char* text;
    double value;
  } cases[] = {
      {&angle_unit, 0, units_parse_angle, "1,5", 1.5},    {&angle_unit, 1, units_parse_angle, "90", PI / 2},
      {&angle_unit, 2, units_parse_angle, "100", PI / 2}, {&size_unit, 0, units_parse_size, "3.5", 3.5},
      {&size_unit, 1, units_parse_size, "0,35", 3.5},     {&size_unit, 2, units_parse_size, "1", 25.4},
      {&size_unit, 3, units_parse_size, "6", 25.4},       {&size_unit, 4, units_parse_size, "72", 25.4},
      {&paper_unit, 0, units_parse_paper, "21", 21},      {&paper_unit, 1, units_parse_paper, "1", 2.54},
  };
  for (const Case& c : cases) {
    *c.unit = c.code;
    EXPECT_NEAR(c.parse(c.text), c.value, 1e-12) << c.code << " " << c.text;
  }
  angle_unit = 1;
  // 1e300 degrees converts to a finite, if huge, radian value.
  EXPECT_TRUE(std::isfinite(units_parse_angle("1e300")));  // huge, but a number
}

// `units_parse_decimal` and `units_parse_number` agree on every case. Both take a leading number
// and ignore the rest ("1.5xyz"), and give 0 for no number, a doubled sign, a blank after the
// sign, inf, nan or an overflow.
TEST_F(Units, DecimalAndFraction) {
  struct Case {
    const char* text;
    double value;
  } decimals[] = {
      {"1.5", 1.5}, {"1,5", 1.5}, {"  -2,25", -2.25}, {"+3", 3},     {"1.5xyz", 1.5},
      {"abc", 0},   {"", 0},      {".5", 0.5},        {"1e3", 1000}, {"1e999", 0},
      {"--5", 0},   {"inf", 0},   {"nan", 0},         {"\t7", 7},    {"- 4", 0},
  };
  for (const Case& c : decimals) {
    EXPECT_EQ(units_parse_decimal(c.text), c.value) << c.text;
    EXPECT_EQ(units_parse_number(c.text), c.value) << c.text;
  }
  // The fraction reader drops a zero denominator but keeps the whole part ("2 1/0" gives 2). Of
  // two plain numbers it keeps the second ("3 5" gives 5), it drops the sign ("-1/4" gives 0.25),
  // and it drops an overflowing quotient.
  const Case fractions[] = {
      {"1/0", 0}, {"2 1/0", 2},    {"3 5", 5},     {"4 1/2", 4.5}, {"1/2", 0.5},
      {" 7 ", 7}, {"3/4\"", 0.75}, {"-1/4", 0.25}, {"2,5", 2.5},   {"1 1e300/0.00000000001", 1},
  };
  for (const Case& c : fractions) EXPECT_EQ(units_parse_fraction(c.text), c.value) << c.text;
}

// Fields are split on ';' and each is read as a length in the current unit. A missing or empty
// field sets 0, overwriting the starting 9; for example, ";;4" gives 0, 0, 4.
TEST_F(Units, ParseXyz) {
  struct Case {
    int unit;
    const char* text;
    double x, y, z;
  } cases[] = {
      {0, "1;2", 1, 2, 0}, {0, "5", 5, 0, 0},           {0, "1;2;3", 1, 2, 3},
      {0, ";;4", 0, 0, 4}, {1, "100;200;300", 1, 2, 3}, {5, "1';6;-1/2", 0.3048, 6 * INCH, -0.5 * INCH},
  };
  for (const Case& c : cases) {
    length_unit = c.unit;
    double x = 9, y = 9, z = 9;
    units_parse_xyz(c.text, &x, &y, &z);
    EXPECT_NEAR(x, c.x, 1e-12) << c.text;
    EXPECT_NEAR(y, c.y, 1e-12) << c.text;
    EXPECT_NEAR(z, c.z, 1e-12) << c.text;
  }
}

}  // namespace

// What a person types, read as a whole: a number in the unit, blanks
// around it, a decimal comma or point and the unit's own suffix; nothing
// for a text of which only a part is a number.
TEST_F(Units, WholeTextReadersTakeOneNumberOrNothing) {
  struct Case {
    int unit;
    const char* text;
    bool taken;
    double value;  // metres
  };
  // Refused texts include thousands separators in either style, hex, a trailing "e", two numbers
  // and another unit's suffix. The unit's own suffix may follow a blank ("3.5 m").
  const Case cases[] = {
      {0, "2,5", true, 2.5},
      {0, "  -3.25\t", true, -3.25},
      {0, "1e-3", true, 0.001},
      {0, "+7", true, 7},
      {0, ".5", true, 0.5},
      {0, "3.5000m", true, 3.5},
      {0, "3.5 m", true, 3.5},
      {1, "250cm", true, 2.5},
      {1, "0,5", true, 0.005},
      {2, "12.00mm", true, 0.012},
      {3, "10\"", true, 0.254},
      {4, "2'", true, 0.6096},
      {5, "3'-4 1/2\"", true, 3 * 0.3048 + 4.5 * 0.0254},
      {5, "3' 4.5", true, 3 * 0.3048 + 4.5 * 0.0254},
      {5, "-1/2", true, -0.0127},
      {5, "4,5", true, 4.5 * 0.0254},
      {5, "3'", true, 0.9144},
      {5, "-1'-6\"", true, -0.4572},
      {0, "", false, 0},
      {0, "   ", false, 0},
      {0, "abc", false, 0},
      {0, "12abc", false, 0},
      {0, "1.500,5", false, 0},
      {0, "1,500.5", false, 0},
      {0, "5,400,000", false, 0},
      {0, "nan", false, 0},
      {0, "inf", false, 0},
      {0, "-inf", false, 0},
      {0, "1e999", false, 0},
      {0, "-", false, 0},
      {0, "--1", false, 0},
      {0, "1e", false, 0},
      {0, "0x10", false, 0},
      {0, "1 2", false, 0},
      {0, "3mm", false, 0},  // another unit's suffix
      {1, "3m", false, 0},
      {2, "3cm", false, 0},
      {5, "", false, 0},
      {5, "abc", false, 0},
      {5, "3 5", false, 0},
      {5, "1/0", false, 0},
      {5, "3'abc", false, 0},
      {5, "3'4'", false, 0},
      {5, "x'4", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" unit " + std::to_string(c.unit));
    length_unit = c.unit;
    const std::optional<double> v = units_read_length(c.text);
    // ASSERT stops the test when presence differs, so `*v` below is never read from an empty
    // optional.
    ASSERT_EQ(v.has_value(), c.taken);
    if (c.taken) {
      EXPECT_NEAR(*v, c.value, 1e-12);
    }
  }
}

// Each reader accepts only its own unit's suffix: "90g" is refused under degrees but "100g" is
// read under grads.
TEST_F(Units, WholeTextReadersOfAnglesSizesPaperAndNumbers) {
  angle_unit = 1;
  EXPECT_NEAR(*units_read_angle(" 90 "), UNITS_PI / 2, 1e-15);
  EXPECT_FALSE(units_read_angle("90abc"));
  EXPECT_FALSE(units_read_angle("90g"));
  angle_unit = 2;
  EXPECT_NEAR(*units_read_angle("100g"), UNITS_PI / 2, 1e-15);
  angle_unit = 0;
  EXPECT_NEAR(*units_read_angle("1,5r"), 1.5, 1e-15);
  size_unit = 4;
  EXPECT_NEAR(*units_read_size("72pt"), 25.4, 1e-12);
  EXPECT_FALSE(units_read_size("72mm"));
  size_unit = 0;
  EXPECT_NEAR(*units_read_size("3,5mm"), 3.5, 1e-15);
  EXPECT_FALSE(units_read_size("3.5.5"));
  paper_unit = 1;
  EXPECT_NEAR(*units_read_paper("1\""), 2.54, 1e-15);
  paper_unit = 0;
  EXPECT_NEAR(*units_read_paper("21cm"), 21.0, 1e-15);
  EXPECT_FALSE(units_read_paper("21 cm x"));
  EXPECT_EQ(*units_read_number("-0,25"), -0.25);
  for (const char* text : {"", "abc", "12abc", "nan", "1e999", "1.500,5", "1e9x"})
    EXPECT_FALSE(units_read_number(text)) << text;
}

namespace {

// A feet-and-inch text made by the grammar of one length, with its value
// worked out in exact fractions: inches = num / den.
struct Amount {
  // The value is kept as an exact fraction of inches so that the test's expectation carries no
  // rounding of its own.
  std::string text;
  long long num = 0;
  long long den = 1;
};

// One amount: "12", "4.25" or "4,25", "3/8", "4 1/2" or "4-1/2".
Amount random_amount(std::mt19937& rng) {
  // Returns 0..n-1. Bias from the modulo does not matter for test data.
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const int dens[] = {2, 3, 4, 8, 16, 64};
  static const char* const seps[] = {" ", "  ", "-", " - ", "\t"};
  const int whole = pick(1000);
  const int den = dens[pick(6)];
  // The numerator may reach twice the denominator, so improper fractions such as 16/8 are
  // generated too.
  const int num = pick(2 * den + 1);
  switch (pick(4)) {
    case 0:
      return {std::to_string(whole), whole, 1};
    case 1: {
      const int hundredths = pick(100);
      // Hundredths are padded to two digits so that "4.05" means 405/100, not 45/100.
      const std::string digits = (hundredths < 10 ? "0" : "") + std::to_string(hundredths);
      return {std::to_string(whole) + (pick(2) ? "." : ",") + digits, whole * 100LL + hundredths, 100};
    }
    case 2:
      return {std::to_string(num) + "/" + std::to_string(den), num, den};
    default:
      // For example, "4 1/2" gives (4 × 2 + 1) / 2 = 9/2 inches.
      return {std::to_string(whole) + seps[pick(5)] + std::to_string(num) + "/" + std::to_string(den),
              static_cast<long long>(whole) * den + num, den};
  }
}

struct FeetInchText {
  std::string text;
  double metres = 0.0;  // the exact value, rounded once
};

// A good text: blanks, a sign, then inches alone, feet alone, or feet and
// inches; an inch mark or none after the inches.
FeetInchText random_length(std::mt19937& rng) {
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* const signs[] = {"", "", "-", "+", "- "};
  static const char* const after_feet[] = {"", " ", "-", " - ", "- "};
  static const char* const marks[] = {"", "\"", " \""};
  static const char* const blanks[] = {"", " ", "\t"};
  const int sign_at = pick(5);
  // Only the first character decides the sign, so "- " counts as minus and "+" as plus.
  const bool negative = signs[sign_at][0] == '-';
  Amount feet{"", 0, 1}, inches{"", 0, 1};
  std::string body;
  // Form 0 is inches alone, form 1 is feet alone and form 2 is both; a separator after the feet is
  // added only in form 2.
  const int form = pick(3);
  if (form != 0) {
    feet = random_amount(rng);
    body = feet.text + "'";
  }
  if (form != 1) {
    inches = random_amount(rng);
    if (form == 2) body += after_feet[pick(5)];
    body += inches.text + marks[pick(3)];
  }
  // Inches exactly: 12 feet.num / feet.den + inches.num / inches.den.
  const long long num = 12 * feet.num * inches.den + inches.num * feet.den;
  const long long den = feet.den * inches.den;
  // Dividing the exact ratio once means the expected metres are rounded only once.
  const double metres = (negative ? -1.0 : 1.0) * static_cast<double>(num) / static_cast<double>(den) * INCH;
  return {std::string(blanks[pick(3)]) + signs[sign_at] + body + blanks[pick(3)], metres};
}

// A text that is not one length, made from the same parts: a second sign,
// a second inch mark, a "-" with nothing after it, a second feet mark, two
// numbers without a fraction, a zero denominator, a sign inside, or a
// stray character at the end.
std::string random_bad_length(std::mt19937& rng) {
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string feet = random_amount(rng).text;
  const std::string inches = random_amount(rng).text;
  static const char* const dashes[] = {"-", " -", "- ", " - "};
  switch (pick(9)) {
    case 0:
      return (pick(2) ? "--" : "+-") + inches + "\"";
    case 1:
      return "-" + std::string(pick(2) ? "-" : " -") + feet + "'-" + inches;
    case 2:
      return inches + "\"\"";
    case 3:
      return feet + "'-" + inches + "\"\"";
    case 4:
      return feet + "'" + dashes[pick(4)] + (pick(2) ? "\"" : "");
    case 5:
      return feet + "'-" + inches + "'";
    case 6:
      // Two whole numbers with no slash are refused here, although `units_parse_fraction` reads "3
      // 5" as 5.
      return std::to_string(pick(100)) + " " + std::to_string(pick(100)) + (pick(2) ? "\"" : "");
    case 7:
      // The fraction has a zero denominator.
      return feet + "'-" + std::to_string(pick(10)) + " " + std::to_string(pick(10)) + "/0";
    default: {
      static const char* const tails[] = {"x", "'x", "#", "\"3", "'-'"};
      // Either a doubled dash before the inches, or a single dash followed by a tail that cannot
      // end a length.
      return feet + "'" + (pick(2) ? "--" + inches : std::string("-") + inches + tails[pick(5)]);
    }
  }
}

}  // namespace

// Texts made by the grammar of one feet-and-inch length are read as the
// exact fraction they spell; texts with a part too many or too few are
// refused, not read as some length near them.
TEST_F(Units, FeetAndInchTextsAreReadAsOneLengthOrRefused) {
  length_unit = 5;
  // The fixed seed makes every run produce the same 3000 good and 3000 bad texts.
  std::mt19937 rng(94);
  for (int k = 0; k < 3000; ++k) {
    const FeetInchText good = random_length(rng);
    const std::optional<double> v = units_read_length(good.text);
    ASSERT_TRUE(v) << "\"" << good.text << "\"";
    // The tolerance is relative for large lengths and absolute, at 1e-12 m, below one metre.
    EXPECT_NEAR(*v, good.metres, 1e-12 * std::max(1.0, std::fabs(good.metres))) << "\"" << good.text << "\"";
    const std::string bad = random_bad_length(rng);
    // The message after `<<` is built only when the expectation fails, that is when the reader
    // returned a value, so the optional holds one there.
    EXPECT_FALSE(units_read_length(bad)) << "\"" << bad << "\" read as " << *units_read_length(bad);
  }
  // Hand-picked edge cases: lone marks, a dangling dash and doubled signs or marks.
  for (const char* text :
       {"--3", "3\"\"", "3'-", "3' -", "-", "'", "\"", "-'", "''", "3'\"", "- -3", "3'--4"})
    EXPECT_FALSE(units_read_length(text)) << "\"" << text << "\"";
}

// A typed "-0", in any unit and any reader, is stored as 0 and shown so.
TEST_F(Units, MinusZeroIsReadAndShownAsZero) {
  struct Case {
    int unit;  // the unit of the reader's quantity
    std::optional<double> (*read)(std::string_view);
    const char* text;
  };
  const Case cases[] = {
      {0, units_read_length, "-0"},   {0, units_read_length, "-0,000m"}, {1, units_read_length, "-0cm"},
      {2, units_read_length, "-0.0"}, {3, units_read_length, "-0\""},    {4, units_read_length, "-0e5'"},
      {5, units_read_length, "-0"},   {5, units_read_length, "-0'-0\""}, {5, units_read_length, "-0/4"},
      {0, units_read_size, "-0mm"},   {3, units_read_size, "-0.00pi"},   {1, units_read_angle, "-0"},
      {2, units_read_angle, "-0g"},   {0, units_read_paper, "-0cm"},     {1, units_read_paper, "-0\""},
      {0, units_read_number, "-0"},   {0, units_read_number, "-0.0000"}, {0, units_read_decimal, "-.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" unit " + std::to_string(c.unit));
    // All four globals get the same code, so whichever one the reader uses takes `c.unit`; for
    // example, size code 3 is pica.
    length_unit = size_unit = angle_unit = paper_unit = c.unit;
    const std::optional<double> v = c.read(c.text);
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, 0.0);
    // `0.0 == -0.0` is true, so `EXPECT_EQ` alone cannot see the sign; `signbit` can.
    EXPECT_FALSE(std::signbit(*v));
  }
  // A -0 stored before is shown as 0 as well.
  for (int unit = 0; unit <= 5; ++unit) {
    length_unit = unit;
    EXPECT_EQ(units_format_length(-0.0).find('-'), std::string::npos) << unit;
  }
  for (int unit = 0; unit <= 4; ++unit) {
    size_unit = unit;
    EXPECT_EQ(units_format_size(-0.0).find('-'), std::string::npos) << unit;
  }
  for (int unit = 0; unit <= 2; ++unit) {
    angle_unit = unit;
    EXPECT_EQ(units_format_angle(-0.0).find('-'), std::string::npos) << unit;
  }
  paper_unit = 0;
  EXPECT_EQ(units_format_paper(-0.0), "0.00cm");
  EXPECT_EQ(units_format_number(-0.0), "0.0000");
  EXPECT_EQ(units_fixed(-0.0, 2), "0.00");
}
