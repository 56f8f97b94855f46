// Faces of every kind, made from seeds, split from every start corner and
// both ways round, each judged apart from the splitter: the triangles must
// add up to the area the outline fills under the nonzero rule (summed over
// slabs), cover each point of a grid once where the outline winds round it
// (turning as it winds) and nowhere else, and none may be without area.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/triangulate.h"
#include "support/face_classes.h"

namespace {

using face_classes::Face;
using face_classes::Tri2;

// The triangles of the face begun at corner `start`, the other way round
// when reversed, in the face's own plane; the outline as given to the
// splitter in `outline`.
std::vector<Tri2> split(const Face& f, int start, bool reversed, std::vector<Point2>& outline) {
  const int n = static_cast<int>(f.plane.size());
  std::vector<int32_t> corners(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) corners[static_cast<size_t>(i)] = i;
  if (reversed) std::reverse(corners.begin(), corners.end());
  std::rotate(corners.begin(), corners.begin() + start, corners.end());
  MeshElem m;
  m.vertices = f.space;
  m.face_sizes = {n};
  m.indices = corners;
  outline.clear();
  for (const int32_t c : corners) outline.push_back(f.plane[static_cast<size_t>(c)]);
  FaceList* list = tri_faces_new(&m);
  tri_triangulate_faces(list, 0);
  auto at = [&](int32_t v) {
    // The face's own corners as made; the points where sides cross from
    // space.
    if (v < n) return f.plane[static_cast<size_t>(v)];
    return face_classes::to_plane(f, list->vertices[static_cast<size_t>(v)]);
  };
  std::vector<Tri2> out;
  for (int k = 0; k < list->triangle_count; ++k)
    out.push_back({at(list->t0[k]), at(list->t1[k]), at(list->t2[k])});
  tri_faces_free(list);
  return out;
}

void expect_tiled(const Face& f, const std::string& what, int grid) {
  const int n = static_cast<int>(f.plane.size());
  int wrong = 0;
  for (int start = 0; start < n; ++start)
    for (const bool reversed : {false, true}) {
      std::vector<Point2> outline;
      const std::vector<Tri2> tris = split(f, start, reversed, outline);
      // The grid is looked at from the first start each way; the area
      // from every one.
      const std::string fault = face_classes::judge(outline, tris, start == 0 ? grid : 0);
      if (!fault.empty() && ++wrong <= 2)
        ADD_FAILURE() << what << " from corner " << start << (reversed ? " reversed" : "") << ": " << fault;
    }
}

}  // namespace

TEST(TriangulateClasses, FacesOfEveryKindAreTiledFromEveryStartBothWays) {
  for (int kind = 0; kind < face_classes::KINDS; ++kind)
    for (uint32_t seed = 0; seed < 24; ++seed) {
      const Face f = face_classes::make(kind, seed);
      expect_tiled(f, std::string(face_classes::kind_name(kind)) + " seed " + std::to_string(seed), 31);
    }
}

TEST(TriangulateClasses, FacesThatFooledTheSplitAreTiled) {
  // A spike that crosses a side, from each corner; a corner an ulp off a
  // side; corners a hair apart at a crossing; a triangle and a pentagram
  // drawn twice; a spike across a side with fans.
  std::vector<std::vector<Point2>> faces = {
      {{0.73, 3.938}, {3.012, 6.944}, {0.73, 3.938}, {3.8, 6.798}, {0.664, 6.535}},
      {{3.5965000000000007, 7.432}, {9.958, 0.616}, {1.476, 9.704}, {8.179, 6.07}, {4.988, 3.672}},
      {{0, 0}, {2, 1}, {2, -1}, {1e-9, 1e-9}, {-2, 1}, {-2, -1}},
      {{0, 0}, {1, 0}, {0, 1}, {0, 0}, {1, 0}, {0, 1}},
      {{10, 0},
       {-8.09, 5.878},
       {3.09, -9.511},
       {3.09, 9.511},
       {-8.09, -5.878},
       {10, 0},
       {-8.09, 5.878},
       {3.09, -9.511},
       {3.09, 9.511},
       {-8.09, -5.878}},
      {{1.656, 9.73},
       {5.053, -0.089},
       {1.656, 9.73},
       {7.282, 6.063},
       {3.055, 1.064},
       {0.553, 5.975},
       {8.889, 2.166}},
  };
  // Fans and figure eights whose corners lie a few units in the last
  // place off 0, where products of coordinates fall below the smallest
  // double.
  faces.push_back({{9.8813129168249309e-324, 0},
                   {4.0077953072164609, -0.6041324911653364},
                   {1.1473093589414274, 3.8872973292910502},
                   {1.9762625833649862e-323, 0},
                   {0.86055690299602572, -1.6766094288189868},
                   {1.8167431390201267, 0.5010206851240151},
                   {-4.9406564584124654e-324, 0},
                   {2.5445831877400074, -0.7506573049830142},
                   {2.3779331331966755, 1.1763604901980087}});
  faces.push_back({{0, 0},
                   {1.9991684267374576, 1.3622084929545983},
                   {1.9991684267374576, -1.3622084929545983},
                   {1.0000000000000006e-14, -7.2658337355859297e-15},
                   {-1.9991684267374559, 1.3622084929545983},
                   {-1.9991684267374568, -1.3622084929545983}});
  // A 13-gon drawn twice, its corners a few ulps apart the second time
  // round: its crossings round to points on one line an ulp apart.
  const char* twice =
      "10.917569921638915,5 8.3615628587997133,9.8700645708064201 2.9016007863709246,10.533023993959048 "
      "-0.74561609446183486,6.4161671767650894 0.57063531059924522,1.0759253032370255 "
      "5.7132842335331091,-0.87442417430668407 10.239747944339381,2.2499681352251661 "
      "10.239747944339378,7.7500318647748347 5.7132842335331073,10.874424174306684 "
      "0.5706353105992461,8.9240746967629754 -0.74561609446183574,3.5838328232349124 "
      "2.9016007863709192,-0.53302399395904843 8.3615628587997133,0.12993542919357459 "
      "10.917569921638922,5 8.3615628587997204,9.8700645708064201 2.9016007863709246,10.533023993959048 "
      "-0.74561609446183463,6.4161671767650894 0.57063531059924522,1.0759253032370255 "
      "5.7132842335331091,-0.87442417430668407 10.239747944339378,2.2499681352251661 "
      "10.239747944339378,7.7500318647748347 5.7132842335331082,10.874424174306684 "
      "0.5706353105992461,8.9240746967629754 -0.74561609446183585,3.5838328232349124 "
      "2.901600786370921,-0.53302399395904843 8.3615628587997097,0.12993542919357459";
  std::vector<Point2>& drawn_twice = faces.emplace_back();
  for (const char* at = twice; *at;) {
    char* end = nullptr;
    const double x = std::strtod(at, &end);
    const double y = std::strtod(end + 1, &end);
    drawn_twice.push_back({x, y});
    at = *end ? end + 1 : end;
  }
  for (size_t k = 0; k < faces.size(); ++k) {
    Face f;
    f.plane = faces[k];
    for (const Point2& p : f.plane) f.space.push_back({p.x, p.y, 0, 0});
    expect_tiled(f, "face " + std::to_string(k), 61);
  }
}
