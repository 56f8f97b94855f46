#pragma once

// LightWave object export (p_file_export_lwo): the marked meshes, with the
// marked walls turned into meshes, as one object file of the older "LWOB"
// kind: an IFF file of a point list, a surface name list, a polygon list and
// one surface description per material. Every number is big-endian.
// Coordinates are relative to a reference point the user clicks, with the
// drawing's height as the file's second axis. Faces are written as they are
// stored, with any number of vertices. What that form cannot hold (more
// than 65536 points in all, a face of more than 65535 corners) is written
// in the newer "LWO2" form, which numbers points in up to 24 bits.

#include <cstdint>
#include <cstdio>

#include "model/elem.h"

// Polygons of the older form address their vertices by 16-bit numbers: it
// holds at most this many vertices in all.
inline constexpr int64_t LWO_MAX_VERTICES = 65536;

// Writes the file of the marked meshes, in list order, relative to ref. The
// material table holds every material the meshes name (mat_register was
// called for each); a mesh whose material is not in it gets the first
// surface. False when a write failed, or when the meshes hold more than
// either form can (indices outside their mesh, sizes past 32 bits).
bool lwo_write(std::FILE* f, const Point3& ref);

// The command: asks the scope, the reference point ("Point:",
// "Move/Confirm:") and the file ("Export LWOB..." on export_file and
// export_path), collects the materials, writes through a temporary file and
// clears every mark on the way out.
void lwo_export();
