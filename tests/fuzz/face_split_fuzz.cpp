// libFuzzer target for the splitter of mesh faces. The bytes choose a face
// of one of the kinds the generator makes (and its seed), or, past the
// first five, give the corners themselves, moved by a few units in the
// last place of the generated ones or put on a coarse grid where they
// meet each other. Split from its first corner and from the one after it,
// each way round, it must be tiled as the judge sees it: the area the
// outline fills under the nonzero rule, a grid of windings, no triangle
// without area. A crash, a sanitizer report or a fault traps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/triangulate.h"
#include "support/face_classes.h"

namespace {

void check(const face_classes::Face& f) {
  const int n = static_cast<int>(f.plane.size());
  if (n < 3) return;
  for (int start = 0; start < 2; ++start)
    for (const bool reversed : {false, true}) {
      std::vector<int32_t> corners(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) corners[static_cast<size_t>(i)] = reversed ? n - 1 - i : i;
      std::rotate(corners.begin(), corners.begin() + start, corners.end());
      MeshElem m;
      m.vertices = f.space;
      m.face_sizes = {n};
      m.indices = corners;
      std::vector<Point2> outline;
      for (const int32_t c : corners) outline.push_back(f.plane[static_cast<size_t>(c)]);
      FaceList* list = tri_faces_new(&m);
      tri_triangulate_faces(list, 0);
      std::vector<face_classes::Tri2> tris;
      auto at = [&](int32_t v) {
        if (v < n) return f.plane[static_cast<size_t>(v)];
        return face_classes::to_plane(f, list->vertices[static_cast<size_t>(v)]);
      };
      for (int k = 0; k < list->triangle_count; ++k)
        tris.push_back({at(list->t0[k]), at(list->t1[k]), at(list->t2[k])});
      tri_faces_free(list);
      const std::string fault = face_classes::judge(outline, tris, 17);
      if (!fault.empty()) {
        std::fprintf(stderr, "%s, from corner %d%s: %s\n", face_classes::kind_name(f.kind), start,
                     reversed ? " reversed" : "", fault.c_str());
        for (const Point2& p : f.plane) std::fprintf(stderr, "%.17g,%.17g ", p.x, p.y);
        std::fprintf(stderr, "\n");
        __builtin_trap();
      }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const int kind = data[0] % face_classes::KINDS;
  uint32_t seed;
  std::memcpy(&seed, data + 1, sizeof seed);
  face_classes::Face f = face_classes::make(kind, seed);
  // Faces in space are split as made; the others in the plane z = 0 may
  // be moved by the rest, two bytes a corner: which corner, and a move of
  // a few ulps along x, or onto another corner's place.
  if (kind == face_classes::TILTED || kind == face_classes::NEARLY_FLAT) {
    check(f);
    return 0;
  }
  for (std::size_t i = 5; i + 1 < size && i < 5 + 2 * 32 && !f.plane.empty(); i += 2) {
    const size_t k = data[i] % f.plane.size();
    const int move = static_cast<int8_t>(data[i + 1]);
    Point2& p = f.plane[k];
    if (move == -128) {
      p = f.plane[(k + 1 + data[i] % 7) % f.plane.size()];
      continue;
    }
    for (int s = 0; s < (move < 0 ? -move : move) % 5; ++s)
      p.x = std::nextafter(p.x, move < 0 ? -HUGE_VAL : HUGE_VAL);
  }
  f.space.clear();
  for (const Point2& p : f.plane) f.space.push_back({p.x, p.y, 0, 0});
  check(f);
  return 0;
}
