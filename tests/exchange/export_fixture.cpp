/*
 * Builds the drawings the export tests write by appending elements through the elem_new_* calls,
 * and measures a written 3D file through outside tools. The builders only add elements to whatever
 * drawing is current. every_kind_drawing adds one element of each 2D kind; primitives_drawing adds
 * cases a writer must handle specially; the two mesh builders add closed boxes. assimp_solid has
 * assimp turn a file into OBJ, runs a Python script over that OBJ, and parses the script's six
 * numbers into an AssimpSolid; on a failure at either step it reports it and returns meshes of -1.
 */
#include "export_fixture.h"

#include <sstream>
#include <vector>

#include "model/wall_outline.h"

namespace {

// A dimension point: the point on the dimension line, the point it measures, and the length of the
// segment that ends there, which is 0 for a chain's first point.
DimPoint dim_point(double x, double y, double mx, double my, double length) {
  DimPoint p;
  p.line_point = Point2{x, y, 0};
  p.measured = Point2{mx, my, 0};
  p.segment_length = length;
  return p;
}

// A wall along y = 0 from x 0 to 6, 0.3 thick, with a door and a window.
void wall_with_door_and_window() {
  // The wall body's eight corners as x y z triples: the plan rectangle at z 0, then the same four
  // corners at z 2.75.
  const double c[24] = {0, 0, 0,    6, 0, 0,    6, 0.3, 0,    0, 0.3, 0,
                        0, 0, 2.75, 6, 0, 2.75, 6, 0.3, 2.75, 0, 0.3, 2.75};
  WallSegment quad[4];
  wall_outline_quad(0, 0, 6, 0, 6, 0.3, 0, 0.3, quad);
  elem_new_wall(0, 1, 0, c, 4, quad, 0, nullptr, "Default", 0, 0, 0, 0, 0, 0, 0);
  // The wall just made is the list's tail; it is read back so that openings can be cut into it.
  WallElem* w = elem_as<WallElem>(elem_list_tail);
  struct Opening {
    double x0, x1;
    int kind, style;
  };
  // A door from x 1 to 2 and a window from x 3.5 to 5, each through the wall's full 0.3 thickness.
  for (const Opening& o : {Opening{1, 2, OPENING_DOOR, 1}, Opening{3.5, 5, OPENING_WINDOW, 2}}) {
    Point3 box[8];
    // Each opening's box has its four lower corners at z 0.9 and its upper ones at z 2.1.
    const double xs[4] = {o.x0, o.x1, o.x1, o.x0}, ys[4] = {0, 0, 0.3, 0.3};
    for (int i = 0; i < 4; ++i) {
      box[i] = {xs[i], ys[i], 0.9, 0};
      box[i + 4] = {xs[i], ys[i], 2.1, 0};
    }
    WallElem* next = opening_cut_wall(box, o.kind, o.style, 0.9, 1.2, 0.05, 0.1, 0, w);
    // When opening_cut_wall returns another element, the old wall is unlinked and destroyed, and
    // the next opening is cut into the returned one.
    if (next != w) {
      elem_unlink(w);
      elem_destroy(w);
      w = next;
    }
  }
}

}  // namespace

void every_kind_drawing() {
  elem_new_line(0, 0, 0, 0, -2, 8, -2);
  elem_new_line(0, 2, 1, 0, -2.5, 8, -2.5);
  elem_new_line(0, 3, 3, 0, -3, 8, -3);
  elem_new_arc(0, 0, 0, 1, 3, 1, 1, GEOM_TWO_PI, 0, 0);
  elem_new_arc(0, 3, 0, 4, 3, 1.5, 1.5, GEOM_PI / 2, 0.5, 0);
  elem_new_arc(0, 1, 0, 7, 3, 1.5, 0.8, GEOM_PI, 0.5, 0.25);
  elem_new_spline(0, 4, 0, 9, 2, 10, 5, 12, 0, 13, 3);
  elem_new_text(0, 5, 0, 0, 6, 0.1, 5, 1, 0.1, 1.5,
                "Plan (A)\nK\xFC"
                "che \xE4\xF6\xDF",
                0, "Simpel", TEXT_LEFT);
  // Three points on the line y 8 measuring x 0, 2 and 5 at y 7; each length is the gap from the
  // point before: 2, then 3.
  DimPoint chain[3] = {dim_point(0, 8, 0, 7, 0), dim_point(2, 8, 2, 7, 2), dim_point(5, 8, 5, 7, 3)};
  elem_new_dim(0, 0, 1, 2, 0, 0, 2.5, 1, 0.1, 0.5, 1, "Simpel", 0, DIM_MARK_ARROW, DIM_CHAIN, 3, chain);
  DimPoint radius[3] = {dim_point(8, 8, 0, 0, 0), dim_point(9, 8, 0, 0, 0), dim_point(10, 9, 0, 0, 0)};
  elem_new_dim(0, 0, 0, 1, 0, 0, 2.5, 1, 0.1, 0.5, 1, "Simpel", 1, DIM_MARK_LINE, DIM_RADIUS, 3, radius);
  wall_with_door_and_window();
  // CONTOUR_END ends each contour; in filled and room, a second contour after the first forms the
  // hole.
  Point2 hatch[5] = {{0, 10, 0}, {2, 10, 0}, {2, 12, 0}, {0, 12, 0}, CONTOUR_END};
  elem_new_pattern(0, 6, 2, 0, 10, 0.3, 0.5, 0, 0, 0, 10, 0, 0.5, 5, hatch, 0, 0, 0, PATTERN_ONE_LINE);
  Point2 filled[10] = {{4, 10, 0},     {6, 10, 0},     {6, 12, 0},     {4, 12, 0},     CONTOUR_END,
                       {4.5, 10.5, 0}, {4.5, 11.5, 0}, {5.5, 11.5, 0}, {5.5, 10.5, 0}, CONTOUR_END};
  elem_new_pattern(0, 0, 0, 4, 10, 0, 0.5, 0, 0, 4, 10, 0, 0.5, 10, filled, 0.9, 0.6, 0.2, PATTERN_FILLING);
  Point2 room[10] = {{14, 0, 0},   {20, 0, 0},   {20, 4, 0},   {14, 4, 0},   CONTOUR_END,
                     {16, 1.5, 0}, {16, 2.5, 0}, {17, 2.5, 0}, {17, 1.5, 0}, CONTOUR_END};
  elem_new_room(0, 2, 0, 17.5, 3.5, "Simpel", 0, 3.5, 1, 0.1, 1.5, "Living", "1.01", 1, 0, 2.5, 1, 1, 0, 1,
                10, room);
  elem_new_line(0, PEN_GUIDE, 0, 0, 14, 20, 14);
}

void tread_mesh(double x) {
  // Bottom corners 0 to 3 at z 0, then the top corners 4 to 7 at z 0.2, each set counterclockwise
  // in plan.
  Point3 v[8] = {{x, 0, 0, 0},   {x + 1, 0, 0, 0},   {x + 1, 1, 0, 0},   {x, 1, 0, 0},
                 {x, 0, 0.2, 0}, {x + 1, 0, 0.2, 0}, {x + 1, 1, 0.2, 0}, {x, 1, 0.2, 0}};
  const int32_t sizes[6] = {4, 4, 4, 4, 4, 4};
  // Six quads of four indices each: the bottom 0 1 2 3, the top reversed as 7 6 5 4, then the four
  // sides.
  const int32_t idx[24] = {0, 1, 2, 3, 7, 6, 5, 4, 0, 4, 5, 1, 1, 5, 6, 2, 2, 6, 7, 3, 3, 7, 4, 0};
  elem_new_mesh(0, 0, 0, 8, 6, sizes, v, idx, "Default", 0);
}

void primitives_drawing() {
  elem_new_line(0, 1, 0, 0, 0, 1, 0);
  elem_new_line(0, 2, 1, 0, 0.5, 1, 0.5);
  elem_new_line(0, 0, 0, 2, 2, 2, 2);  // no length: a dot
  elem_new_line(0, 9, 9, 0, 1, 1, 1);  // outside the tables: pen 1, line type 1
  elem_new_line(0, PEN_GUIDE, 0, 0, 0.2, 1, 0.2);
  elem_new_arc(0, 3, 0, 3, 1, 0.5, 0.5, GEOM_TWO_PI, 0, 0);
  elem_new_arc(0, 3, 2, 3, 1, 0.8, 0.8, GEOM_PI / 2, -1.0, -0.5);  // start moves into 0..360
  elem_new_arc(0, 4, 0, 1, 2.5, 0.4, 0.2, GEOM_PI / 2, 0, 0.3);    // an ellipse arc: chords
  elem_new_spline(0, 5, 0, 4, 0, 4.5, 1, 5, -1, 5.5, 0);
  Point2 holed[10] = {{0, 3, 0},     {1, 3, 0},     {1, 4, 0},     {0, 4, 0},     CONTOUR_END,
                      {0.2, 3.2, 0}, {0.2, 3.8, 0}, {0.8, 3.8, 0}, {0.8, 3.2, 0}, CONTOUR_END};
  elem_new_pattern(0, PEN_GUIDE, 0, 0, 3, 0, 0.5, 0, 0, 0, 3, 0, 0.5, 10, holed, 1, 0, 0, PATTERN_FILLING);
  elem_new_text(0, 6, 0, 5, 4, 0.5, 3.5, 1, 0.1, 1.5, "a(b\\c)\n\xE4 2", 0, "Simpel", TEXT_RIGHT);
  elem_new_text(0, PEN_GUIDE, 0, 2, 4, 0, 3.5, 1, 0.1, 1.5, "guide", 0, "Simpel", TEXT_LEFT);
}

void grid_box_mesh(int n, double w, double d, double h) {
  // Top points first, then bottom points, each row by row.
  std::vector<Point3> v;
  for (const double z : {h, 0.0})
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) v.push_back(Point3{w * i / n, d * j / n, z, 0});
  // Index of grid point (i, j) on a level, where 0 is the top and 1 is the bottom. For n 2: 9
  // points a level, so at(1, 2, 1) is 9 + 3 + 2 = 14.
  auto at = [n](int level, int i, int j) { return level * (n + 1) * (n + 1) + j * (n + 1) + i; };
  std::vector<int32_t> idx;
  // For n 2: 4 top and 4 bottom quads, plus 2 quads on each of the 4 sides, for 16 in all, which
  // is 2n² + 4n.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Seen from above the top runs clockwise, seen from below the bottom.
      idx.insert(idx.end(), {at(0, i, j), at(0, i, j + 1), at(0, i + 1, j + 1), at(0, i + 1, j)});
      idx.insert(idx.end(), {at(1, i, j), at(1, i + 1, j), at(1, i + 1, j + 1), at(1, i, j + 1)});
    }
  for (int k = 0; k < n; ++k) {
    idx.insert(idx.end(), {at(0, k, 0), at(0, k + 1, 0), at(1, k + 1, 0), at(1, k, 0)});  // front, y 0
    idx.insert(idx.end(), {at(0, k + 1, n), at(0, k, n), at(1, k, n), at(1, k + 1, n)});  // back, y d
    idx.insert(idx.end(), {at(0, 0, k + 1), at(0, 0, k), at(1, 0, k), at(1, 0, k + 1)});  // left, x 0
    idx.insert(idx.end(), {at(0, n, k), at(0, n, k + 1), at(1, n, k + 1), at(1, n, k)});  // right, x w
  }
  // Every face has four corners, so there is one size of 4 per four indices.
  const std::vector<int32_t> sizes(idx.size() / 4, 4);
  elem_new_mesh(0, 0, 0, static_cast<int>(v.size()), static_cast<int>(sizes.size()), sizes.data(), v.data(),
                idx.data(), "Default", 0);
}

AssimpSolid ExportTest::assimp_solid(const std::string& path) {
  AssimpSolid s;
  const std::string obj = path + ".obj";
  // The OBJ is written beside the file, under the same name with ".obj" added.
  const ToolRun made = tool({"assimp", "export", path, obj});
  if (made.status != 0) {
    ADD_FAILURE() << made.out;
    return s;
  }
  // The script fans each polygon from its first corner into triangles and converts OBJ's 1-based
  // indices. It adds the triangles' half cross-product lengths as area and their signed tetrahedra
  // against the origin as volume, whose sign follows the winding. Edges are keyed by positions
  // rounded to five decimals, so points that coincide count as one. Each 'o' or 'g' line starts a
  // mesh; faces before any such line make one.
  const ToolRun measured = tool(
      {"/usr/bin/python3", "-c",
       "import sys, collections\n"
       "v = []; tris = []; meshes = 0; used = []\n"
       "for line in open(sys.argv[1]):\n"
       "  w = line.split()\n"
       "  if not w: continue\n"
       "  if w[0] == 'v': v.append(tuple(float(x) for x in w[1:4]))\n"
       "  elif w[0] in ('o', 'g'): meshes += 1; used.append(set())\n"
       "  elif w[0] == 'f':\n"
       "    c = [int(x.split('/')[0]) - 1 for x in w[1:]]\n"
       "    if not used: meshes = 1; used.append(set())\n"
       "    used[-1].update(c)\n"
       "    tris += [(c[0], c[k], c[k + 1]) for k in range(1, len(c) - 1)]\n"
       "area = vol = 0.0; edges = collections.Counter()\n"
       "k = [tuple(round(x, 5) for x in p) for p in v]\n"
       "for a, b, c in tris:\n"
       "  (px, py, pz), (qx, qy, qz), (rx, ry, rz) = v[a], v[b], v[c]\n"
       "  ux, uy, uz, tx, ty, tz = qx - px, qy - py, qz - pz, rx - px, ry - py, rz - pz\n"
       "  nx, ny, nz = uy*tz - uz*ty, uz*tx - ux*tz, ux*ty - uy*tx\n"
       "  area += (nx*nx + ny*ny + nz*nz) ** 0.5 / 2\n"
       "  vol += (px*(qy*rz - qz*ry) - py*(qx*rz - qz*rx) + pz*(qx*ry - qy*rx)) / 6\n"
       "  for e, f in ((a, b), (b, c), (c, a)): edges[(k[e], k[f]) if k[e] < k[f] else (k[f], k[e])] += 1\n"
       "print(meshes, max((len(u) for u in used), default=0), len(tris), sum(1 for k in edges.values() if k "
       "!= 2), "
       "repr(area), repr(vol))\n",
       obj});
  std::istringstream in(measured.out);
  // An output that does not parse as six numbers sets meshes to -1, marking the file as unread.
  if (!(in >> s.meshes >> s.most_points >> s.triangles >> s.open_edges >> s.area >> s.volume)) {
    ADD_FAILURE() << measured.out;
    s.meshes = -1;
  }
  return s;
}
