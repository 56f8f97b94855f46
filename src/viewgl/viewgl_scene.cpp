/*
 * Turns the meshes of a chunk file into a flat-shaded triangle buffer and works out the orbit
 * camera's matrices. view_scene_load reads the file into the global element list, takes the local
 * corner over every mesh, then hands each mesh to view_scene_add_mesh, and frees the elements
 * again afterwards. view_scene_add_mesh triangulates the mesh, appends nine floats per corner and
 * widens the scene's box through grow. view_camera_fit needs that box, so it runs after loading.
 * Orbit and zoom only change the camera's fields, and view_camera_matrices derives the rotation
 * and the model-view-projection from them.
 */
#include "viewgl/viewgl_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "model/elem.h"
#include "model/files/fio.h"
#include "model/files/kavfile.h"
#include "model/layers.h"
#include "model/local_corner.h"
#include "model/settings.h"
#include "model/triangulate.h"

// A pen whose brightest channel is below 0.35 gets 0.55 added to each channel. For example, black
// (0, 0, 0) becomes (0.55, 0.55, 0.55), and (0.3, 0.1, 0) becomes (0.85, 0.65, 0.55). Pens at or
// above the threshold keep their colour.
void view_pen_colour(int pen, float rgb[3]) {
  const PenDef& p = pen_def(pen);
  rgb[0] = static_cast<float>(p.r);
  rgb[1] = static_cast<float>(p.g);
  rgb[2] = static_cast<float>(p.b);
  // Black and near-black pens draw lines well but would give black solids.
  const float light = std::max({rgb[0], rgb[1], rgb[2]});
  if (light < 0.35f)
    for (int i = 0; i < 3; ++i) rgb[i] = 0.55f + rgb[i];
}

namespace {

// With first set, the box is reset to the point, so the zero default box of an empty scene does
// not stretch the bounds out to the corner point.
void grow(ViewScene& scene, const Point3& p, bool first) {
  const double c[3] = {p.x, p.y, p.z};
  for (int i = 0; i < 3; ++i) {
    if (first || c[i] < scene.min[i]) scene.min[i] = c[i];
    if (first || c[i] > scene.max[i]) scene.max[i] = c[i];
  }
}

}  // namespace

void view_scene_add_mesh(ViewScene& scene, const MeshElem& mesh) {
  float colour[3];
  view_pen_colour(mesh.pen, colour);
  // The face list is allocated here and freed at the end of the method; every path through the
  // loop reaches that free.
  FaceList* list = tri_faces_new(&mesh);
  tri_triangulate_faces(list, 0);
  for (int32_t k = 0; k < list->triangle_count; ++k) {
    const int32_t idx[3] = {list->t0[k], list->t1[k], list->t2[k]};
    Point3 p[3];
    bool valid = true;
    for (int i = 0; i < 3; ++i) {
      // A triangle with any index outside 0 to vertex_count - 1 is skipped rather than read.
      valid = valid && idx[i] >= 0 && idx[i] < list->vertex_count;
      if (valid) p[i] = list->vertices[idx[i]];
    }
    if (!valid) continue;
    // The points are moved relative to scene.corner before the normal and the box are computed, so
    // the box is relative to the corner too.
    for (Point3& q : p) q = local_point(q, scene.corner);
    const double ux = p[1].x - p[0].x, uy = p[1].y - p[0].y, uz = p[1].z - p[0].z;
    const double vx = p[2].x - p[0].x, vy = p[2].y - p[0].y, vz = p[2].z - p[0].z;
    // The normal is (p1 - p0) × (p2 - p0), so it follows the face's winding.
    double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Collinear or repeated corners give a zero length, and NaN coordinates fail the test, so such
    // triangles are dropped instead of getting an undefined normal.
    if (!(len > 0.0)) continue;
    for (double& c : n) c /= len;
    for (const Point3& q : p) {
      grow(scene, q, scene.vertices.empty());
      // All three corners carry the same face normal, which gives the flat shading.
      const float v[VIEW_FLOATS_PER_VERTEX] = {static_cast<float>(q.x),
                                               static_cast<float>(q.y),
                                               static_cast<float>(q.z),
                                               static_cast<float>(n[0]),
                                               static_cast<float>(n[1]),
                                               static_cast<float>(n[2]),
                                               colour[0],
                                               colour[1],
                                               colour[2]};
      scene.vertices.insert(scene.vertices.end(), v, v + VIEW_FLOATS_PER_VERTEX);
    }
  }
  tri_faces_free(list);
}

// Clears the current drawing first, because chunks are read into the global element list. The
// corner is taken over all meshes in a first pass, since every mesh must be placed relative to the
// same point. The list is freed afterwards, so the scene only keeps its floats. A failed read or a
// damaged file still returns the meshes read before the damage.
std::string view_scene_load(const std::string& path, ViewScene& scene) {
  FioFile in(path.c_str(), "rb");
  if (!in) return "cannot open " + path;
  if (kavfile_read_header(in.get()) == 0) return path + " is not a Kavro file";
  drawing_free();
  KavReadReport report;
  loaded_count = 0;
  const int read = kavfile_read_chunks(in.get(), 0, KAV_READ_ELEMENTS_ONLY, &report);
  LocalCorner corner;
  for (ElemHeader* e = elem_list_head; e; e = e->next)
    if (const MeshElem* mesh = elem_as<MeshElem>(e)) corner.take(*mesh);
  scene.corner = corner.corner();
  for (ElemHeader* e = elem_list_head; e; e = e->next)
    if (const MeshElem* mesh = elem_as<MeshElem>(e)) view_scene_add_mesh(scene, *mesh);
  drawing_free();
  if (!read || report.damaged) return path + " is damaged; only its first part is shown";
  if (report.rejected) return path + " holds meshes that are not valid; they are left out";
  return "";
}

void view_camera_fit(const ViewScene& scene, OrbitCamera& camera) {
  if (scene.empty()) return;
  double radius = 0.0;
  for (int i = 0; i < 3; ++i) {
    camera.target[i] = (scene.min[i] + scene.max[i]) / 2;
    const double half = (scene.max[i] - scene.min[i]) / 2;
    radius += half * half;
  }
  radius = std::max(std::sqrt(radius), 1e-3);
  camera.distance = radius / std::sin(camera.fov / 2) * 1.05;
}

void view_camera_orbit(OrbitCamera& camera, double dx, double dy) {
  // The view turns 0.01 radian per pixel, so a drag of 100 pixels to the right changes yaw by -1.
  // Pitch is clamped to ±1.5, just short of ±π/2.
  camera.yaw -= dx * 0.01;
  camera.pitch = std::clamp(camera.pitch + dy * 0.01, -1.5, 1.5);
}

void view_camera_zoom(OrbitCamera& camera, double steps) {
  // Each step multiplies the distance by 0.85, so two steps give 0.7225 of it, and negative steps
  // move the camera away. The clamp keeps the distance between 1e-3 and 1e7.
  camera.distance = std::clamp(camera.distance * std::pow(0.85, steps), 1e-3, 1e7);
}

void view_camera_matrices(const OrbitCamera& c, int width, int height, float rotation[9], float mvp[16]) {
  // The eye on a sphere around the target, z up.
  const double cp = std::cos(c.pitch), sp = std::sin(c.pitch);
  // back is a unit vector, since cos²(pitch)·(cos² + sin²)(yaw) + sin²(pitch) = 1.
  const double back[3] = {cp * std::cos(c.yaw), cp * std::sin(c.yaw), sp};  // target to eye
  const double eye[3] = {c.target[0] + back[0] * c.distance, c.target[1] + back[1] * c.distance,
                         c.target[2] + back[2] * c.distance};
  // Right = up x back, true up = back x right.
  double right[3] = {-back[1], back[0], 0.0};
  const double rl = std::hypot(right[0], right[1]);
  // When back is vertical, (0, 0, 1) × back is zero and has no direction, so the x axis is taken
  // as right.
  if (rl > 0) {
    right[0] /= rl;
    right[1] /= rl;
  } else {
    right[0] = 1;
  }
  // up = back × right, which completes a right-handed frame of unit vectors that are perpendicular
  // to each other.
  const double up[3] = {back[1] * right[2] - back[2] * right[1], back[2] * right[0] - back[0] * right[2],
                        back[0] * right[1] - back[1] * right[0]};
  // Rows of the view rotation are right, up, back.
  const double* rows[3] = {right, up, back};
  double view[16] = {};
  for (int r = 0; r < 3; ++r) {
    // The matrix is column-major, so view[k * 4 + r] is row r, column k. The translation in the
    // last column is the rotated eye, negated, which puts the eye at the origin.
    for (int k = 0; k < 3; ++k) view[k * 4 + r] = rows[r][k];
    view[12 + r] = -(rows[r][0] * eye[0] + rows[r][1] * eye[1] + rows[r][2] * eye[2]);
  }
  view[15] = 1;
  // The rotation is the top-left 3 × 3 block of the view matrix, kept column-major.
  for (int col = 0; col < 3; ++col)
    for (int r = 0; r < 3; ++r) rotation[col * 3 + r] = static_cast<float>(view[col * 4 + r]);

  // A height of zero gives an aspect of 1 instead of a division by zero.
  const double aspect = height > 0 ? static_cast<double>(width) / height : 1.0;
  const double f = 1.0 / std::tan(c.fov / 2);
  // Near and far around the scene, whatever its size.
  const double near_plane = std::max(c.distance * 0.01, 1e-4);
  const double far_plane = c.distance * 100.0;
  double proj[16] = {};
  // This is the usual OpenGL perspective, which maps eye depths from -near to -far onto -1 to 1.
  proj[0] = f / aspect;
  proj[5] = f;
  proj[10] = (far_plane + near_plane) / (near_plane - far_plane);
  proj[11] = -1;
  proj[14] = 2 * far_plane * near_plane / (near_plane - far_plane);
  for (int col = 0; col < 4; ++col)
    for (int r = 0; r < 4; ++r) {
      double s = 0;
      // mvp = proj × view; both are column-major, so the product is taken column by column.
      for (int k = 0; k < 4; ++k) s += proj[k * 4 + r] * view[col * 4 + k];
      mvp[col * 4 + r] = static_cast<float>(s);
    }
}
