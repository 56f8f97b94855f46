// Texts, dimensions, block definitions and inserts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dxf_test_util.h"
#include "exchange/dxf_common.h"
#include "model/presets.h"
#include "model/settings.h"

namespace {

using DxfTexts = ModelTest;

constexpr double PI = 3.141592653589793;

const TextElem* one_text(const DxfImport& r) {
  auto t = dxf_of<TextElem>(r);
  return t.size() == 1 ? t[0] : nullptr;
}

TEST_F(DxfTexts, TextPlacement) {
  struct Case {
    const char* groups;
    double x, y, angle, fit;
    uint8_t alignment;
  } cases[] = {
      {"10 1|20 2|40 2", 1, 2, 0, 0, TEXT_LEFT},
      {"10 0|20 0|11 10|21 5|40 2|72 1|73 2", 10, 4, 0, 0, TEXT_CENTRED},
      {"10 0|20 0|11 10|21 5|40 2|72 2|73 1", 10, 5.5, 0, 0, TEXT_RIGHT},
      {"10 0|20 0|11 10|21 5|40 2|72 2|73 3", 10, 3, 0, 0, TEXT_RIGHT},
      {"10 0|20 0|11 0|21 0|40 2|72 4|50 90", 1, 0, PI / 2, 0, TEXT_CENTRED},
      {"10 0|20 0|11 3|21 4|40 2|72 5", 0, 0, std::atan2(4, 3), 5, TEXT_JUSTIFIED},
      {"10 1|20 1|11 1|21 3|40 2|72 3", 1, 1, PI / 2, 0, TEXT_LEFT},
      {"10 7|20 8|40 2|72 1", 7, 8, 0, 0, TEXT_CENTRED},  // no alignment point: the insertion point
  };
  for (const Case& c : cases) {
    DxfImport r = dxf_read_text(dxf_entities(std::string("0 TEXT|1 AB|") + c.groups));
    const TextElem* t = one_text(r);
    ASSERT_NE(t, nullptr) << c.groups;
    EXPECT_NEAR(t->pos.x, c.x, 1e-12) << c.groups;
    EXPECT_NEAR(t->pos.y, c.y, 1e-12) << c.groups;
    EXPECT_NEAR(t->angle, c.angle, 1e-12) << c.groups;
    EXPECT_NEAR(t->fit_length, c.fit, 1e-12) << c.groups;
    EXPECT_EQ(t->alignment, c.alignment) << c.groups;
    EXPECT_EQ(t->text, "AB");
    EXPECT_EQ(t->font.view(), "Simpel");
    EXPECT_EQ(t->spacing, 0.1);
    EXPECT_EQ(t->line_spacing, 1.3);
    EXPECT_EQ(t->width_factor, 1.0);
  }
}

TEST_F(DxfTexts, TextHeightOnPaperAndWidth) {
  DxfImportOptions o;
  o.drawing_scale = 100;
  DxfImport r =
      dxf_read_text(dxf_entities("0 TEXT|1 AB|10 0|20 0|40 2.5|41 0.8|0 TEXT|1 |10 0|20 0|40 1"), o);
  ASSERT_NE(one_text(r), nullptr);
  EXPECT_DOUBLE_EQ(one_text(r)->height, 25.0);
  EXPECT_EQ(one_text(r)->width_factor, 0.8);
  EXPECT_EQ(r.log, "Empty Text Entity\n");
  EXPECT_EQ(r.stats.text, 1);
  o.drawing_scale = 50;
  r = dxf_read_text(dxf_entities("0 TEXT|1 AB|10 0|20 0|40 2.5"), o);
  EXPECT_DOUBLE_EQ(one_text(r)->height, 50.0);
}

// A text's letters are as wide as its height times its width factor: a
// text whose letters would be wider than the range a drawing keeps is left
// out and said, as one too high is.
TEST_F(DxfTexts, TextsWiderThanTheRangeAreLeftOut) {
  struct Case {
    const char* size;
    bool kept;
  } cases[] = {
      {"40 1|41 1e300", false}, {"40 1e100|41 1e300", false}, {"40 1e-3|41 1e102", true},
      {"40 1|41 1e100", true},  {"40 2|41 1e100", false},     {"40 1e100|41 1", true},
  };
  // At 1:1000 a text's height in metres is its height on paper in millimetres.
  DxfImportOptions o;
  o.drawing_scale = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    DxfImport r = dxf_read_text(dxf_entities(std::string("0 TEXT|1 AB|10 0|20 0|") + c.size), o);
    EXPECT_EQ(dxf_of<TextElem>(r).size(), c.kept ? 1u : 0u);
    EXPECT_EQ(dxf_left_out_text(r), c.kept ? "" : "1 TEXT beyond the numbers' range not imported");
  }
}

TEST_F(DxfTexts, MtextPlacement) {
  struct Case {
    const char* groups;
    double x, y, angle;
    uint8_t alignment;
  } cases[] = {
      {"71 1|11 1|21 0", 0, -1, 0, TEXT_LEFT},
      {"71 9|11 1|21 0", 0, 0.25, 0, TEXT_RIGHT},
      {"71 5", 0, -0.5, 0, TEXT_CENTRED},
      {"71 1|11 0|21 1", 1, 0, PI / 2, TEXT_LEFT},
      {"71 7|11 -1|21 0|50 30", 0, -0.25, PI, TEXT_LEFT},
      {"71 1|50 90", 1, 0, PI / 2, TEXT_LEFT},  // no direction vector: the rotation
      {"71 1|11 0|21 0|50 -90", -1, 0, 3 * PI / 2, TEXT_LEFT},
  };
  for (const Case& c : cases) {
    DxfImport r =
        dxf_read_text(dxf_entities(std::string("0 MTEXT|10 0|20 0|40 1|41 12|1 A\\PB|") + c.groups));
    const TextElem* t = one_text(r);
    ASSERT_NE(t, nullptr) << c.groups;
    EXPECT_NEAR(t->pos.x, c.x, 1e-12) << c.groups;
    EXPECT_NEAR(t->pos.y, c.y, 1e-12) << c.groups;
    EXPECT_NEAR(t->angle, c.angle, 1e-12) << c.groups;
    EXPECT_EQ(t->alignment, c.alignment) << c.groups;
    EXPECT_EQ(t->text, "A\nB");
    EXPECT_EQ(t->fit_length, 12.0);
    EXPECT_EQ(r.stats.mtext, 1);
  }
}

// An MTEXT in another plane than the plan's: its point and direction are
// world ones, its up the extrusion across its direction, a rotation turns
// the plane's own x axis; the plan shows it from above (points, angles,
// heights and widths from ezdxf's MText.ucs, the mirrored one by hand). In
// an upright plane it is left out and counted.
TEST_F(DxfTexts, MtextInTiltedPlanes) {
  struct Case {
    const char* groups;
    double x, y, angle, height, width_factor;
    uint8_t alignment;
  } cases[] = {
      // Top left, 2 high: the point 2 below it along its up.
      {"10 1000|20 -2000|30 5|40 2|71 1|50 30|210 0|220 0.6|230 0.8", 999.0, -1998.6143593539448,
       3.5742821310317447, 1.7088007490635064, 1.1165013848919996, TEXT_LEFT},
      // Bottom right, 1 high: a quarter above it; the direction as given.
      {"10 -300|20 70000|30 -4|40 1|71 9|11 0.1982619635317614|21 0.914162017268564|31 0.3535533905932738|"
       "210 0.3|220 -0.4|230 0.8660254037844386",
       -300.23327722159166, 70000.01640846996, 1.3572254877380499, 0.9354143466934852, 1.0, TEXT_RIGHT},
      // Seen from below: its up is world -y. It still reads forwards, from
      // the image of its box's bottom left, 0.25 to 1.25 below its point.
      {"10 5|20 6|30 0|40 1|71 7|11 1|21 0|31 0|210 0|220 0|230 -1", 5, 4.75, 0, 1, 1, TEXT_LEFT},
  };
  DxfImportOptions o;
  o.drawing_scale = 1000;  // a text's height on paper in millimetres is its height in metres
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    DxfImport r = dxf_read_text(dxf_entities(std::string("0 MTEXT|1 A|") + c.groups), o);
    const TextElem* t = one_text(r);
    ASSERT_NE(t, nullptr);
    const double tol = 1e-12 * std::max({1.0, std::fabs(c.x), std::fabs(c.y)});
    EXPECT_NEAR(t->pos.x, c.x, tol);
    EXPECT_NEAR(t->pos.y, c.y, tol);
    EXPECT_NEAR(t->angle, c.angle, 1e-12);
    EXPECT_NEAR(t->height, c.height, 1e-12 * c.height);
    EXPECT_NEAR(t->width_factor, c.width_factor, 1e-12);
    EXPECT_EQ(t->alignment, c.alignment);
    EXPECT_EQ(dxf_left_out_text(r), "");
  }
  for (const char* upright :
       {"210 1|220 0|230 0", "210 0.6|220 -0.8|230 0", "11 0|21 0|31 1|210 0|220 1|230 0"}) {
    DxfImport r = dxf_read_text(dxf_entities(std::string("0 MTEXT|1 A|10 5|20 6|30 7|40 1|") + upright), o);
    EXPECT_EQ(r.elements.size(), 0u) << upright;
    EXPECT_EQ(dxf_left_out_text(r), "1 MTEXT in an upright plane not imported") << upright;
  }
}

TEST_F(DxfTexts, Dimensions) {
  dim_preset.figure_size = 3.5;
  dim_preset.font = "Simpel";
  dim_preset.end_mark = DIM_MARK_ARROW;
  struct Case {
    const char* groups;
    uint8_t kind;
    std::vector<std::pair<double, double>> line_points, measured;
  } cases[] = {
      {"70 32|10 0|20 2|13 0|23 0|14 4|24 1|50 0", DIM_CHAIN, {{0, 2}, {4, 2}}, {{0, 0}, {4, 1}}},
      {"70 1|10 0|20 2|13 0|23 0|14 4|24 0", DIM_CHAIN, {{0, 2}, {4, 2}}, {{0, 0}, {4, 0}}},
      {"70 160|10 0|20 2|13 4|23 1|14 0|24 0|50 0", DIM_CHAIN, {{0, 2}, {4, 2}}, {{0, 0}, {4, 1}}},
      {"70 2|13 -1|23 0|14 1|24 0|15 0|25 -1|10 0|20 1|16 1|26 1",
       DIM_ANGLE,
       {{0, 0}, {std::sqrt(2.0), 0}, {0, std::sqrt(2.0)}},
       {{0, 0}, {0, 0}, {0, 0}}},
      {"70 5|15 0|25 0|10 2|20 0|13 0|23 5|14 5|24 0",
       DIM_ANGLE,
       {{0, 0}, {2, 0}, {0, 2}},
       {{0, 0}, {0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    DxfImport r = dxf_read_text(dxf_entities(std::string("0 DIMENSION|") + c.groups));
    auto d = dxf_of<DimElem>(r);
    ASSERT_EQ(d.size(), 1u) << c.groups;
    EXPECT_EQ(d[0]->dim_kind, c.kind) << c.groups;
    ASSERT_EQ(d[0]->points.size(), c.line_points.size()) << c.groups;
    for (std::size_t i = 0; i < c.line_points.size(); ++i) {
      EXPECT_NEAR(d[0]->points[i].line_point.x, c.line_points[i].first, 1e-9) << c.groups << " " << i;
      EXPECT_NEAR(d[0]->points[i].line_point.y, c.line_points[i].second, 1e-9) << c.groups << " " << i;
      EXPECT_NEAR(d[0]->points[i].measured.x, c.measured[i].first, 1e-9) << c.groups << " " << i;
      EXPECT_NEAR(d[0]->points[i].measured.y, c.measured[i].second, 1e-9) << c.groups << " " << i;
    }
    EXPECT_EQ(d[0]->figure_size, 3.5);
    EXPECT_EQ(d[0]->end_mark, DIM_MARK_ARROW);
    EXPECT_EQ(r.stats.dimension, 1);
  }
  for (const char* none : {"70 0|10 0|20 2|13 1|23 0|14 1|24 5|50 0", "70 4|10 0|20 0|15 0|25 0"}) {
    DxfImport r = dxf_read_text(dxf_entities(std::string("0 DIMENSION|") + none));
    EXPECT_TRUE(r.elements.empty()) << none;
    EXPECT_EQ(r.stats.dimension, 0) << none;
  }
}

// A dimension's text is the figure the user set: "<>" or nothing is the
// measured value, and so is the measured value as any of the program's
// formats shows it; a figure as the program writes it in its display format
// (a raised "5" after "88" is 88.5 cm; "5'-3 1/2"" 63.5 inches) is read
// so; a plain number otherwise in the file's unit; its style name (group
// 3) is no part of it. A text the program cannot show keeps the measured
// value and is said to be left out. Values worked by hand; each chain
// measures 1.5 m (in metres), the radius 2, the angle 90 degrees.
TEST_F(DxfTexts, DimensionTextsAreTheFiguresSet) {
  const std::string chain = "0 DIMENSION|70 32|10 0|20 2|13 0|23 0|14 1.5|24 0|50 0|3 STANDARD";
  const std::string radius = "0 DIMENSION|70 36|10 0|20 0|15 2|25 0|11 3|21 0";
  const std::string angle = "0 DIMENSION|70 37|15 0|25 0|10 2|20 0|13 0|23 5|14 5|24 0";
  struct Case {
    std::string groups;
    int format, accuracy;
    int unit;         // DXF_UNIT_*
    double override;  // the value read, 0 the measured one
    const char* left_out;
  } cases[] = {
      {chain + "|1 2.00", 0, 2, DXF_UNIT_M, 2.0, ""},
      {chain + "|1 <>", 0, 2, DXF_UNIT_M, 0.0, ""},
      {chain, 0, 2, DXF_UNIT_M, 0.0, ""},
      {chain + "|1 1.50", 0, 2, DXF_UNIT_M, 0.0, ""},
      // The measured value as another format shows it is no figure set.
      {chain + "|1 1500", 0, 2, DXF_UNIT_M, 0.0, ""},
      {chain + "|1 150", 0, 2, DXF_UNIT_M, 0.0, ""},
      {chain + "|1 1.5", 0, 2, DXF_UNIT_M, 0.0, ""},
      {chain + "|1 4'-11\"", 0, 2, DXF_UNIT_M, 0.0, ""},
      {chain + "|1 88{\\H0.7x;\\S5^ ;}", 0, 2, DXF_UNIT_M, 0.885, ""},
      {chain + "|1 1.99\\S5^;", 0, 1, DXF_UNIT_M, 1.995, ""},
      {chain + "|1 {\\fArial;2.35}", 0, 0, DXF_UNIT_M, 2.35, ""},
      {chain + "|1 150.5", 2, 1, DXF_UNIT_M, 1.505, ""},
      {chain + "|1 5'-3 1/2\"", 8, 0, DXF_UNIT_M, 63.5 * 0.0254, ""},
      {chain + "|1 5'-3 \\S1/2;\"", 8, 0, DXF_UNIT_M, 63.5 * 0.0254, ""},
      // Not a figure of the format: a number in the file's unit.
      {chain + "|1 1200", 0, 2, DXF_UNIT_MM, 1.2, ""},
      {chain + "|1 3.5", 0, 0, DXF_UNIT_CM, 0.035, ""},
      // A figure of centimetres is centimetres, whatever the file's unit.
      {chain + "|1 1.2", 2, 1, DXF_UNIT_M, 0.012, ""},
      {chain + "|1 <> m", 0, 2, DXF_UNIT_M, 0.0, "1 DIMENSION texts the program cannot show not imported"},
      {chain + "|1 about two", 0, 2, DXF_UNIT_M, 0.0,
       "1 DIMENSION texts the program cannot show not imported"},
      {radius + "|1 R 2.50", 0, 0, DXF_UNIT_M, 2.5, ""},
      {radius + "|1 R2.00", 0, 0, DXF_UNIT_M, 0.0, ""},
      {radius + "|1 %%c5.00", 0, 0, DXF_UNIT_M, 5.0, ""},
      {angle + "|1 45%%d", 0, 0, DXF_UNIT_M, 45.0, ""},
      {angle + "|1 90.00", 0, 0, DXF_UNIT_M, 0.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    dim_preset.display_format = c.format;
    dim_settings.accuracy = c.accuracy;
    dim_settings.accuracy_architecture = c.accuracy;
    DxfImportOptions options;
    options.unit = c.unit;
    DxfImport r = dxf_read_text(dxf_entities(c.groups), options);
    const auto d = dxf_of<DimElem>(r);
    ASSERT_EQ(d.size(), 1u);
    for (std::size_t k = 0; k + 1 < d[0]->points.size(); ++k) EXPECT_EQ(d[0]->points[k].override_value, 0.0);
    EXPECT_NEAR(d[0]->points.back().override_value, c.override, 1e-12);
    EXPECT_EQ(dxf_left_out_text(r), c.left_out);
  }
}

// A linear dimension's figure stays where the file puts its text (point 1,
// the text's middle) when the file says the user placed it (bit 128) or the
// text stands away from the middle along the line; otherwise it stands
// where the program puts it. The offsets move the figure's centre (2.5 mm
// high at 1:100, 1.5 heights above the line: 0.5 m from the line to the
// centre) to the text point, along and across the figure as it reads.
TEST_F(DxfTexts, LinearDimensionFigures) {
  dim_preset.figure_size = 2.5;
  dim_preset.chain_space = 1.5;
  dim_settings.move_figures = 0;
  struct Case {
    const char* what;
    const char* groups;
    double dx, dy;
  } cases[] = {
      {"at the middle", "70 32|10 0|20 2|13 0|23 0|14 4|24 0|50 0|11 2|21 2.5", 0, 0},
      {"at the middle, no text point", "70 32|10 0|20 2|13 0|23 0|14 4|24 0|50 0", 0, 0},
      {"raised, not placed by hand", "70 32|10 0|20 2|13 0|23 0|14 4|24 0|50 0|11 2|21 4", 0, 0},
      {"raised by hand", "70 160|10 0|20 2|13 0|23 0|14 4|24 0|50 0|11 2|21 4", 0, 1.5},
      {"beside the line", "70 32|10 0|20 2|13 0|23 0|14 4|24 0|50 0|11 6|21 2.5", 4, 0},
      {"beside and below by hand", "70 160|10 0|20 2|13 0|23 0|14 4|24 0|50 0|11 -1|21 1", -3, -1.5},
      // Along 180 degrees the figure is turned to read upright: its centre
      // stands above the line too, (2, 2.5), and its offsets run as it
      // reads, rightwards and up.
      {"along 180 degrees by hand", "70 160|10 0|20 2|13 4|23 0|14 0|24 0|50 180|11 1|21 4", -1, 1.5},
      // Aligned along (0.6, 0.8), 2 to its left: the middle (-0.1, 3.2),
      // the centre 0.5 further; the text 1 along and 1 across from there.
      {"aligned by hand", "70 161|10 -1.6|20 1.2|13 0|23 0|14 3|24 4|11 -0.7|21 4.9", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DxfImport r = dxf_read_text(dxf_entities(std::string("0 DIMENSION|") + c.groups));
    auto d = dxf_of<DimElem>(r);
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0]->points.size(), 2u);
    EXPECT_EQ(d[0]->points[0].text_dx, 0.0);
    EXPECT_EQ(d[0]->points[0].text_dy, 0.0);
    EXPECT_NEAR(d[0]->points[1].text_dx, c.dx, 1e-9);
    EXPECT_NEAR(d[0]->points[1].text_dy, c.dy, 1e-9);
  }
}

TEST_F(DxfTexts, RadiusAndDiameterDimensions) {
  struct Case {
    const char* groups;
    uint8_t kind;
    std::vector<std::pair<double, double>> line_points;
  } cases[] = {
      // Centre and a point on the circle; without a text point the figure stands there.
      {"70 4|10 0|20 0|15 3|25 4", DIM_RADIUS, {{0, 0}, {3, 4}, {3, 4}}},
      {"70 36|10 1|20 1|15 4|25 5|11 7|21 9", DIM_RADIUS, {{1, 1}, {4, 5}, {7, 9}}},
      // The figure where the text stands, on the radius or beside it.
      {"70 4|10 0|20 0|15 3|25 4|11 -3|21 -4", DIM_RADIUS, {{0, 0}, {3, 4}, {-3, -4}}},
      {"70 4|10 7|20 6.5|15 8|25 6.5|11 8|21 7", DIM_RADIUS, {{7, 6.5}, {8, 6.5}, {8, 7}}},
      // The two ends of the diameter about the centre, through it wherever
      // the text stands beside or beyond it.
      {"70 3|10 -2|20 0|15 2|25 0", DIM_DIAMETER, {{0, 0}, {2, 0}, {-2, 0}}},
      {"70 35|10 3|20 4|15 1|25 4|11 2.5|21 4", DIM_DIAMETER, {{2, 4}, {1, 4}, {3, 4}}},
      {"70 3|10 3|20 4|15 1|25 4|11 9|21 7", DIM_DIAMETER, {{2, 4}, {1, 4}, {3, 4}}},
      {"70 3|10 0|20 3|15 0|25 -3|11 0.5|21 -4", DIM_DIAMETER, {{0, 0}, {0, -3}, {0, 3}}},
      {"70 3|10 -2|20 0|15 2|25 0|11 -2.85|21 0.225", DIM_DIAMETER, {{0, 0}, {2, 0}, {-2, 0}}},
      // The program's own export of a line beside the centre: the figure
      // right across from the centre.
      {"70 35|10 0|20 -2|15 0|25 2|11 2|21 0", DIM_DIAMETER, {{0, 0}, {2, 2}, {2, -2}}},
  };
  for (const Case& c : cases) {
    DxfImport r = dxf_read_text(dxf_entities(std::string("0 DIMENSION|") + c.groups));
    auto d = dxf_of<DimElem>(r);
    ASSERT_EQ(d.size(), 1u) << c.groups;
    EXPECT_EQ(d[0]->dim_kind, c.kind) << c.groups;
    EXPECT_EQ(d[0]->direction, 0.0);
    ASSERT_EQ(d[0]->points.size(), 3u) << c.groups;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(d[0]->points[i].line_point.x, c.line_points[i].first, 1e-9) << c.groups << " " << i;
      EXPECT_NEAR(d[0]->points[i].line_point.y, c.line_points[i].second, 1e-9) << c.groups << " " << i;
    }
    EXPECT_EQ(r.stats.dimension, 1);
    EXPECT_TRUE(r.left_out.empty());
  }
}

// A kind the program has no dimension for comes in as what its block
// draws; without a block it is named among what was left out.
TEST_F(DxfTexts, OtherDimensionsFromTheirBlocks) {
  const std::string defs = dxf_groups(
      "0 SECTION|2 BLOCKS|0 BLOCK|8 0|2 *D1|70 1|10 0|20 0|30 0|3 *D1|"
      "0 LINE|8 0|10 5|20 0|11 5|21 3|0 SOLID|8 0|10 5|20 3|11 4.9|21 2.8|12 5.1|22 2.8|13 5.1|23 2.8|"
      "0 TEXT|8 0|10 5.2|20 3|40 0.25|1 2.50|0 ENDBLK|8 0|0 ENDSEC");
  DxfImport r =
      dxf_read_text(defs + dxf_entities("0 DIMENSION|2 *D1|70 102|10 0|20 0|13 5|23 0|14 5|24 3|"
                                        "0 DIMENSION|2 *D1|70 2|13 0|23 0|14 1|24 0|15 0|25 1|10 1|20 1|"
                                        "0 DIMENSION|2 *NONE|70 6|0 DIMENSION|70 7"));
  EXPECT_EQ(dxf_of<LineElem>(r).size(), 2u);
  ASSERT_EQ(dxf_of<TextElem>(r).size(), 2u);
  EXPECT_EQ(dxf_of<TextElem>(r)[0]->text, "2.50");
  EXPECT_NEAR(dxf_of<TextElem>(r)[0]->pos.x, 5.2, 1e-12);
  EXPECT_NEAR(dxf_of<LineElem>(r)[0]->p2.y, 3.0, 1e-12);
  EXPECT_EQ(dxf_of<DimElem>(r).size(), 0u);
  EXPECT_EQ(r.stats.dimension, 2);
  EXPECT_EQ(r.left_out, (std::vector<std::pair<std::string, int64_t>>{{"DIMENSION", 2}}));
}

std::string block(const std::string& name, const std::string& base, const std::string& entities) {
  return "0 BLOCK|8 0|2 " + name + "|70 0|" + base + "|3 " + name + "|" + entities + "|0 ENDBLK|8 0";
}

std::string blocks(const std::string& defs) { return dxf_groups("0 SECTION|2 BLOCKS|" + defs + "|0 ENDSEC"); }

TEST_F(DxfTexts, InsertsMoveScaleAndTurnCopies) {
  const std::string defs = blocks(block("B", "10 1|20 1|30 0", "0 LINE|10 1|20 1|11 2|21 1"));
  struct Case {
    const char* insert;
    double x1, y1, x2, y2;
  } cases[] = {
      {"10 11|20 1|30 0|41 2|42 2|50 90", 11, 1, 11, 3},
      {"10 11|20 1|30 0|41 2|42 2|50 90|210 0|220 0|230 1", 11, 1, 11, 3},
      {"10 11|20 1|30 0|41 0|42 0|43 0", 11, 1, 12, 1},
      {"10 0|20 0|41 -1", 0, 0, -1, 0},
      {"10 0|20 0|210 0|220 0|230 -1", 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    DxfImport r = dxf_read_text(defs + dxf_entities(std::string("0 INSERT|2 B|") + c.insert));
    auto lines = dxf_of<LineElem>(r);
    ASSERT_EQ(lines.size(), 1u) << c.insert;  // the copy only: the definition stays out of the drawing
    EXPECT_NEAR(lines[0]->p1.x, c.x1, 1e-12) << c.insert;
    EXPECT_NEAR(lines[0]->p1.y, c.y1, 1e-12) << c.insert;
    EXPECT_NEAR(lines[0]->p2.x, c.x2, 1e-12) << c.insert;
    EXPECT_NEAR(lines[0]->p2.y, c.y2, 1e-12) << c.insert;
    EXPECT_EQ(lines[0]->group, 0);
    EXPECT_EQ(r.stats.insert, 1);
    EXPECT_EQ(r.stats.block, 1);
  }
  DxfImport r =
      dxf_read_text(defs + dxf_entities("0 INSERT|2 B|10 0|20 0|0 INSERT|2 b|10 5|20 0|0 INSERT|2 NONE"));
  EXPECT_EQ(dxf_of<LineElem>(r).size(), 2u);
  EXPECT_EQ(r.stats.insert, 3);
}

// A grid insert: every copy, the spacings turned with the insert but not
// scaled.
TEST_F(DxfTexts, GridInsertsMakeEveryCopy) {
  const std::string defs = blocks(block("B", "10 0|20 0|30 0", "0 LINE|10 0|20 0|11 1|21 0"));
  struct Case {
    const char* insert;
    std::vector<std::pair<double, double>> starts;
  } cases[] = {
      {"10 10|20 0|70 2|71 3|44 5|45 7", {{10, 0}, {15, 0}, {10, 7}, {15, 7}, {10, 14}, {15, 14}}},
      {"10 10|20 0|70 2|71 3|44 5|45 7|50 90|41 2|42 2",
       {{10, 0}, {10, 5}, {3, 0}, {3, 5}, {-4, 0}, {-4, 5}}},
      {"10 1|20 1|70 0|71 -4|44 5|45 7", {{1, 1}}},
  };
  for (const Case& c : cases) {
    DxfImport r = dxf_read_text(defs + dxf_entities(std::string("0 INSERT|2 B|") + c.insert));
    auto lines = dxf_of<LineElem>(r);
    ASSERT_EQ(lines.size(), c.starts.size()) << c.insert;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NEAR(lines[i]->p1.x, c.starts[i].first, 1e-9) << c.insert << " " << i;
      EXPECT_NEAR(lines[i]->p1.y, c.starts[i].second, 1e-9) << c.insert << " " << i;
    }
    EXPECT_EQ(r.stats.insert, 1);
  }
  // The spacings are lengths of the file like its points: in millimetres
  // 100 apart is 0.1 m, in inches 39.37 apart a metre.
  for (const auto& [unit, spacing] : {std::pair<int, const char*>{2, "100"}, {3, "39.37007874015748"}}) {
    DxfImportOptions o;
    o.unit = unit;
    DxfImport r = dxf_read_text(
        defs + dxf_entities(std::string("0 INSERT|2 B|70 2|71 2|44 ") + spacing + "|45 " + spacing), o);
    auto lines = dxf_of<LineElem>(r);
    ASSERT_EQ(lines.size(), 4u);
    const double step = unit == 2 ? 0.1 : 1.0;
    EXPECT_NEAR(lines[1]->p1.x, step, 1e-12);
    EXPECT_NEAR(lines[2]->p1.y, step, 1e-12);
    EXPECT_NEAR(lines[3]->p1.x, step, 1e-12);
  }
  // A grid beyond measure is refused before anything is copied.
  DxfImport r = dxf_read_text(defs + dxf_entities("0 INSERT|2 B|70 100000|71 100000|44 1|45 1"));
  EXPECT_EQ(r.error, DxfError::TOO_MANY_ELEMENTS);
}

// The attributes of an insert come in as texts; invisible ones are named
// among what was left out. A definition shows in its block's inserts only
// when constant, and outside any block as its tag.
TEST_F(DxfTexts, AttributesBecomeTexts) {
  const std::string defs = blocks(block("B", "10 0|20 0|30 0",
                                        "0 LINE|10 0|20 0|11 1|21 0|"
                                        "0 ATTDEF|10 0|20 1|40 0.5|1 default|2 ROOM|3 Room number?|70 0|"
                                        "0 ATTDEF|10 0|20 2|40 0.5|1 Fixed|2 KIND|3 Kind?|70 2"));
  DxfImport r =
      dxf_read_text(defs + dxf_entities("0 INSERT|66 1|2 B|10 10|20 0|"
                                        "0 ATTRIB|10 10|20 1|40 0.5|1 R 101|2 ROOM|70 0|50 30|"
                                        "0 ATTRIB|10 0|20 0|11 12|21 5|40 2|1 Mid|2 NOTE|70 0|72 1|74 2|"
                                        "0 ATTRIB|10 10|20 3|40 0.5|1 secret|2 CODE|70 1|0 SEQEND|"
                                        "0 ATTDEF|10 0|20 9|40 1|1 x|2 TAG|3 Prompt|70 0|"
                                        "0 LINE|10 0|20 0|11 1|21 1"));
  ASSERT_EQ(r.error, DxfError::NONE);
  auto texts = dxf_of<TextElem>(r);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0]->text, "Fixed");  // the constant one, copied with the block
  EXPECT_NEAR(texts[0]->pos.x, 10, 1e-12);
  EXPECT_NEAR(texts[0]->pos.y, 2, 1e-12);
  EXPECT_EQ(texts[1]->text, "R 101");
  EXPECT_NEAR(texts[1]->pos.x, 10, 1e-12);
  EXPECT_NEAR(texts[1]->pos.y, 1, 1e-12);
  EXPECT_NEAR(texts[1]->angle, PI / 6, 1e-12);
  EXPECT_EQ(texts[2]->text, "Mid");  // centred, middle: as a TEXT of the same groups
  EXPECT_EQ(texts[2]->alignment, TEXT_CENTRED);
  EXPECT_NEAR(texts[2]->pos.x, 12, 1e-12);
  EXPECT_NEAR(texts[2]->pos.y, 4, 1e-12);
  EXPECT_EQ(texts[3]->text, "TAG");
  EXPECT_EQ(dxf_of<LineElem>(r).size(), 2u);
  EXPECT_EQ(r.stats.attrib, 2);
  EXPECT_EQ(r.stats.attdef, 2);
  EXPECT_EQ(r.left_out, (std::vector<std::pair<std::string, int64_t>>{{"invisible ATTRIB", 1}}));
}

// Where a point of an arc element lies at parameter t.
Point2 on_arc(const ArcElem* a, double t) {
  const double c = std::cos(a->rotation), s = std::sin(a->rotation);
  const double x = a->radius_x * std::cos(t), y = a->radius_y * std::sin(t);
  return {a->centre.x + c * x - s * y, a->centre.y + s * x + c * y, 0};
}

// The arc passes the point within its sweep.
bool arc_passes(const ArcElem* a, double px, double py) {
  for (int i = 0; i <= 2000; ++i) {
    const Point2 p = on_arc(a, a->start + a->sweep * i / 2000);
    if (std::hypot(p.x - px, p.y - py) < 2e-3) return true;
  }
  return false;
}

// A mirrored insert mirrors arcs and ellipses exactly; its texts still read
// forwards with their height.
TEST_F(DxfTexts, MirroredAndStretchedInserts) {
  const std::string defs =
      blocks(block("DOOR", "10 0|20 0|30 0",
                   "0 ARC|10 0|20 0|40 1|50 0|51 90|0 ELLIPSE|10 0|20 0|11 2|21 1|40 0.5|41 0.5|42 2|"
                   "0 TEXT|10 0.5|20 0|40 0.2|1 D"));
  // The sample points of the block's arc and ellipse, as placed by hand.
  const ArcElem* plain_arc;
  const ArcElem* plain_ellipse;
  DxfImport plain = dxf_read_text(defs + dxf_entities("0 INSERT|2 DOOR|10 0|20 0"));
  auto pa = dxf_of<ArcElem>(plain);
  ASSERT_EQ(pa.size(), 2u);
  plain_arc = pa[0];
  plain_ellipse = pa[1];

  struct Case {
    const char* insert;
    double a, b, c, d, tx, ty;  // the placement by hand
  } cases[] = {
      {"10 3|20 1|41 -1", -1, 0, 0, 1, 3, 1},
      {"10 3|20 1|42 -2", 1, 0, 0, -2, 3, 1},
      {"10 3|20 1|41 2|42 0.5|50 30", 2 * std::cos(PI / 6), -0.5 * std::sin(PI / 6), 2 * std::sin(PI / 6),
       0.5 * std::cos(PI / 6), 3, 1},
      {"10 3|20 1|210 0|220 0|230 -1", -1, 0, 0, 1, -3, 1},
  };
  for (const Case& c : cases) {
    DxfImport r = dxf_read_text(defs + dxf_entities(std::string("0 INSERT|2 DOOR|") + c.insert));
    auto arcs = dxf_of<ArcElem>(r);
    ASSERT_EQ(arcs.size(), 2u) << c.insert;
    for (int k = 0; k < 2; ++k) {
      const ArcElem* before = k == 0 ? plain_arc : plain_ellipse;
      for (int i = 0; i <= 8; ++i) {
        const Point2 p = on_arc(before, before->start + before->sweep * i / 8);
        const double x = c.a * p.x + c.b * p.y + c.tx, y = c.c * p.x + c.d * p.y + c.ty;
        EXPECT_TRUE(arc_passes(arcs[static_cast<std::size_t>(k)], x, y))
            << c.insert << " curve " << k << " " << i;
      }
    }
    const TextElem* t = one_text(r);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->height, 0.0) << c.insert;
  }
  DxfImport r = dxf_read_text(defs + dxf_entities("0 INSERT|2 DOOR|10 3|20 1|41 -1"));
  const TextElem* t = one_text(r);
  EXPECT_NEAR(t->angle, 0.0, 1e-12);
  EXPECT_EQ(t->alignment, TEXT_RIGHT);
  EXPECT_NEAR(t->pos.x, 2.5, 1e-12);
}

// A text in a block inserted with uneven scales keeps the block's stretch:
// its height follows the scale across it, its width factor the ratio of
// the scales; mirrored, it still reads left to right over the image of
// its box, whichever axis the mirror turns.
TEST_F(DxfTexts, TextsInStretchedAndMirroredInserts) {
  const std::string defs = blocks(block("T", "10 0|20 0|30 0", "0 TEXT|10 1|20 0|40 0.2|1 AB"));
  struct Case {
    const char* insert;
    double angle_deg, x, y, height, width_factor;
    uint8_t alignment;
  } cases[] = {
      {"41 1|42 3", 0, 1, 0, 6, 1.0 / 3, TEXT_LEFT},
      {"41 2|42 1", 0, 2, 0, 2, 2, TEXT_LEFT},
      {"41 -1", 0, -1, 0, 2, 1, TEXT_RIGHT},   // about the y axis: runs back from its end
      {"42 -1", 0, 1, -0.2, 2, 1, TEXT_LEFT},  // about the x axis: below its baseline
      {"41 -1|42 3", 0, -1, 0, 6, 1.0 / 3, TEXT_RIGHT},
      {"42 -1|50 90", 90, 0.2, 1, 2, 1, TEXT_LEFT},  // x and y swapped: reads upwards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.insert);
    DxfImport r = dxf_read_text(defs + dxf_entities(std::string("0 INSERT|2 T|10 0|20 0|") + c.insert));
    const TextElem* t = one_text(r);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->angle, c.angle_deg / 180 * PI, 1e-12);
    EXPECT_NEAR(t->pos.x, c.x, 1e-12);
    EXPECT_NEAR(t->pos.y, c.y, 1e-12);
    EXPECT_NEAR(t->height, c.height, 1e-12);
    EXPECT_NEAR(t->width_factor, c.width_factor, 1e-12);
    EXPECT_EQ(t->alignment, c.alignment);
  }
}

// The end-of-import line says how many elements were made, inserts' copies
// counted; a text cut to the longest a text keeps is said there too.
TEST_F(DxfTexts, EndOfImportLineSaysWhatWasMadeAndCut) {
  const std::string defs =
      blocks(block("B", "10 0|20 0|30 0", "0 LINE|10 0|20 0|11 1|21 0|0 LINE|10 0|20 0|11 0|21 1"));
  DxfImport r =
      dxf_read_text(defs + dxf_entities("0 INSERT|2 B|10 0|20 0|70 2|71 3|44 5|45 5|0 POINT|10 0|20 0"));
  EXPECT_EQ(r.stats.insert, 1);
  const std::string no_unit = "; the file gives no unit, lengths read in m";
  EXPECT_EQ(dxf_result_text(r), "13 elements made" + no_unit);

  const std::string longest(DXF_TEXT_MAX, 'x');
  const std::string mtext_groups = "0 MTEXT|10 0|20 0|40 1|3 " + std::string(250, 'a') + "|1 " + longest;
  r = dxf_read_text(dxf_entities("0 TEXT|10 0|20 0|40 1|1 " + std::string(1048576, 'y') +
                                 "|0 TEXT|10 0|20 0|40 1|1 " + longest + "|" + mtext_groups));
  const auto texts = dxf_of<TextElem>(r);
  ASSERT_EQ(texts.size(), 3u);
  for (const TextElem* t : texts) EXPECT_EQ(t->text.size(), DXF_TEXT_MAX);
  EXPECT_EQ(dxf_result_text(r), "3 elements made; 2 texts cut to 65535 characters" + no_unit);
  // In a block, once per copy.
  r = dxf_read_text(blocks(block("L", "10 0|20 0|30 0", "0 TEXT|10 0|20 0|40 1|1 " + longest + "z")) +
                    dxf_entities("0 INSERT|2 L|10 0|20 0|0 INSERT|2 L|10 5|20 0"));
  EXPECT_EQ(dxf_result_text(r), "2 elements made; 2 texts cut to 65535 characters" + no_unit);
}

TEST_F(DxfTexts, NestedBlocksDefinedAfterUse) {
  const std::string defs =
      blocks(block("OUTER", "10 0|20 0|30 0", "0 INSERT|2 INNER|10 10|20 0|50 90") + "|" +
             block("INNER", "10 0|20 0|30 0", "0 LINE|10 0|20 0|11 1|21 0") + "|" +
             block("SELF", "10 0|20 0|30 0", "0 INSERT|2 LOOP|0 LINE|10 0|20 0|11 1|21 1") + "|" +
             block("LOOP", "10 0|20 0|30 0", "0 INSERT|2 SELF"));
  DxfImport r = dxf_read_text(defs + dxf_entities("0 INSERT|2 OUTER|10 0|20 5|0 INSERT|2 SELF"));
  ASSERT_EQ(r.error, DxfError::NONE);
  auto lines = dxf_of<LineElem>(r);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0]->p1.x, 10, 1e-12);
  EXPECT_NEAR(lines[0]->p1.y, 5, 1e-12);
  EXPECT_NEAR(lines[0]->p2.x, 10, 1e-12);
  EXPECT_NEAR(lines[0]->p2.y, 6, 1e-12);
  EXPECT_NE(r.log.find("Problem: block SELF is inserted into itself\n"), std::string::npos);
  EXPECT_EQ(r.stats.insert, 5);
  EXPECT_EQ(r.stats.block, 4);
}

// Blocks that insert each other many times over are refused before any
// copy is made.
TEST_F(DxfTexts, InsertsThatMultiplyBeyondMeasureAreRefused) {
  std::string defs = block("L0", "10 0|20 0", "0 LINE|10 0|20 0|11 1|21 0");
  for (int level = 1; level <= 8; ++level) {
    std::string body;
    for (int k = 0; k < 10; ++k)
      body += "0 INSERT|2 L" + std::to_string(level - 1) + "|10 " + std::to_string(k) + "|";
    body.pop_back();
    defs += "|" + block("L" + std::to_string(level), "10 0|20 0", body);
  }
  DxfImport r = dxf_read_text(blocks(defs) + dxf_entities("0 INSERT|2 L8"));
  EXPECT_EQ(r.error, DxfError::TOO_MANY_ELEMENTS);
  EXPECT_TRUE(r.elements.empty());
  r = dxf_read_text(blocks(defs) + dxf_entities("0 INSERT|2 L3"));
  EXPECT_EQ(r.error, DxfError::NONE);
  EXPECT_EQ(r.elements.size(), 1000u);
}

// Grids inside grids, turned: every copy placed by both inserts at once.
TEST_F(DxfTexts, NestedGridInsertsPlaceEveryCopy) {
  const std::string defs =
      blocks(block("L", "10 0|20 0|30 0", "0 LINE|10 0|20 0|11 1|21 0") + "|" +
             block("G", "10 0|20 0|30 0", "0 INSERT|2 L|10 0|20 0|70 2|71 2|44 10|45 20"));
  DxfImport r = dxf_read_text(defs + dxf_entities("0 INSERT|2 G|10 0|20 0|70 2|71 1|44 100|50 90"));
  ASSERT_EQ(r.error, DxfError::NONE);
  auto lines = dxf_of<LineElem>(r);
  ASSERT_EQ(lines.size(), 8u);
  std::size_t i = 0;
  for (int outer = 0; outer < 2; ++outer) {
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 2; ++column, ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(lines[i]->p1.x, -20.0 * row, 1e-9);
        EXPECT_NEAR(lines[i]->p1.y, 10.0 * column + 100.0 * outer, 1e-9);
        EXPECT_NEAR(lines[i]->p2.x, -20.0 * row, 1e-9);
        EXPECT_NEAR(lines[i]->p2.y, 10.0 * column + 100.0 * outer + 1, 1e-9);
      }
    }
  }
}

// A chain of blocks each inserting the next, thousands deep, is no loop:
// every block's line comes in, and nothing is said to be left out.
TEST_F(DxfTexts, DeepInsertChainsComeInWhole) {
  for (int depth : {65, 5000}) {
    std::string defs;
    for (int i = 0; i < depth; ++i) {
      std::string body = "0 LINE|10 0|20 0|11 1|21 0";
      if (i + 1 < depth) body += "|0 INSERT|2 B" + std::to_string(i + 1) + "|10 0|20 1";
      defs += (i ? "|" : "") + block("B" + std::to_string(i), "10 0|20 0|30 0", body);
    }
    DxfImport r = dxf_read_text(blocks(defs) + dxf_entities("0 INSERT|2 B0|10 5|20 0"));
    ASSERT_EQ(r.error, DxfError::NONE) << depth;
    auto lines = dxf_of<LineElem>(r);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(depth));
    EXPECT_NEAR(lines.back()->p1.x, 5.0, 1e-9);
    EXPECT_NEAR(lines.back()->p1.y, depth - 1.0, 1e-9);
    EXPECT_EQ(r.log.find("inserted into itself"), std::string::npos) << depth;
    EXPECT_TRUE(r.left_out.empty()) << depth;
  }
}

// Inserts that close a loop are dropped where the drawing first runs into
// them, and counted per copy that would have held them.
TEST_F(DxfTexts, InsertLoopsAreBrokenAndCounted) {
  const std::string defs =
      blocks(block("A", "10 0|20 0|30 0", "0 LINE|10 0|20 0|11 1|21 0|0 INSERT|2 B") + "|" +
             block("B", "10 0|20 0|30 0", "0 LINE|10 0|20 1|11 1|21 1|0 INSERT|2 A"));
  DxfImport r = dxf_read_text(defs + dxf_entities("0 INSERT|2 A|70 3"));
  ASSERT_EQ(r.error, DxfError::NONE);
  EXPECT_EQ(dxf_of<LineElem>(r).size(), 6u);
  EXPECT_EQ(r.left_out, (std::vector<std::pair<std::string, int64_t>>{{"INSERT of a block into itself", 3}}));
  EXPECT_NE(r.log.find("Problem: block A is inserted into itself\n"), std::string::npos);
}

// Cancel reaches a long copying of block content that is within the limit.
TEST_F(DxfTexts, CancelStopsALongExpansion) {
  const std::string defs = blocks(block("B", "10 0|20 0|30 0", "0 LINE|10 0|20 0|11 1|21 0"));
  int asked = 0;
  DxfImportOptions o;
  // The first question comes after the first pass; the second from the copying.
  o.cancelled = [&asked] { return ++asked >= 2; };
  DxfImport r = dxf_read_text(defs + dxf_entities("0 INSERT|2 B|70 1000|71 1000|44 1|45 1"), o);
  EXPECT_EQ(r.error, DxfError::CANCELLED);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(r.elements.empty());
}

// A block inserted in the upright plane x = 0 (extrusion (1, 0, 0)): its
// x runs along world y, its y along world z, after its own quarter turn.
// Its 3D line comes in there: (0, 1, 0) turned is (-1, 0, 0), world
// (0, -1, 0); (1, 1, 0) turned is (-1, 1, 0), world (0, -1, 1). Its plan
// line, seen edge on, is left out and counted.
TEST_F(DxfTexts, InsertAboutATiltedExtrusion) {
  const std::string defs = blocks(block("B", "10 0|20 0|30 0",
                                        "0 3DLINE|10 0|20 1|30 0|11 1|21 1|31 0|"
                                        "0 LINE|10 0|20 0|11 1|21 0"));
  DxfImport r = dxf_read_text(defs + dxf_entities("0 INSERT|2 B|10 0|20 0|50 90|210 1|220 0|230 0"));
  auto l3 = dxf_of<Line3dElem>(r);
  ASSERT_EQ(l3.size(), 1u);
  EXPECT_EQ(dxf_of<LineElem>(r).size(), 0u);
  const double want[2][3] = {{0, -1, 0}, {0, -1, 1}};
  const Point3 got[2] = {l3[0]->p1, l3[0]->p2};
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(got[k].x, want[k][0], 1e-12) << k;
    EXPECT_NEAR(got[k].y, want[k][1], 1e-12) << k;
    EXPECT_NEAR(got[k].z, want[k][2], 1e-12) << k;
  }
  EXPECT_EQ(dxf_left_out_text(r), "1 INSERT in an upright plane not imported");
}

// Inserts follow the file's arbitrary-axis rule: the block's plane goes
// where the extrusion puts it, turned, scaled and moved in that plane, and
// the plan shows it from above (sheared where the plane is tilted). Where
// the block's plane stands upright its plan content is left out and
// counted, its 3D content still comes in. World points from ezdxf
// (Insert.virtual_entities, MInsert.multi_insert), written out here.
TEST_F(DxfTexts, InsertsInTiltedPlanesLieWhereTheirExtrusionPutsThem) {
  // B: a line, a circle and a 3D face about the base (1, 2, 0.5); O: B
  // inside a tilted insert; U: B inside an upright one.
  const std::string defs =
      blocks(block("B", "10 1|20 2|30 0.5",
                   "0 LINE|8 0|10 0|20 0|30 0|11 2|21 0|31 0|0 CIRCLE|8 0|10 1|20 1|30 0|40 0.5|"
                   "0 3DFACE|8 0|10 0|20 0|30 0|11 2|21 0|31 0|12 2|22 1|32 1|13 0|23 1|33 1") +
             "|" +
             block("O", "10 0.5|20 0.5|30 0",
                   "0 INSERT|8 0|2 B|10 3|20 -1|30 2|41 1|42 2|43 1|50 45|210 0|220 0.6|230 0.8") +
             "|" + block("U", "10 0|20 0|30 0", "0 INSERT|8 0|2 B|10 1|20 1|30 1|50 30|210 0|220 1|230 0"));
  struct Case {
    const char* insert;
    std::vector<std::vector<double>> lines;  // x1, y1, x2, y2 of each copy
    std::vector<std::vector<double>> arcs;   // centre, then four points of the curve
    std::vector<std::vector<double>> faces;  // x, y, z of four corners
    int upright;                             // copies left out as upright
  } cases[] = {
      {"2 B|10 1000.5|20 -2000.25|30 3|41 2|42 0.5|43 1.5|50 30|210 0|220 0|230 -1",
       {{-999.2679491924312, -2002.1160254037845, -1002.732050807569, -2000.1160254037845}},
       {{-1000.75, -2000.6830127018923, -1001.6160254037844, -2000.1830127018923, -1001.0747595264193,
         -2000.2455127018923, -1000.2759440894924, -2000.6942174523592, -1000.2785283312239,
         -2001.17368705897}},
       {{-999.2679491924312, -2002.1160254037845, -2.25, -1002.732050807569, -2000.1160254037845, -2.25,
         -1002.482050807569, -1999.6830127018923, -3.75, -999.0179491924312, -2001.6830127018923, -3.75}},
       0},
      {"2 B|10 100000|20 200000|30 50|41 2|42 0.5|43 1.5|50 30|210 0|220 0.6|230 0.8",
       {{-99998.76794919244, -159968.95717967697, -100002.23205080758, -159970.55717967698}},
       {{-100000.25, -159970.1035898385, -100001.11602540378, -159970.50358983848, -100000.57475952641,
         -159970.4535898385, -99999.77594408949, -159970.0946260381, -99999.77852833123, -159969.7110503528}},
       {{-99998.76794919244, -159968.95717967697, 120038.28038475773, -100002.23205080758,
         -159970.55717967698, 120039.48038475773, -100001.98205080758, -159970.00358983848,
         120040.94019237887, -99998.51794919244, -159968.40358983848, 120039.74019237887}},
       0},
      {"2 B|10 -3000|20 700|30 -20|41 -1.5|42 0.75|43 2|50 200|210 0.3|220 -0.4|230 0.8660254037844386",
       {{-2772.034564500159, -1307.158195910067, -2770.3124588491796, -1304.7558736741098}},
       {{-2770.602090632067, -1306.2914043364015, -2770.171564219322, -1305.690823777412, -2770.139394856119,
         -1306.1359003167202, -2770.5214569949444, -1306.693354719243, -2771.0997279108274,
         -1306.557444134854}},
       {{-2772.034564500159, -1307.158195910067, 332.26172087862193, -2770.3124588491796, -1304.7558736741098,
         332.7747510936104, -2769.141037806577, -1305.890243218423, 334.1544171683846, -2770.8631434575564,
         -1308.29256545438, 333.6413869533961}},
       0},
      {"2 O|10 40000|20 -30000|30 10|41 1.5|42 1.5|43 1.5|50 30|210 0.3|220 -0.4|230 0.8660254037844386",
       {{47581.98527471599, 3206.8135842552433, 47582.891051557905, 3203.958233183247}},
       {{47585.181057285954, 3206.2047922614242, 47586.55250436046, 3206.6142340325137, 47585.67067438439,
         3207.027714788237, 47584.404428786496, 3206.6834952092477, 47584.455993197895, 3205.39692905557}},
       {{47581.98527471599, 3206.8135842552433, -14992.807454017722, 47582.891051557905, 3203.958233183247,
         -14992.970360642195, 47585.22894570691, 3204.567116725426, -14990.643665178643, 47584.323168865,
         3207.422467797422, -14990.480758554171}},
       0},
      {"2 U|10 10|20 20|30 0|210 1|220 0|230 0",
       {{-1.2320508075688772, 8.86602540378444, -0.23205080756887742, 7.133974596215562}},
       {{0.1339745962155614, 8.5, 0.6339745962155614, 8.5, 0.38397459621556146, 8.933012701892219,
         -0.07408645092597807, 8.95465437495131, -0.19286780643390294, 8.121616538640593}},
       {{-1.2320508075688772, 8.86602540378444, 20.5, -0.23205080756887742, 7.133974596215562, 20.5,
         0.6339745962155612, 7.633974596215562, 21.5, -0.3660254037844385, 9.36602540378444, 21.5}},
       0},
      {"2 B|10 500|20 600|30 0|50 30|210 0|220 0.6|230 0.8|70 2|71 2|44 10|45 20",
       {{-500.1339745962156, -478.5143593539449, -501.8660254037845, -479.3143593539449},
        {-508.79422863405995, -482.5143593539449, -510.52627944162884, -483.3143593539449},
        {-490.1339745962156, -492.3707658144959, -491.8660254037845, -493.1707658144959},
        {-498.79422863405995, -496.3707658144959, -500.52627944162884, -497.1707658144959}},
       {{-500.5, -479.6071796769725, -501.0, -479.6071796769725, -500.75, -479.9535898384863,
         -500.29193895285846, -479.9709031769336, -500.17315759735055, -479.304472907885},
        {-509.16025403784437, -483.6071796769725, -509.66025403784437, -483.6071796769725,
         -509.41025403784437, -483.9535898384863, -508.9521929907028, -483.9709031769336, -508.8334116351949,
         -483.304472907885},
        {-490.5, -493.46358613752346, -491.0, -493.46358613752346, -490.75, -493.8099962990373,
         -490.29193895285846, -493.8273096374846, -490.17315759735055, -493.160879368436},
        {-499.16025403784437, -497.46358613752346, -499.66025403784437, -497.46358613752346,
         -499.41025403784437, -497.8099962990373, -498.9521929907028, -497.8273096374846, -498.8334116351949,
         -497.160879368436}},
       {{-500.1339745962156, -478.5143593539449, 358.26076951545866, -501.8660254037845, -479.3143593539449,
         358.8607695154587, -501.3660254037845, -479.4071796769724, 360.1803847577293, -499.6339745962156,
         -478.6071796769724, 359.58038475772935},
        {-508.79422863405995, -482.5143593539449, 361.26076951545866, -510.52627944162884, -483.3143593539449,
         361.8607695154587, -510.02627944162884, -483.4071796769724, 363.1803847577293, -508.29422863405995,
         -482.6071796769724, 362.58038475772935},
        {-490.1339745962156, -492.3707658144959, 368.65307436087187, -491.8660254037845, -493.1707658144959,
         369.2530743608719, -491.3660254037845, -493.2635861375234, 370.5726896031425, -489.6339745962156,
         -492.4635861375234, 369.97268960314256},
        {-498.79422863405995, -496.3707658144959, 371.65307436087187, -500.52627944162884, -497.1707658144959,
         372.2530743608719, -500.02627944162884, -497.2635861375234, 373.5726896031425, -498.29422863405995,
         -496.4635861375234, 372.97268960314256}},
       0},
      {"2 B|10 5|20 6|30 7|50 30|210 1|220 0|230 0",
       {},
       {},
       {{6.5, 5.133974596215561, 3.767949192431123, 6.5, 6.866025403784438, 4.767949192431122, 7.5,
         6.366025403784438, 5.633974596215562, 7.5, 4.633974596215561, 4.633974596215562}},
       1},
      {"2 B|10 5|20 6|30 7|41 2|210 0|220 1|230 0",
       {},
       {},
       {{-3.0, 6.5, 4.0, -7.0, 6.5, 4.0, -7.0, 7.5, 5.0, -3.0, 7.5, 5.0}},
       1},
      {"2 U|10 10|20 20|30 0",
       {},
       {},
       {{8.86602540378444, 20.5, -1.2320508075688772, 7.133974596215562, 20.5, -0.2320508075688773,
         7.633974596215562, 21.5, 0.6339745962155614, 9.36602540378444, 21.5, -0.3660254037844385}},
       1},
      {"2 B|10 -70000|20 90000|30 4|50 30|210 1|220 0|230 0|70 2|71 1|44 3",
       {},
       {},
       {{3.5, -69999.86602540378, 89997.76794919244, 3.5, -69998.13397459622, 89998.76794919244, 4.5,
         -69998.63397459622, 89999.63397459622, 4.5, -70000.36602540378, 89998.63397459622},
        {3.5, -69997.26794919244, 89999.26794919244, 3.5, -69995.53589838487, 90000.26794919244, 4.5,
         -69996.03589838487, 90001.13397459622, 4.5, -69997.76794919244, 90000.13397459622}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.insert);
    DxfImport r = dxf_read_text(defs + dxf_entities(std::string("0 INSERT|8 0|") + c.insert));
    ASSERT_EQ(r.error, DxfError::NONE);
    // Within rounding of the coordinates in play.
    double reach = 1.0;
    for (const auto& f : c.faces)
      for (double v : f) reach = std::max(reach, std::fabs(v));
    const double tol = 1e-12 * reach;
    const auto lines = dxf_of<LineElem>(r);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NEAR(lines[i]->p1.x, c.lines[i][0], tol) << i;
      EXPECT_NEAR(lines[i]->p1.y, c.lines[i][1], tol) << i;
      EXPECT_NEAR(lines[i]->p2.x, c.lines[i][2], tol) << i;
      EXPECT_NEAR(lines[i]->p2.y, c.lines[i][3], tol) << i;
    }
    const auto arcs = dxf_of<ArcElem>(r);
    ASSERT_EQ(arcs.size(), c.arcs.size());
    for (std::size_t i = 0; i < arcs.size(); ++i) {
      const ArcElem* a = arcs[i];
      EXPECT_NEAR(a->centre.x, c.arcs[i][0], tol) << i;
      EXPECT_NEAR(a->centre.y, c.arcs[i][1], tol) << i;
      EXPECT_NEAR(a->sweep, 2 * PI, 1e-12) << i;
      // Each of ezdxf's points lies on the ellipse made.
      const double cr = std::cos(a->rotation), sr = std::sin(a->rotation);
      for (std::size_t k = 2; k + 1 < c.arcs[i].size(); k += 2) {
        const double dx = c.arcs[i][k] - a->centre.x, dy = c.arcs[i][k + 1] - a->centre.y;
        const double u = (dx * cr + dy * sr) / a->radius_x, v = (-dx * sr + dy * cr) / a->radius_y;
        EXPECT_NEAR(u * u + v * v, 1.0, tol / a->radius_y) << i << " " << k;
      }
    }
    const auto meshes = dxf_of<MeshElem>(r);
    ASSERT_EQ(meshes.size(), c.faces.size());
    for (std::size_t i = 0; i < meshes.size(); ++i) {
      ASSERT_EQ(meshes[i]->vertices.size(), 4u);
      for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(meshes[i]->vertices[k].x, c.faces[i][3 * k], tol) << i << " " << k;
        EXPECT_NEAR(meshes[i]->vertices[k].y, c.faces[i][3 * k + 1], tol) << i << " " << k;
        EXPECT_NEAR(meshes[i]->vertices[k].z, c.faces[i][3 * k + 2], tol) << i << " " << k;
      }
    }
    EXPECT_EQ(dxf_left_out_text(r),
              c.upright ? std::to_string(c.upright) + " INSERT in an upright plane not imported" : "");
  }
}

}  // namespace

namespace {

// Scales beyond the numbers' range leave nothing that could be drawn.
TEST_F(DxfTexts, InsertsScaledBeyondTheNumbersMakeNothing) {
  const std::string defs =
      blocks(block("B", "10 1|20 1|30 0", "0 LINE|10 1|20 1|11 2|21 1|0 CIRCLE|10 2|20 2|40 1") + "|" +
             block("OUTER", "10 0|20 0|30 0", "0 INSERT|2 B|10 0|20 0|41 1e300|42 1e300"));
  DxfImport r =
      dxf_read_text(defs + dxf_entities("0 INSERT|2 OUTER|10 0|20 0|41 1e300|42 1e300|0 INSERT|2 OUTER"));
  ASSERT_EQ(r.error, DxfError::NONE);
  // The first insert's copies run off to infinity, the second's beyond
  // what the drawing keeps.
  EXPECT_EQ(r.elements.size(), 0u);
  EXPECT_EQ(dxf_left_out_text(r), "4 copies beyond the numbers' range not imported");
}

}  // namespace
