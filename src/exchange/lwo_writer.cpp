#include "exchange/lwo_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "building/solid/wall_mesh.h"
#include "display/export_scope.h"
#include "exchange/export_2d.h"
#include "exchange/export_check.h"
#include "exchange/export_origin.h"
#include "exchange/material_table.h"
#include "model/consts.h"
#include "model/files/fio.h"
#include "model/long_work.h"
#include "model/nls.h"
#include "model/settings.h"
#include "model/triangulate.h"
#include "model/ui.h"
#include "tools/tool_common.h"

namespace {

// The 4 bytes of "LWOB" and the three chunk heads of PNTS, SRFS and POLS.
constexpr uint64_t FORM_FIXED = 28;
// A SURF chunk beyond its name: COLR (10 bytes), TRAN, SPEC and DIFF (8 each).
constexpr uint64_t SURF_PARTS = 34;

// Each pass shows how far it is; after a Cancel the passes end at once
// and what they wrote goes with the temporary file. What has no area is
// not written.
template <class Fn>
void for_each_marked_mesh(Fn fn) {
  for (ElemHeader* e = elem_list_head; e && long_work_element(e); e = e->next)
    if (e->mark && e->kind == ELEM_MESH && tri_mesh_has_area(*elem_as<MeshElem>(e)))
      fn(*elem_as<MeshElem>(e));
}

// A surface name takes an even number of bytes: the identifier, a zero, and
// a second zero after an identifier of even length.
uint64_t name_size(const MaterialDef& m) { return static_cast<uint64_t>(m.identifier_length) + 1 + m.even; }

bool write_name(std::FILE* f, const MaterialDef& m) {
  static const char zeros[2] = {0, 0};
  return fio_write_block(f, m.identifier.c_str(), m.identifier_length) &&
         fio_write_block(f, zeros, 1 + m.even);
}

// A factor 0..1 as 0..255, cut toward zero; a preset value outside 0..1
// stays within the byte.
int byte_of(double v) {
  const double s = v * 255.0;
  if (!(s > 0.0)) return 0;
  if (s >= 255.0) return 255;
  return static_cast<int>(s);
}

bool write_u16(std::FILE* f, uint64_t v) {
  const uint16_t u = static_cast<uint16_t>(v);
  return fio_write_u16be(f, &u);
}

bool write_sub_u16(std::FILE* f, const char* tag, int value) {
  return fio_write_block(f, tag, 4) && write_u16(f, 2) && write_u16(f, static_cast<uint64_t>(value));
}

bool write_surf(std::FILE* f, const MaterialDef& m) {
  const uint8_t colour[4] = {static_cast<uint8_t>(byte_of(m.r)), static_cast<uint8_t>(byte_of(m.g)),
                             static_cast<uint8_t>(byte_of(m.b)), 0};
  return fio_write_chunk_header(f, "SURF", static_cast<uint32_t>(name_size(m) + SURF_PARTS)) &&
         write_name(f, m) && fio_write_block(f, "COLR", 4) && write_u16(f, 4) &&
         fio_write_block(f, colour, 4) && write_sub_u16(f, "TRAN", byte_of(m.transparency)) &&
         write_sub_u16(f, "SPEC", byte_of(m.highlight)) && write_sub_u16(f, "DIFF", 255);
}

// Big-endian pieces of a chunk of the newer form, gathered before its size
// is written.
class Chunk {
 public:
  void u16(uint32_t v) { bytes_ += {static_cast<char>(v >> 8), static_cast<char>(v)}; }
  void u32(uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  }
  void f32(float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    u32(u);
  }
  void id(const char* tag) { bytes_.append(tag, 4); }
  // A name and its zero, and a second zero where that leaves an odd length.
  void name(std::string_view s) {
    bytes_.append(s);
    bytes_.append(s.size() % 2 == 0 ? 2 : 1, '\0');
  }
  // A point or polygon number: two bytes below 0xFF00, else four whose
  // first is 0xFF.
  void vx(uint32_t v) {
    if (v < 0xFF00)
      u16(v);
    else
      u32(v | 0xFF000000u);
  }
  std::size_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A sub-chunk of a surface: a float and no envelope.
void surface_value(Chunk& c, const char* tag, double v) {
  c.id(tag);
  c.u16(6);
  c.f32(static_cast<float>(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0)));
  c.vx(0);
}

// The polygons of the newer form hold at most 1023 corners.
constexpr int32_t LWO2_MAX_CORNERS = 1023;

// The marked meshes in the newer form ("LWO2"), for what the older one
// cannot hold: one layer of every point, the faces as stored (a face of
// more corners than a polygon holds as its triangles), each tagged with its
// surface, and one surface per material. The points and the winding are
// those of the older form.
bool lwo2_write(std::FILE* f, const Point3& ref) {
  Chunk tags, layer, points, polygons, surface_tags;
  for (int i = 0; i < mat_count; ++i) tags.name(mat_table[i].identifier.view());
  layer.u16(0);
  layer.u16(0);
  for (int c = 0; c < 3; ++c) layer.f32(0.0f);
  layer.name("");
  polygons.id("FACE");
  surface_tags.id("SURF");
  uint64_t offset = 0, polygon = 0;
  bool fits = true;
  for_each_marked_mesh([&](const MeshElem& m) {
    for (const Point3& p : m.vertices) {
      points.f32(static_cast<float>(export_coordinate(p.x - ref.x)));
      points.f32(static_cast<float>(export_coordinate(p.z - ref.z)));
      points.f32(static_cast<float>(export_coordinate(p.y - ref.y)));
    }
    const uint32_t tag = static_cast<uint32_t>(mat_index(m.material.view()));
    auto put = [&](const int32_t* corners, int32_t n) {
      polygons.u16(static_cast<uint32_t>(n));
      for (int32_t k = 0; k < n; ++k) polygons.vx(static_cast<uint32_t>(offset + corners[k]));
      surface_tags.vx(static_cast<uint32_t>(polygon++));
      surface_tags.u16(tag);
    };
    // The triangles of each face too large for a polygon.
    std::unique_ptr<FaceList, void (*)(FaceList*)> triangles(nullptr, tri_faces_free);
    std::vector<std::vector<int32_t>> of_face;
    for (const int32_t n : m.face_sizes)
      if (n > LWO2_MAX_CORNERS && !triangles) {
        triangles.reset(tri_faces_new(&m));
        tri_triangulate_faces(triangles.get(), 1);
        export_count_untiled(*triangles);
        of_face.resize(m.face_sizes.size());
        for (int32_t t = 0; t < triangles->triangle_count; ++t)
          of_face[static_cast<std::size_t>(triangles->face_of[t])].push_back(t);
      }
    // The points where the sides of such a face cross, after the mesh's.
    const std::size_t point_count = triangles ? triangles->vertices.size() : m.vertices.size();
    for (std::size_t i = m.vertices.size(); i < point_count; ++i) {
      const Point3& p = triangles->vertices[i];
      points.f32(static_cast<float>(export_coordinate(p.x - ref.x)));
      points.f32(static_cast<float>(export_coordinate(p.z - ref.z)));
      points.f32(static_cast<float>(export_coordinate(p.y - ref.y)));
    }
    std::size_t at = 0;
    for (std::size_t k = 0; k < m.face_sizes.size(); ++k) {
      const int32_t n = m.face_sizes[k];
      if (n <= LWO2_MAX_CORNERS) {
        put(m.indices.data() + at, n);
      } else {
        for (const int32_t t : of_face[k]) {
          const int32_t corners[3] = {triangles->t0[t], triangles->t1[t], triangles->t2[t]};
          put(corners, 3);
        }
      }
      at += static_cast<std::size_t>(n);
    }
    offset += static_cast<uint64_t>(point_count);
  });
  // Point and polygon numbers hold 24 bits beyond 0xFF00.
  if (offset > 0xFFFFFF || polygon > 0xFFFFFF) fits = false;
  std::vector<Chunk> surfaces(static_cast<std::size_t>(mat_count));
  for (int i = 0; i < mat_count; ++i) {
    const MaterialDef& d = mat_table[i];
    Chunk& s = surfaces[static_cast<std::size_t>(i)];
    s.name(d.identifier.view());
    s.name("");
    s.id("COLR");
    s.u16(14);
    for (const double c : {d.r, d.g, d.b})
      s.f32(static_cast<float>(std::clamp(std::isfinite(c) ? c : 0.0, 0.0, 1.0)));
    s.vx(0);
    surface_value(s, "DIFF", 1.0);
    surface_value(s, "SPEC", d.highlight);
    surface_value(s, "TRAN", d.transparency);
  }
  const std::pair<const char*, const Chunk*> chunks[] = {
      {"TAGS", &tags}, {"LAYR", &layer}, {"PNTS", &points}, {"POLS", &polygons}, {"PTAG", &surface_tags}};
  uint64_t form = 4;
  for (const auto& [tag, c] : chunks) form += 8 + c->size();
  for (const Chunk& s : surfaces) form += 8 + s.size();
  if (!fits || form > std::numeric_limits<uint32_t>::max()) return false;
  bool ok = fio_write_chunk_header(f, "FORM", static_cast<uint32_t>(form)) && fio_write_block(f, "LWO2", 4);
  auto write = [&](const char* tag, const Chunk& c) {
    ok = ok && fio_write_chunk_header(f, tag, static_cast<uint32_t>(c.size())) &&
         std::fwrite(c.bytes().data(), 1, c.size(), f) == c.size();
  };
  for (const auto& [tag, c] : chunks) write(tag, *c);
  for (const Chunk& s : surfaces) write("SURF", s);
  return ok;
}

}  // namespace

bool lwo_write(std::FILE* f, const Point3& ref) {
  uint64_t vertices = 0, pols_words = 0;
  bool sound = true, fits = true;
  for_each_marked_mesh([&](const MeshElem& m) {
    vertices += static_cast<uint64_t>(m.vertex_count());
    uint64_t indices = 0;
    for (int32_t n : m.face_sizes) {
      if (n < 0) sound = false;
      if (n > std::numeric_limits<uint16_t>::max()) fits = false;
      indices += static_cast<uint64_t>(std::max(n, 0));
    }
    if (indices > m.indices.size()) sound = false;
    for (int32_t k : m.indices)
      if (k < 0 || k >= m.vertex_count()) sound = false;
    pols_words += indices + 2 * m.face_sizes.size();
  });
  if (!sound) return false;
  // Past what the older form's 16-bit numbers hold, the file takes the
  // newer form, which numbers its points in up to 24 bits.
  if (!fits || vertices > static_cast<uint64_t>(LWO_MAX_VERTICES)) return lwo2_write(f, ref);
  uint64_t srfs = 0, surfs = 0;
  for (int i = 0; i < mat_count; ++i) {
    srfs += name_size(mat_table[i]);
    surfs += 8 + name_size(mat_table[i]) + SURF_PARTS;
  }
  const uint64_t pnts = 12 * vertices, pols = 2 * pols_words;
  const uint64_t form = pnts + srfs + pols + surfs + FORM_FIXED;
  // Chunk sizes are 32-bit: what does not fit is not written at all rather
  // than written wrapped.
  if (form > std::numeric_limits<uint32_t>::max()) return false;

  bool ok = fio_write_chunk_header(f, "FORM", static_cast<uint32_t>(form)) && fio_write_block(f, "LWOB", 4) &&
            fio_write_chunk_header(f, "PNTS", static_cast<uint32_t>(pnts));
  for_each_marked_mesh([&](const MeshElem& m) {
    for (const Point3& p : m.vertices) {
      // The file's second axis is the drawing's height.
      const float v[3] = {static_cast<float>(export_coordinate(p.x - ref.x)),
                          static_cast<float>(export_coordinate(p.z - ref.z)),
                          static_cast<float>(export_coordinate(p.y - ref.y))};
      ok = ok && fio_write_f32be(f, &v[0]) && fio_write_f32be(f, &v[1]) && fio_write_f32be(f, &v[2]);
    }
  });
  ok = ok && fio_write_chunk_header(f, "SRFS", static_cast<uint32_t>(srfs));
  for (int i = 0; i < mat_count; ++i) ok = ok && write_name(f, mat_table[i]);
  ok = ok && fio_write_chunk_header(f, "POLS", static_cast<uint32_t>(pols));
  uint64_t offset = 0;
  for_each_marked_mesh([&](const MeshElem& m) {
    // Surfaces are found by the material name itself; the file holds the
    // identifiers, which two names may share before they are made unique.
    const uint64_t surface = 1 + static_cast<uint64_t>(mat_index(m.material.view()));
    std::size_t at = 0;
    for (int32_t n : m.face_sizes) {
      ok = ok && write_u16(f, static_cast<uint64_t>(n));
      for (int32_t k = 0; k < n; ++k)
        ok = ok && write_u16(f, offset + static_cast<uint64_t>(m.indices[at + k]));
      ok = ok && write_u16(f, surface);
      at += static_cast<std::size_t>(n);
    }
    offset += static_cast<uint64_t>(m.vertex_count());
  });
  for (int i = 0; i < mat_count; ++i) ok = ok && write_surf(f, mat_table[i]);
  return ok;
}

namespace {

// Frees the material table on every way out of the export.
struct MaterialTableScope {
  MaterialTableScope() { mat_table_init(); }
  ~MaterialTableScope() { mat_table_free(); }
  MaterialTableScope(const MaterialTableScope&) = delete;
  MaterialTableScope& operator=(const MaterialTableScope&) = delete;
};

}  // namespace

void lwo_export() {
  // A mark left behind would keep the element out of the next save, so they
  // are cleared however the export ends.
  ExportMarks marks;
  if (msgbox_ask_export_scope("LWO") == 0) return;

  // The reference point is offered: the corner of what is exported, near
  // enough for the floats of the file to keep millimetres. Return takes it,
  // a click or typed coordinates give another.
  const Point3 corner = local_corner_of_marked();
  InputRequest r;
  tool_fill_request(r, {{STEP_NEXT_POINT, nls_mark("Point:")}, {STEP_CONFIRM, nls_mark("Move/Confirm:")}});
  r.npoints = 1;
  r.x[0] = corner.x;
  r.y[0] = corner.y;
  r.z[0] = corner.z;
  if (input_run_request(&r) != INPUT_DONE) return;
  const int k = r.npoints - 1;
  const Point3 ref{r.x[k], r.y[k], r.z[k], 0};
  const bool offered = ref.x == corner.x && ref.y == corner.y && ref.z == corner.z;

  const std::string path = export_choose_file(nls_translate("Export LWOB..."), ".lwo");
  if (path.empty()) return;

  std::optional<WallTempMeshes> walls;
  if (!export_step(nls_mark("Export LWOB..."), [&walls] { walls.emplace(); })) return;
  for (ElemHeader* e = elem_list_head; e; e = e->next)
    if (e->layer == LAYER_TEMP_3D) e->mark = 1;

  // The materials are asked about before the file is made, so a cancel
  // leaves the chosen file as it was.
  MaterialTableScope table;
  bool registered = true;
  for (ElemHeader* e = elem_list_head; e && registered; e = e->next)
    if (e->mark && e->kind == ELEM_MESH)
      registered = mat_register(elem_as<MeshElem>(e)->material.view()) != 0;
  if (!registered) return;

  FioSafeWriter file(path);
  if (!file.stream()) {
    ui().msgbox_error(file.failure_message("Cannot open file").c_str());
    return;
  }
  if (path.size() < export_file.capacity) export_file = path;
  export_refused_clear();
  bool written = false;
  {
    ExportCoordinates limits(EXPORT_FLOAT_LIMIT, "LightWave", false);
    errno = 0;
    written = lwo_write(file.stream(), ref);
    if (!written) file.abandon(errno);
  }
  // A point no float holds spoils the file: it goes with the temporary file.
  if (export_refusal_shown()) return;
  if (!file.commit()) {
    ui().msgbox_error(file.failure_message("Cannot write file").c_str());
    return;
  }
  // A reference point far from the drawing keeps its points as coarsely as
  // the world origin would.
  std::vector<const MeshElem*> meshes;
  for (ElemHeader* e = elem_list_head; e; e = e->next)
    if (e->mark && e->kind == ELEM_MESH) meshes.push_back(elem_as<MeshElem>(e));
  const std::string told =
      export_origin_text(offered ? ref : Point3{0, 0, 0, 0}, export_float_loss(meshes, ref));
  if (!told.empty()) ui().msgbox_message(nls_translate("Message"), told.c_str());
  export_tell_meshes_without_area("LightWave");
  export_tell_untiled_faces("LightWave");
}
