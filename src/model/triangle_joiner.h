#pragma once

// Joining the coplanar triangles of a triangle mesh (a GTS import, the
// result of a boolean) back into polygons.
//
// The phases: read_triangles finds the faces that are triangles to join
// and those that repeat another; index_edges sorts the triangles by their
// edges; then each free triangle in order begins a polygon (join_from):
// begin_ring, grow it across shared edges (offer_at, join), and, where it
// must be written as the triangles it was joined from, check that it
// splits back into them (splits_into_members), or grow it again smaller.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/elem.h"
#include "model/triangulate.h"

class StartCheck;

class TriangleJoiner {
 public:
  // See tri_merge_triangles for what joins and for off_plane and
  // as_written. The mesh must outlive the joiner.
  TriangleJoiner(const MeshElem& mesh, TriProgress progress, double off_plane, bool as_written);
  ~TriangleJoiner();
  TriangleJoiner(const TriangleJoiner&) = delete;
  TriangleJoiner& operator=(const TriangleJoiner&) = delete;

  // The joined mesh: the same vertices, the polygons as faces, material
  // "Default", flag 0; nothing when progress said stop.
  std::optional<MeshElem> join();

 private:
  using Tri3 = std::array<int32_t, 3>;
  // How a polygon grows: WHOLE joins what joins, but no triangle of a
  // polygon that did not split back whole; CAPPED joins what joins up to
  // a few corners; CHECKED likewise, but keeps a join only where the
  // polygon then splits into its triangles.
  enum Phase { WHOLE, CAPPED, CHECKED };

  void read_triangles();
  void index_edges();
  bool join_from(int j);
  void begin_ring();
  bool grow();
  bool join(int k);
  void offer_at(int32_t a, int32_t b, int from);
  bool splits_into_members(int tries, bool in_order);
  bool flat_with_first(int k) const;
  bool on_ring(int32_t a, int32_t b) const;
  bool go_on();
  int32_t corner(int face, int k) const;
  Point3 point(int face, int k) const;

  const MeshElem& mesh_;
  TriProgress progress_;
  double off_plane_;
  bool as_written_;

  int32_t vertex_count_ = 0;
  int faces_ = 0;
  std::vector<int> offset_;       // of each valid triangle in the indices, else -1
  std::vector<uint8_t> state_;    // FREE, USED or ALONE
  std::vector<uint8_t> refused_;  // see join_from
  std::vector<std::pair<uint64_t, int>> at_edge_;
  std::vector<int32_t> next_, prev_;
  std::vector<int> stamp_;
  int ring_id_ = -1;
  std::vector<int32_t> out_sizes_, out_indices_;
  std::vector<int> now_, later_;  // now_: a min-heap of triangle numbers
  std::vector<int> members_, sorted_members_;
  std::vector<int32_t> ring_;
  std::vector<Tri3> wanted_;
  std::unique_ptr<StartCheck> check_;
  int placed_ = 0;
  // The polygon being grown: its first triangle, corners, size, plane,
  // phase and the vertex it begins at.
  int first_ = 0;
  int32_t c0_ = 0, c1_ = 0, c2_ = 0, size_ = 0, start_ = 0;
  Point3 normal_{};
  double normal_length_ = 0;
  Phase phase_ = WHOLE;
};
