#pragma once

// Splitting mesh faces into triangles by ear clipping, for the writers that
// take triangles only, and joining the coplanar triangles of a triangle mesh
// back into polygons.
//
// An exporter runs tri_faces_new(mesh), tri_triangulate_faces, reads
// triangle_count and the corner arrays t0, t1, t2, and ends with
// tri_faces_free. Triangles follow the faces' order and keep each face's
// turning sense: triangle k is (t0[k], t1[k], t2[k]) = (vertex before the
// cut vertex, cut vertex, vertex after it).

#include <cstdint>
#include <functional>
#include <vector>

#include "model/elem.h"

// Told how far long work is (0..1) now and then; false stops the work.
using TriProgress = std::function<bool(double fraction)>;

struct FaceList {
  // The mesh's vertices, and after tri_triangulate_faces the points where
  // the sides of a face that crosses itself cross, appended: triangles
  // name vertices of this list, which readers take their points from.
  int32_t vertex_count = 0;
  int32_t face_count = 0;
  std::vector<Point3> vertices;
  std::vector<int32_t> face_sizes;
  std::vector<int32_t> indices;  // face after face, 0-based vertex numbers

  // Work state while a face is split; indexed by vertex number (work) or by
  // position in the unsplit rest of the face (the others).
  std::vector<Point2> work;
  int32_t remaining_count = 0;
  std::vector<int32_t> remaining;
  std::vector<int32_t> ear_flags;   // 1 = valid ear
  std::vector<double> ear_quality;  // smallest interior angle, degrees

  // The regions of faces that no way of clipping tiled: each is left
  // with the triangles the last way gave it.
  int32_t untiled = 0;

  int32_t triangle_count = 0;
  std::vector<int32_t> t0, t1, t2;
  std::vector<int32_t> face_of;  // per triangle, the number of its face

  // Set by the caller before tri_triangulate_faces where splitting may
  // take long (else a long work that runs is told, model/long_work.h);
  // when it says stop, the faces split so far are kept and stopped is
  // set.
  TriProgress progress;
  bool stopped = false;
};

// A new list holding copies of the mesh's vertices, face sizes and indices.
FaceList* tri_faces_new(const MeshElem* mesh);
// Splits every face and appends its triangles. The int is accepted for the
// callers that pass a mode; it changes nothing. A face that is degenerate in
// every projection, has fewer than three corners, names a vertex that does
// not exist or lies at no finite place yields no triangle. A face is split
// in the axis plane of its largest area (by its normal). The triangles of a
// face that neither crosses nor touches itself, or only touches itself and
// goes once round all it encloses (holes joined by bridges), tile it. Any
// other face is cut where its sides cross or touch into the regions it
// encloses, and those with a winding other than zero are tiled once each
// (the nonzero rule of face_crossings.h), each turning as the outline goes
// round it: the points where sides cross are added to the vertices. Sides
// and crossings are decided exactly (orient.h), so neither the start
// corner nor the direction changes what is filled. No triangle without
// area is written. A region no way of clipping tiles is counted in
// untiled. The time grows about as m log m with the m corners and
// crossings of a face.
void tri_triangulate_faces(FaceList* list, int mode);
void tri_faces_free(FaceList* list);
// True when a face of the mesh has an area: not all the points of every
// face coincide or lie on one line (within rounding of the face's largest
// extent).
// What has none is written by no 3D writer.
bool tri_mesh_has_area(const MeshElem& mesh);
// The judgement of tri_mesh_has_area for one face through the n points,
// which every reader of meshes makes alike: a mesh read is one the
// writers write.
bool tri_points_have_area(const Point3* p, size_t n);

// Signed area of the polygon through pts[idx[0]], ..., pts[idx[n-1]].
double tri_subpolygon_area(int n, const int32_t* idx, const Point2* pts);
// Appends (remaining[i-1], remaining[i], remaining[i+1]), positions wrapping,
// and removes position i.
void tri_cut_ear(FaceList* list, int i);
// Smallest interior angle of the triangle in degrees; 0 when it has a side of
// length 0.
double tri_min_angle(Point2 a, Point2 b, Point2 c);

// A vertex number as faces are read: a negative index counts as its
// absolute value; -1 when it names no vertex of the list.
int32_t tri_vertex_number(int32_t raw, int32_t vertex_count);

// Appends a new mesh (cur_layer, cur_pen, cur_line_type, material "Default",
// flag 0), made by TriangleJoiner (triangle_joiner.h), whose faces are the coplanar, edge-sharing triangles
// of mesh joined into polygons, and returns true. Faces of another size than 3 contribute nothing, nor does a
// triangle that repeats an earlier one corner for corner; one with a repeated vertex comes out alone. The
// time grows about linearly with the triangles. When progress says stop, nothing is appended and false is
// returned. The given mesh is left to the caller. "Coplanar" is vec3_same_plane's loose judgement; with
// off_plane at 0 or more, a triangle also joins only when its corners lie within off_plane of the plane of
// the triangle the polygon grew from, so that every polygon is flat to that distance and splits into
// triangles that follow the surface (a fine curved mesh's neighbours are nearly coplanar). With as_written, a
// polygon is kept only where the writers' split (tri_triangulate_faces) gives back the very triangles it was
// joined from, each taken at any corner, so that the mesh is written as the same triangles. Where ears alike
// make the split depend on the corner the polygon begins at, several are tried (every one of a polygon of up
// to 40 corners), one that gives the triangles in their order before others, and the polygon begins at the
// corner found. A polygon no start gives back, or of more than 256 corners, is joined again from its first
// triangle as one of up to 12 corners, and where that one does not split
// back either, a triangle at a time, each kept only while the polygon
// still splits into its triangles; the triangles it leaves out begin
// polygons of their own later.
bool tri_merge_triangles(const MeshElem* mesh, const TriProgress& progress = {}, double off_plane = -1,
                         bool as_written = false);
// poly holds n vertex numbers and has room for one more. When the triangle
// (a, b, c) shares an edge with the polygon, its third vertex is inserted
// between that edge's ends and 1 is returned. A triangle whose third vertex
// already belongs to the polygon is refused (0), so no polygon visits a
// vertex twice.
int tri_insert_shared_vertex(int32_t* poly, int n, int32_t a, int32_t b, int32_t c);
