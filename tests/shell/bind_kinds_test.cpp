// Store kinds: naming a kind text, and the value entries' text to value and back.

#include "shell/bind_kinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/presets.h"
#include "model/settings.h"
#include "model/settings_edit.h"
#include "model/units.h"
#include "support/model_fixture.h"

namespace {

// Each text is parsed by bind_kind_parse and checked for both its kind and its number. Radios take
// "r" and exactly one digit, so "r9" is radio 9 but "r10" is unknown. Items take "z" and digits
// only, so "z123" is item 123, while "z1a", "z-1" and the eleven-digit "z12345678901" are unknown.
// Matching is case-sensitive and whole-text, so "Checkbutton" and "entry " fail.
TEST(BindKinds, NamesEveryKindAndNothingElse) {
  struct Case {
    const char* text;
    BindKind kind;
    // The radio or item index the text carries; zero for every other kind and for unknown texts.
    int number;
  };
  const Case cases[] = {
      {"checkbutton", BindKind::CHECK, 0},
      {"togglebutton", BindKind::TOGGLE, 0},
      {"spinbutton_long", BindKind::SPIN_LONG, 0},
      {"spinbutton_double", BindKind::SPIN_DOUBLE, 0},
      {"slider", BindKind::SLIDER, 0},
      {"combo", BindKind::COMBO, 0},
      {"entry_changed", BindKind::ENTRY_CHANGED, 0},
      {"entry", BindKind::ENTRY, 0},
      {"ventry", BindKind::VENTRY, 0},
      {"mentry", BindKind::MENTRY, 0},
      {"wentry", BindKind::WENTRY, 0},
      {"pentry", BindKind::PENTRY, 0},
      {"fentry", BindKind::FENTRY, 0},
      {"r0", BindKind::RADIO, 0},
      {"r9", BindKind::RADIO, 9},
      {"z0", BindKind::ITEM, 0},
      {"z15", BindKind::ITEM, 15},
      {"z123", BindKind::ITEM, 123},
      // Not kinds: compared whole, digits only, one digit for radios.
      {"r10", BindKind::UNKNOWN, 0},
      {"r", BindKind::UNKNOWN, 0},
      {"rx", BindKind::UNKNOWN, 0},
      {"z", BindKind::UNKNOWN, 0},
      {"z1a", BindKind::UNKNOWN, 0},
      {"z-1", BindKind::UNKNOWN, 0},
      {"z12345678901", BindKind::UNKNOWN, 0},
      {"Checkbutton", BindKind::UNKNOWN, 0},
      {"entry ", BindKind::UNKNOWN, 0},
      {"", BindKind::UNKNOWN, 0},
  };
  // The text is quoted in the failure message so that a trailing space, as in "entry ", shows up.
  for (const Case& c : cases) {
    BindKindInfo k = bind_kind_parse(c.text);
    EXPECT_EQ(k.kind, c.kind) << '"' << c.text << '"';
    EXPECT_EQ(k.number, c.number) << '"' << c.text << '"';
  }
  // A null pointer is accepted and parses as UNKNOWN, like the empty text.
  EXPECT_EQ(bind_kind_parse(nullptr).kind, BindKind::UNKNOWN);
  EXPECT_TRUE(bind_kind_is_value_entry(BindKind::PENTRY));
  EXPECT_FALSE(bind_kind_is_value_entry(BindKind::ENTRY));
}

// Value-entry tests run on the ModelTest fixture because the cases assign the global unit settings
// and read model variables such as print_settings and text_size.
class BindValueEntry : public ModelTest {};

TEST_F(BindValueEntry, TypedTextIsReadInTheUnitAndShownAgain) {
  struct Case {
    BindKind kind;
    // One number is written into all four unit globals, so it picks the unit for whichever kind
    // the case tests.
    int unit;  // the unit setting of the kind
    const char* typed;
    double stored;
    const char* shown;
  };
  // Typed text is read in the current unit and stored in a fixed one. VENTRY with unit 1 reads
  // "250" as centimetres and stores 2.5 metres, shown as "250.000cm". MENTRY with unit 1 turns
  // "0,5" into 5.0 millimetres. WENTRY with unit 1 turns "90" degrees into UNITS_PI / 2. A decimal
  // comma reads like a point. FENTRY decimals grow as the value shrinks: 1.5 shows as "1.50", 0.25
  // as "0.250" and 0.05 as "0.0500".
  const Case cases[] = {
      {BindKind::FENTRY, 0, "1,5", 1.5, "1.50"},
      {BindKind::FENTRY, 0, "0.25", 0.25, "0.250"},
      {BindKind::FENTRY, 0, "0.05", 0.05, "0.0500"},
      {BindKind::VENTRY, 1, "250", 2.5, "250.000cm"},
      {BindKind::VENTRY, 0, "1,25", 1.25, "1.2500m"},
      {BindKind::VENTRY, 2, "12", 0.012, "12.00mm"},
      {BindKind::MENTRY, 0, "3.5", 3.5, "3.50mm"},
      {BindKind::MENTRY, 1, "0,5", 5.0, "0.50cm"},
      {BindKind::WENTRY, 1, "90", UNITS_PI / 2, "90.000"},
      {BindKind::WENTRY, 0, "1", 1.0, "1.000r"},
      {BindKind::PENTRY, 0, "21", 21.0, "21.00cm"},
      // Text without a number reads as 0 (the store refuses it, below).
      {BindKind::VENTRY, 1, "abc", 0.0, "0.000cm"},
      {BindKind::FENTRY, 0, "", 0.0, "0.0000"},
  };
  for (const Case& c : cases) {
    // Only the unit global that belongs to c.kind matters; setting all four keeps each case
    // independent of the one before.
    length_unit = size_unit = angle_unit = paper_unit = c.unit;
    double v = bind_value_parse(c.kind, c.typed);
    // A tolerance of 1e-12 absorbs floating-point error from unit conversion, such as 12 mm
    // becoming 0.012.
    EXPECT_NEAR(v, c.stored, 1e-12) << c.typed;
    EXPECT_EQ(bind_value_format(c.kind, v), c.shown) << c.typed;
  }
}

// Only the first forty characters are read. Forty zeros followed by "7" read as 0 because the 7 is
// cut off. Thirty-nine spaces and "7" make exactly forty characters and read as 7.
TEST_F(BindValueEntry, OnlyTheFirstFortyCharactersCount) {
  std::string typed(40, '0');
  EXPECT_EQ(bind_value_parse(BindKind::FENTRY, typed + "7"), 0.0);
  EXPECT_EQ(bind_value_parse(BindKind::FENTRY, std::string(39, ' ') + "7"), 7.0);
}

TEST_F(BindValueEntry, ShownValuesReadBackInEveryUnit) {
  struct Range {
    BindKind kind;
    // Points at the global that selects this kind's unit; the loop tries every value from 0 to
    // units - 1.
    int32_t* unit;
    int units;
    double value;
    // This tolerance is how far the shown decimals may round the value, e.g. 2e-3 m for feet and
    // inches rounded to 1/16 inch.
    double tolerance;  // what the shown decimals keep
  };
  const Range ranges[] = {
      {BindKind::VENTRY, &length_unit, 6, 2.4384, 2e-3},  // feet and inches round to 1/16"
      {BindKind::MENTRY, &size_unit, 5, 3.5, 0.2},        // two decimals of picas and inches
      {BindKind::WENTRY, &angle_unit, 3, 0.7, 1e-3},     {BindKind::PENTRY, &paper_unit, 2, 29.7, 2e-2},
      {BindKind::FENTRY, &paper_unit, 1, 1.234, 5e-3},
  };
  for (const Range& r : ranges) {
    for (int u = 0; u < r.units; ++u) {
      *r.unit = u;
      // Round trip: the shown text must parse back within the tolerance. Formatting that parsed
      // value again must give the same text, so rounding happens once and does not drift over
      // repeated edits.
      std::string shown = bind_value_format(r.kind, r.value);
      ASSERT_FALSE(shown.empty());
      EXPECT_NEAR(bind_value_parse(r.kind, shown), r.value, r.tolerance) << shown << " unit " << u;
      EXPECT_EQ(bind_value_format(r.kind, bind_value_parse(r.kind, shown)), shown) << "unit " << u;
    }
  }
  EXPECT_EQ(bind_value_format(BindKind::ENTRY, 1.0), "");
  // Kinds that are not value entries parse any text as 0.0.
  EXPECT_EQ(bind_value_parse(BindKind::SLIDER, "5"), 0.0);
}

// What a person types into the fields the issue names, against the ranges
// the fields hold: a refused text leaves the variable and names the range in
// the entry's own unit.
TEST_F(BindValueEntry, TextOutsideTheFieldsRangeIsRefusedWithTheRange) {
  // var is the address of the bound variable whose own range applies. A null var falls back to the
  // range of the kind, as the WENTRY case shows.
  struct Case {
    BindKind kind;
    const void* var;
    int unit;  // of the kind
    const char* typed;
    bool stored;
    double value;         // when stored
    const char* message;  // when refused
  };
  // Scale messages say "above 0" because zero is refused while 10000000 is allowed; the millimetre
  // and centimetre messages give both ends inclusively.
  const char* const scale = "Enter a number above 0 and at most 10000000.";
  const char* const pen_mm = "Enter a number from 0.00mm to 10.00mm.";
  const char* const dash_mm = "Enter a number from 0.00mm to 100.00mm.";
  const char* const paper_cm = "Enter a number from 1.00cm to 10000.00cm.";
  // Example with pen width limited to 10.00mm: "10.004" shows as the limit, so it is accepted and
  // stored as exactly 10. With unit 2 the same range is given in inches, 0.00" to 0.39", and "1"
  // inch is refused. A unit suffix is accepted only when it matches the entry's unit, so "0.5cm"
  // is refused in millimetres.
  const Case cases[] = {
      {BindKind::FENTRY, &print_settings.scale, 0, "abc", false, 0, scale},
      {BindKind::FENTRY, &print_settings.scale, 0, "", false, 0, scale},
      {BindKind::FENTRY, &print_settings.scale, 0, "-", false, 0, scale},
      {BindKind::FENTRY, &print_settings.scale, 0, "1e999", false, 0, scale},
      {BindKind::FENTRY, &print_settings.scale, 0, "nan", false, 0, scale},
      {BindKind::FENTRY, &print_settings.scale, 0, "0", false, 0, scale},
      {BindKind::FENTRY, &print_settings.scale, 0, "250", true, 250, nullptr},
      {BindKind::FENTRY, &drawing_scale, 0, "-50", false, 0, scale},
      {BindKind::FENTRY, &drawing_scale, 0, "1e9", false, 0, scale},
      {BindKind::FENTRY, &drawing_scale, 0, " 1,5e2", true, 150, nullptr},
      {BindKind::FENTRY, &plot_settings.scale, 0, "0,0", false, 0, scale},
      {BindKind::MENTRY, &settings_pen_edit.width, 0, "-1", false, 0, pen_mm},
      {BindKind::MENTRY, &settings_pen_edit.width, 0, "1e9", false, 0, pen_mm},
      {BindKind::MENTRY, &settings_pen_edit.width, 0, "0", true, 0, nullptr},
      {BindKind::MENTRY, &settings_pen_edit.width, 0, "0.35mm", true, 0.35, nullptr},
      // What shows as the limit is the limit.
      {BindKind::MENTRY, &settings_pen_edit.width, 0, "10.004", true, 10, nullptr},
      {BindKind::MENTRY, &settings_pen_edit.width, 2, "1", false, 0, "Enter a number from 0.00\" to 0.39\"."},
      {BindKind::MENTRY, &settings_linetype_edit.line[0], 0, "-5", false, 0, dash_mm},
      {BindKind::MENTRY, &settings_linetype_edit.space[2], 0, "101", false, 0, dash_mm},
      {BindKind::MENTRY, &settings_linetype_edit.space[2], 0, "2.5", true, 2.5, nullptr},
      {BindKind::PENTRY, &print_settings.paper_width, 0, "-10", false, 0, paper_cm},
      {BindKind::PENTRY, &plot_settings.paper_height, 0, "0", false, 0, paper_cm},
      {BindKind::PENTRY, &print_settings.margin_left, 0, "-0.5", false, 0,
       "Enter a number from 0.00cm to 100.00cm."},
      {BindKind::MENTRY, &text_size, 0, "0", false, 0, "Enter a number above 0.00mm and at most 1000.00mm."},
      {BindKind::MENTRY, &text_size, 0, "-2", false, 0, "Enter a number above 0.00mm and at most 1000.00mm."},
      {BindKind::VENTRY, &pattern_preset.spacing1, 2, "0", false, 0,
       "Enter a number from 1.00mm to 1000000.00mm."},
      // A variable without a range of its own takes its kind's.
      {BindKind::WENTRY, nullptr, 1, "400", false, 0, "Enter a number from -360.000 to 360.000."},
      // Only a text that is all one number: no leading digits of "12abc",
      // no thousands points or commas read as the decimal point.
      {BindKind::FENTRY, &drawing_scale, 0, "12abc", false, 0, scale},
      {BindKind::FENTRY, &drawing_scale, 0, "1.500,5", false, 0, scale},
      {BindKind::FENTRY, &drawing_scale, 0, "1,500.5", false, 0, scale},
      {BindKind::FENTRY, &drawing_scale, 0, "100 1", false, 0, scale},
      {BindKind::FENTRY, &drawing_scale, 0, " 1500,5 ", true, 1500.5, nullptr},
      {BindKind::MENTRY, &settings_pen_edit.width, 0, "0.35abc", false, 0, pen_mm},
      {BindKind::MENTRY, &settings_pen_edit.width, 0, "0,5 mm", true, 0.5, nullptr},
      {BindKind::MENTRY, &settings_pen_edit.width, 0, "0.5cm", false, 0, pen_mm},
      {BindKind::PENTRY, &print_settings.paper_width, 0, "21x", false, 0, paper_cm},
      {BindKind::PENTRY, &print_settings.paper_width, 0, "29,7cm", true, 29.7, nullptr},
      {BindKind::VENTRY, &pattern_preset.spacing1, 0, "2.5000m", true, 2.5, nullptr},
      {BindKind::VENTRY, &pattern_preset.spacing1, 0, "2.5m5", false, 0,
       "Enter a number from 0.0010m to 1000.0000m."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    length_unit = size_unit = angle_unit = paper_unit = c.unit;
    // The current value 7.0 is passed so that typed text can be compared with what the entry
    // shows. The result carries whether to store, the value to store, and the refusal message.
    const BindValueStore s = bind_value_check(c.kind, c.var, 7.0, c.typed);
    EXPECT_EQ(s.store, c.stored);
    if (c.stored) {
      EXPECT_NEAR(s.value, c.value, 1e-12);
      EXPECT_EQ(s.refused, "");
    } else {
      // For refused text only the message is checked; the returned value is not meaningful then.
      EXPECT_EQ(s.refused, c.message);
    }
  }
}

TEST_F(BindValueEntry, TheShownValueLeftAsItIsStoresNothingEvenOutOfRange) {
  // A value that came from elsewhere stays until the person types another:
  // leaving its entry neither rounds it to the shown decimals nor refuses it.
  for (double v : {0.123456, -4.0}) {
    // The typed text is exactly the formatted current value, so the check stores nothing and
    // refuses nothing. That holds for -4.0, which is outside the pen range, and for 0.123456,
    // whose shown form has fewer decimals.
    const BindValueStore s = bind_value_check(BindKind::MENTRY, &settings_pen_edit.width, v,
                                              bind_value_format(BindKind::MENTRY, v));
    EXPECT_FALSE(s.store);
    EXPECT_EQ(s.refused, "");
  }
}

// A spin button refuses only text that holds no number; the range it names
// is the button's own, with the decimals its limits need.
TEST_F(BindValueEntry, ASpinButtonRefusesTextWithoutANumber) {
  struct Case {
    const char* typed;
    double lo, hi;
    // An empty message means the text is one number; the spin button's limits are not enforced
    // here.
    const char* message;  // empty: the toolkit reads it
  };
  // Only text that is not a single finite number is refused, so "-1e9" with limits 0 to 3 gets no
  // message. Limits are printed with only the decimals they need: 2 and 12 show none, while
  // 0.00001 needs five.
  const Case cases[] = {
      {"abc", 2, 12, "Enter a number from 2 to 12."},
      {"", 0, 7, "Enter a number from 0 to 7."},
      {"  ", 1, 60, "Enter a number from 1 to 60."},
      {"-", 1, 180, "Enter a number from 1 to 180."},
      {"1e999", 1, 120, "Enter a number from 1 to 120."},
      {"nan", 0, 3, "Enter a number from 0 to 3."},
      {".", 0, 3, "Enter a number from 0 to 3."},
      {"x5", 0.00001f, 0.01f, "Enter a number from 0.00001 to 0.01."},
      {"12abc", 0, 100, "Enter a number from 0 to 100."},
      {"1.500,5", 0, 3000, "Enter a number from 0 to 3000."},
      {"5 5", 0, 10, "Enter a number from 0 to 10."},
      {"5", 0, 3, ""},
      {"-1e9", 0, 3, ""},
      {" +2,5", 0, 3, ""},
      {".5", 0, 3, ""},
  };
  for (const Case& c : cases) {
    // The text is quoted in the trace so that blank texts such as "  " stay visible.
    SCOPED_TRACE(std::string("\"") + c.typed + "\"");
    EXPECT_EQ(bind_spin_refusal(c.typed, c.lo, c.hi), c.message);
  }
  // What a spin button takes is read here, a decimal comma included.
  EXPECT_EQ(bind_spin_read(" +2,5"), 2.5);
  // bind_spin_read gives a value that tests false when the text is not one whole number, as for
  // "12abc".
  EXPECT_EQ(bind_spin_read("0.0025"), 0.0025);
  EXPECT_FALSE(bind_spin_read("12abc"));
}

// Size variables are recognised by address. The five listed globals are known; drawing_scale and a
// null pointer are not.
TEST_F(BindValueEntry, TheSizeVariablesAreKnown) {
  for (const void* v : {static_cast<const void*>(&text_size), static_cast<const void*>(&opening_width),
                        static_cast<const void*>(&window_width), static_cast<const void*>(&door_width),
                        static_cast<const void*>(&profile_size)})
    EXPECT_TRUE(bind_is_size_variable(v));
  EXPECT_FALSE(bind_is_size_variable(&drawing_scale));
  EXPECT_FALSE(bind_is_size_variable(nullptr));
}

}  // namespace
