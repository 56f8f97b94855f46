#pragma once

// The values a number setting or creation parameter may hold. One range per
// kind of quantity, used where a value comes in: the dialogs refuse a typed
// value outside it, the file readers bring a stored one back into it, and
// the writers check against the same limits before they write.
//
// Ranges are wide: they refuse what cannot be meant (a scale of 0, a
// negative pen, a dash of a kilometre), not what is merely unusual. Where a
// value stands in the site rather than in one building (a base at the
// site's altitude, a texture laid in projected coordinates), the range is
// that of the drawing's places.

#include <string>
#include <vector>

struct ValueRange {
  double lo = 0.0;
  double hi = 0.0;
  // lo itself is refused: the value must lie above it ("above 0").
  bool above = false;
  // What a stored value that is no number, or on the wrong side of an
  // "above" limit, becomes when it is brought into range.
  double fallback = 0.0;

  // A finite value inside the range.
  bool holds(double v) const;
  // The value itself when the range holds it, else the nearest limit, or
  // the fallback for what has no nearest value inside (no number, or at or
  // below an "above" limit).
  double clamp(double v) const;
};

// Scale denominators N of 1:N (drawing, print and plot scale).
extern const ValueRange RANGE_SCALE;
// Paper width and height, centimetres.
extern const ValueRange RANGE_PAPER;
// Print margins, centimetres.
extern const ValueRange RANGE_MARGIN;
// Pen widths, paper millimetres; 0 is the thinnest line a device draws.
extern const ValueRange RANGE_PEN_WIDTH;
// Dash and gap lengths of line types, paper millimetres.
extern const ValueRange RANGE_DASH;
// A line type's period: its three dashes and gaps together.
extern const ValueRange RANGE_DASH_PERIOD;
// Places of the drawing, metres: projected coordinates (eastings with a
// zone in front, northings with a false northing) and whatever lies
// between them, up to 1e9 m either way of 0. Offsets typed to move a point
// take the same range.
extern const ValueRange RANGE_COORDINATE;
// Colour components.
extern const ValueRange RANGE_COLOUR;
// Centimetres per plotter unit.
extern const ValueRange RANGE_PLOT_RESOLUTION;
// Centimetres that 300 screen pixels measure.
extern const ValueRange RANGE_SCREEN_ASPECT;

// Creation parameters, metres unless said otherwise.
// Thicknesses and widths of building parts.
extern const ValueRange RANGE_PART_SIZE;
// Heights of building elements (walls, rooms, openings).
extern const ValueRange RANGE_PART_HEIGHT;
// Bases of building elements: levels at the site's altitude.
extern const ValueRange RANGE_LEVEL;
// Sizes that may be 0 (left out): opening stops, a light's fade distance.
extern const ValueRange RANGE_DEPTH;
// Hatch spacings.
extern const ValueRange RANGE_HATCH_SPACING;
// The size of a texture's picture on the surfaces.
extern const ValueRange RANGE_TEXTURE_SIZE;
// Where a texture's picture starts: a place of the drawing.
extern const ValueRange RANGE_TEXTURE_OFFSET;
// Angles, radians.
extern const ValueRange RANGE_ANGLE;
// Heights on paper, millimetres (text and figure sizes).
extern const ValueRange RANGE_PAPER_HEIGHT;
// Factors of a text's or a figure's height.
extern const ValueRange RANGE_WIDTH_FACTOR;
extern const ValueRange RANGE_SPACING_FACTOR;
extern const ValueRange RANGE_LINE_SPACING;
extern const ValueRange RANGE_CHAIN_SPACE;
extern const ValueRange RANGE_HELP_LINE;
// The factor a room's area is counted with.
extern const ValueRange RANGE_AREA_FACTOR;

// Values typed at the tools' prompts, metres unless said otherwise.
// A length where nothing narrower is known: ±100 km.
extern const ValueRange RANGE_LENGTH;
// A length that must be above 0 (radii, a fitted text's width).
extern const ValueRange RANGE_POSITIVE_LENGTH;
// An angle typed at a prompt: a direction, or the whole turn of a polar
// series (a spiral stair of several turns), up to ten turns either way.
extern const ValueRange RANGE_TURNS;
// A plain number where nothing narrower is known (factors).
extern const ValueRange RANGE_NUMBER;
// A whole number where nothing narrower is known.
extern const ValueRange RANGE_WHOLE;
// The steps of a stairway; with 0 it is its plan symbol alone.
extern const ValueRange RANGE_STAIR_STEPS;
// How far a tread reaches back over the step below.
extern const ValueRange RANGE_NOSING;
// The mullions, or the transoms, of a window frame.
extern const ValueRange RANGE_FRAME_BARS;

// A limit as a plain number, with as many decimals (up to six) as it needs.
std::string value_range_plain(double v);
// The translated message that refuses a typed value, with the range's
// limits as the entry shows them: "Enter a number from 0 to 500.", or for
// an "above" range "Enter a number above 0 and at most 1000.".
std::string value_range_refusal(const ValueRange& range, const std::string& lo, const std::string& hi);

// The range of a global number variable a dialog binds (a setting, a
// current creation parameter, a working copy); null for any other address.
const ValueRange* value_range_of(const void* var);
// Whether 0 in var means "none" rather than a size outside its range: the
// second hatching of a pattern, the tiles of a material without a texture.
// Stored presets hold it so, the shipped ones included.
bool value_zero_means_none(const void* var);

// What a reader did to values it could not take as they were.
enum class RangeFix {
  CLAMPED,     // brought into its range
  RESET,       // with the values it belongs with, set back to the defaults
  RECOMPUTED,  // worked out again from the values it follows from
};

// The notes of one reading: which values were fixed and how, each named
// once, in the order met.
class RangeNotes {
 public:
  // label: the value's name as shown (already translated).
  void add(RangeFix fix, const std::string& label);
  // Drops a note of label (a value fixed again by a later rule).
  void drop(const std::string& label);
  bool empty() const { return notes_.empty(); }
  // One translated line per kind of fix, its values joined by ", ":
  // "Base, Height: brought into range."
  std::string text() const;

 private:
  struct Note {
    RangeFix fix;
    std::string label;
  };
  std::vector<Note> notes_;
};
