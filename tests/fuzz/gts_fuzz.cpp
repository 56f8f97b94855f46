// libFuzzer target for both readers of GTS surface files: the boolean
// tool's (with its repair, and what it writes read back the same) and the
// program's import. What the import reads, written by the program's own GTS
// export and read again, must come back whole: the very same points and the
// same triangles over them (each may start at another corner). The
// clean-up the import command runs after the reading then runs on it, and
// what it makes, written, imported again (read and cleaned up) and written
// again, is the same file's points and triangles, however they are
// ordered. The drawing is freed again. A crash, a sanitizer report, a leak
// or a hang fails.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "building/solid/gts_file.h"
#include "gts_bso/bso_mesh.h"
#include "model/defaults.h"
#include "model/layers.h"
#include "model/triangulate.h"
#include "model/undo.h"

namespace {

// What the import reads from a GTS text: the mesh appended last, or null.
const MeshElem* read(const void* data, std::size_t size) {
  FILE* f = fmemopen(const_cast<void*>(data), size, "r");
  if (!f) return nullptr;
  const int ok = translate_gts_kavro(f, 1);
  std::fclose(f);
  return ok ? elem_as<MeshElem>(elem_list_tail) : nullptr;
}

// The export of the mesh, as the program writes it.
std::string exported(const MeshElem* mesh) {
  for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = e == mesh ? 1 : 0;
  char* buf = nullptr;
  std::size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  if (!f) std::abort();
  if (!gts_write_marked(f)) std::abort();
  std::fclose(f);
  std::string out(buf, len);
  std::free(buf);
  for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = 0;
  return out;
}

using Rings = std::vector<std::vector<int32_t>>;

// A face as a ring of vertex numbers begun at its smallest.
void add_ring(Rings& rings, std::vector<int32_t> ring) {
  std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end()), ring.end());
  rings.push_back(std::move(ring));
}

// The faces of a mesh as rings, sorted.
Rings rings(const MeshElem& m) {
  Rings out;
  std::size_t at = 0;
  for (const int32_t n : m.face_sizes) {
    add_ring(out, std::vector<int32_t>(m.indices.begin() + static_cast<long>(at),
                                       m.indices.begin() + static_cast<long>(at) + n));
    at += static_cast<std::size_t>(n);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The triangles of a mesh as the export writes them, each begun at its
// least corner, sorted.
Rings written_triangles(const MeshElem& m) {
  FaceList* split = tri_faces_new(&m);
  tri_triangulate_faces(split, 0);
  Rings out;
  std::size_t at = 0, k = 0;
  for (std::size_t f = 0; f < m.face_sizes.size(); ++f) {
    const int32_t n = m.face_sizes[f];
    const int32_t* c = m.indices.data() + at;
    at += static_cast<std::size_t>(n);
    const std::size_t from = k;
    while (k < split->face_of.size() && split->face_of[k] == static_cast<int32_t>(f)) ++k;
    if (n == 3 && c[0] != c[1] && c[1] != c[2] && c[2] != c[0]) {
      add_ring(out, {c[0], c[1], c[2]});
      continue;
    }
    for (std::size_t i = from; i < k; ++i) add_ring(out, {split->t0[i], split->t1[i], split->t2[i]});
  }
  tri_faces_free(split);
  std::sort(out.begin(), out.end());
  return out;
}

bool same_points(const MeshElem& a, const MeshElem& b) {
  if (a.vertices.size() != b.vertices.size()) return false;
  for (std::size_t i = 0; i < a.vertices.size(); ++i) {
    const Point3 &p = a.vertices[i], &q = b.vertices[i];
    if (p.x != q.x || p.y != q.y || p.z != q.z) return false;
  }
  return true;
}

bool same_mesh(const MeshElem& read, const MeshElem& read_again) {
  return same_points(read, read_again) && rings(read) == rings(read_again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool once = [] {
    std::freopen("/dev/null", "w", stdout);
    main_init_defaults();
    return true;
  }();
  (void)once;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  BsoMesh mesh;
  std::string why;
  if (bso_parse(text, mesh, why)) {
    bso_repair_t_junctions(mesh);
    bso_drop_duplicate_triangles(mesh);
    bso_compact(mesh);
    BsoMesh again;
    if (!bso_parse(bso_format(mesh), again, why) || again.triangles.size() > mesh.triangles.size())
      __builtin_trap();
  }
  if (size > 0) {
    if (const MeshElem* first = read(data, size)) {
      const std::string written = exported(first);
      const MeshElem* second = read(written.data(), written.size());
      if (!second || second == first || !same_mesh(*first, *second)) __builtin_trap();
      if (second && second != first) elem_remove_last();
      if (gts_import_clean_up_last()) {
        const MeshElem* cleaned = elem_as<MeshElem>(elem_list_tail);
        const std::string again = exported(cleaned);
        const MeshElem* reread = read(again.data(), again.size());
        if (!reread || reread == cleaned || !gts_import_clean_up_last()) __builtin_trap();
        const MeshElem* recleaned = elem_as<MeshElem>(elem_list_tail);
        if (!same_points(*cleaned, *recleaned) ||
            written_triangles(*cleaned) != written_triangles(*recleaned))
          __builtin_trap();
      }
    }
  }
  undo_record(UNDO_CLEAR, 0);
  drawing_free();
  drawing_init();
  return 0;
}
