#pragma once

// Splitting one face that does not cross itself into triangles by ear
// clipping, in about n log n for n corners. Where all ears are alike the
// first position is cut; each triangle is (corner before the cut corner,
// cut corner, corner after it), in the face's own turning sense.

#include <functional>
#include <memory>

struct FaceList;

class EarClipper {
 public:
  EarClipper();
  ~EarClipper();
  EarClipper(const EarClipper&) = delete;
  EarClipper& operator=(const EarClipper&) = delete;

  // Appends the triangles of the face whose vertex numbers are the first
  // l.remaining_count of l.remaining, its corners at l.work, to the
  // triangles of l. The face may touch itself or have holes joined by
  // bridges. Returns false where it found no ear before the end, or made
  // a triangle that turns against the face, so that the triangles cannot
  // tile it (they are left appended, for the caller to take back): a face
  // that crosses itself, or where parts meeting in a point fooled it.
  // With slits_first, the corners that turn back on themselves are cut
  // before any other ear. progress (it may be empty) is told the share of
  // corners cut now and then; when it says stop, false is returned and
  // stopped() is true. Unless exact_only, a corner within rounding of an
  // ear's diagonal blocks it as one on it does, which keeps slivers out
  // where another ear will do.
  bool split(FaceList& l, bool slits_first, const std::function<bool(double)>& progress = {},
             bool exact_only = false);
  bool stopped() const;

 private:
  struct Work;
  std::unique_ptr<Work> work_;
};
