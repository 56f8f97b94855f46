#pragma once

// Joining the coplanar triangles of a triangle mesh (a GTS import, the
// result of a boolean) back into polygons.

#include <optional>
#include <utility>

#include "model/elem.h"
#include "model/triangulate.h"

class TriangleJoiner {
 public:
  // See tri_merge_triangles for what joins and for off_plane and
  // as_written. The mesh must outlive the joiner.
  TriangleJoiner(const MeshElem& mesh, TriProgress progress, double off_plane, bool as_written)
      : mesh_(mesh), progress_(std::move(progress)), off_plane_(off_plane), as_written_(as_written) {}

  // The joined mesh: the same vertices, the polygons as faces, material
  // "Default", flag 0; nothing when progress said stop.
  std::optional<MeshElem> join() const;

 private:
  const MeshElem& mesh_;
  TriProgress progress_;
  double off_plane_;
  bool as_written_;
};
