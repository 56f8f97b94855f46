/*
 * Writes the Radiance texts of a render: materials (an optional colorpict pattern, then glass
 * and/or metal, or else trans or plastic), light spheres, mesh faces as polygons, the sky glow,
 * the rad control file and the gensky argument list. Every number goes through OutText or
 * StringOut formatting, and scene points go through local_point and export_coordinate.
 * rad_write_polygons shares the counter *next with its caller, which keeps polygon names distinct
 * across meshes.
 */
#include "exchange/rad_writer.h"

#include <algorithm>
#include <cstdio>

#include "exchange/export_check.h"
#include "exchange/out_text.h"
#include "model/local_corner.h"

namespace {

// An out-of-range setting takes the nearest table entry: a resolution of 9 gives index 7 ("8192
// 6144"), and -1 gives 0.
int clamp_index(int v, int last) { return std::clamp(v, 0, last); }

// Formats through StringOut rather than printf, so the text does not depend on the locale.
std::string number(double v, int decimals) {
  StringOut s;
  s.fixed(v, decimals);
  return s.text();
}

bool has_blank(const std::string& s) { return s.find_first_of(" \t\n\r\f\v") != std::string::npos; }

// The four orientation words of the picture pattern by texture mode. The
// default, spherical and cylindrical modes lie the picture flat like the
// z projection: the pattern always announces four words.
const char* orientation(int texture_mode) {
  switch (texture_mode) {
    case 2:
      return "-rx 90 -rz 90";
    case 3:
      return "-rx 90 -rz 0";
    default:
      return "-rx 0 -rz 0";
  }
}

}  // namespace

// Adds a '/' only when base_dir is non-empty and lacks one: "/home/u" gives "/home/u/tex/". An
// empty base_dir gives the relative "tex/".
std::string rad_texture_dir() {
  std::string dir = base_dir.c_str();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "tex/";
}

void rad_write_material(OutText& out, const MaterialDef& m, const std::string& texture_dir,
                        const Point3& corner) {
  const std::string id = m.identifier.c_str();
  // Untextured materials hang off "void"; a written pattern replaces it with the pattern's name.
  std::string modifier = "void";
  if (m.texture_mode != 0) {
    const std::string picture = texture_dir + m.image_file.c_str();
    // A word with a blank in it would split into two arguments and leave
    // the pattern's count wrong; such a material goes untextured.
    if (m.image_file.empty() || has_blank(picture)) {
      std::printf("Radiance: texture of %s left out: \"%s\"\n", id.c_str(), picture.c_str());
    } else {
      // A corner off the origin adds a second "-t x y z" transform, which is four more strings: 17
      // becomes 21. The 17 are clip_r clip_g clip_b, picture, picture.cal, two functions, -s and
      // its size, -t and its three offsets, and -rx, -rz with their angles.
      const bool moved = corner.x != 0.0 || corner.y != 0.0 || corner.z != 0.0;
      out << "void colorpict " << id << "_pattern\n";
      // repeat 1 selects the tile_ functions; any other value selects the pic_ ones.
      out << (moved ? "21" : "17") << " clip_r clip_g clip_b " << picture << " picture.cal "
          << (m.repeat == 1 ? "tile_u tile_v" : "pic_u pic_v") << " -s ";
      out.fixed(export_coordinate(m.size_x), 6) << " -t ";
      out.fixed(export_coordinate(m.offset_x), 6) << ' ';
      out.fixed(export_coordinate(m.offset_y), 6) << " 0.0 " << orientation(m.texture_mode);
      if (moved) {
        out << " -t ";
        out.fixed(-corner.x, 6) << ' ';
        out.fixed(-corner.y, 6) << ' ';
        // 0.0 - z yields +0.0 for a zero z, where -z would yield -0.0.
        out.fixed(0.0 - corner.z, 6);
      }
      // No integer arguments, then one real argument of value 1.
      out << " 0\n";
      out << "1 1\n\n";
      modifier = id + "_pattern\n";
    }
  }
  const double t = m.transparency;
  if (m.refraction == 1) {
    out << modifier << " glass " << id << "\n0\n0\n3 ";
    // Transmission blends the colour toward white by the transparency: t = 0.5 and r = 0.2 give
    // 0.60.
    out.f2(t + (1.0 - t) * m.r) << ' ';
    out.f2(t + (1.0 - t) * m.g) << ' ';
    out.f2(t + (1.0 - t) * m.b) << "\n\n";
  }
  // When both refraction and metallic are 1, both primitives are written under the same
  // identifier.
  if (m.metallic == 1) {
    out << modifier << " metal " << id << "\n0\n0\n5 ";
    out.f2(m.r) << ' ';
    out.f2(m.g) << ' ';
    out.f2(m.b) << ' ';
    // Specularity runs from 0.5 (reflection 0) to 1.0 (reflection 1). Roughness runs from 0.5
    // (highlight 0) down to 0 (highlight 1).
    out.f2(0.5 + 0.5 * m.reflection) << ' ';
    out.f2(0.5 - 0.5 * m.highlight) << "\n\n";
  }
  // Glass or metal ends the material here, so trans and plastic are never added to them.
  if (m.refraction == 1 || m.metallic == 1) {
    out << "\n";
    return;
  }
  if (t > 0.0) {
    out << modifier << " trans " << id << "\n0\n0\n7 ";
    // The seven trans reals are colour, specularity, roughness, transmissivity t and transmitted
    // specular (the highlight).
    for (double v : {m.r, m.g, m.b, 0.2 * m.reflection, 0.5 - 0.5 * m.highlight, t, m.highlight})
      out.f2(v) << ' ';
    out << "\n\n\n";
    return;
  }
  out << modifier << " plastic " << id << "\n0\n0\n5 ";
  out.f2(m.r) << ' ';
  out.f2(m.g) << ' ';
  out.f2(m.b) << ' ';
  // Plastic keeps specularity low: reflection 0.5 gives 0.10.
  out.f2(0.2 * m.reflection) << ' ';
  out.f2(0.5 - 0.5 * m.highlight) << "\n\n\n";
}

bool rad_write_material(std::FILE* f, const MaterialDef& m) {
  FileOut out(f);
  // The corner defaults to the origin, so the picture gets no second translation.
  rad_write_material(out, m, rad_texture_dir());
  out.flush();
  // Fails when OutText recorded a failure or the stream's error flag is set.
  return out.ok() && !std::ferror(f);
}

void rad_write_sky_glow(OutText& out) {
  // Two glow materials on skyfunc; the sky source points up (0 0 1) and the ground source down,
  // each over a 180-degree angle.
  out << "skyfunc glow skyglow\n0\n0\n4 .986 .986 1.205 0\n"
         "skyfunc glow groundglow\n0\n0\n4 .2 .2 .2 0\n"
         "skyglow source sky\n0\n0\n4 0 0 1 180\n"
         "groundglow source ground\n0\n0\n4 0 0 -1 180\n";
}

void rad_write_light(OutText& out, int n, const LightElem& light, const Point3& corner) {
  // Output grows with the square of the size: light_size 0.5 gives 30 × 0.25 = 7.5 before the
  // colour multiplies it.
  const double power = export_coordinate(30.0 * light.light_size * light.light_size);
  // The number n keeps the material bright.n and the sphere lamp.n distinct between lights.
  out << "void light bright.";
  out.integer(n) << "\n0\n0\n3 ";
  out.fixed(power * light.r, 6) << ' ';
  out.fixed(power * light.g, 6) << ' ';
  out.fixed(power * light.b, 6) << "\n\n";
  out << "bright.";
  out.integer(n) << " sphere lamp.";
  out.integer(n) << "\n0\n0\n4 ";
  const Point3 p = local_point(light.position, corner);
  out.fixed(export_coordinate(p.x), 4) << ' ';
  out.fixed(export_coordinate(p.y), 4) << ' ';
  out.fixed(export_coordinate(p.z), 4) << " 0.1\n\n";
}

void rad_write_polygons(OutText& out, const MeshElem& mesh, const std::string& material, int* next,
                        const Point3& corner) {
  const std::size_t vertex_count = mesh.vertices.size();
  std::size_t first = 0;
  for (const int32_t size : mesh.face_sizes) {
    // A negative face size counts as 0. Such a face is skipped and consumes no indices.
    const std::size_t n = size > 0 ? static_cast<std::size_t>(size) : 0;
    const std::size_t end = std::min(first + n, mesh.indices.size());
    // Every face is checked before any text is written. A skipped face still advances first by its
    // size, so later faces keep their indices. With sizes {3, 2, 4} and nine indices, face one is
    // written, face two is skipped and face three uses indices 5 to 8.
    bool whole = n >= 3 && first + n <= mesh.indices.size();
    for (std::size_t i = first; whole && i < end; ++i)
      whole = mesh.indices[i] >= 0 && static_cast<std::size_t>(mesh.indices[i]) < vertex_count;
    if (whole) {
      out << material << " polygon poly.";
      // The counter advances only for faces actually written.
      out.integer((*next)++) << "\n0\n0\n";
      out.integer(3 * static_cast<long long>(n)) << "\n";
      for (std::size_t i = first; i < end; ++i) {
        const Point3 p = local_point(mesh.vertices[static_cast<std::size_t>(mesh.indices[i])], corner);
        out.fixed(export_coordinate(p.x), 8) << ' ';
        out.fixed(export_coordinate(p.y), 8) << ' ';
        out.fixed(export_coordinate(p.z), 8) << "\n";
      }
      out << "\n";
    }
    first += n;
  }
}

void rad_write_rif(OutText& out, const RadJob& job) {
  const RadSettings& s = job.settings;
  const ViewCamera& c = job.camera;
  const Point3& o = job.corner;
  out << "OCTREE= kavro.oct\n";
  // -vtl makes the view parallel; otherwise the default perspective is used. The view is named
  // "a".
  out << (job.view_type == RAD_VIEW_LINEAR ? "view= a -vtl -vp " : "view= a -vp ");
  out.f2(c.eye_x - o.x) << ' ';
  out.f2(c.eye_y - o.y) << ' ';
  out.f2(c.eye_z - o.z) << " -vd ";
  // The direction is target minus eye, left unnormalised.
  out.f2(c.target_x - c.eye_x) << ' ';
  out.f2(c.target_y - c.eye_y) << ' ';
  out.f2(c.target_z - c.eye_z) << " -vh ";
  out.f2(c.view_angle) << " -vv ";
  // The vertical size is 0.75 of the horizontal, the 4:3 shape of every entry in the resolutions
  // table.
  out.f2(0.75 * c.view_angle) << "\n";
  // A scene of 1 is an exterior zone; any other value is interior.
  out << (s.scene == 1 ? "ZONE= E " : "ZONE= I ");
  const RadZone& z = job.zone;
  out.f2(z.xmin - o.x) << ' ';
  out.f2(z.xmax - o.x) << ' ';
  out.f2(z.ymin - o.y) << ' ';
  out.f2(z.ymax - o.y) << ' ';
  out.f2(z.zmin - o.z) << ' ';
  out.f2(z.zmax - o.z) << "\n";
  out << "AMBFILE=kavro.amb\n";
  out << "REPORT= 0.1666\n";
  static const char* const resolutions[] = {"160 120",  "320 240",   "640 480",   "800 600",
                                            "1024 768", "2048 1536", "4096 3072", "8192 6144"};
  out << "RESOLUTION= " << resolutions[clamp_index(s.resolution, 7)] << " 0\n";
  static const char* const levels[] = {"LOW", "MEDIUM", "HIGH"};
  out << "QUALITY= " << levels[clamp_index(s.quality, 2)] << "\n";
  if (s.shadows == 1) out << "PENUMBRAS= TRUE\n";
  out << "INDIRECT= ";
  out.integer(clamp_index(s.indirect, 2)) << "\n";
  out << "DETAIL= " << levels[clamp_index(s.detail, 2)] << "\n";
  out << "VARIABILITY= " << levels[clamp_index(s.variability, 2)] << "\n";
  // Only mode 1 names the picture and adds render and filter options.
  if (job.mode == 1) {
    out << "PICTURE= kavro\n";
    out << "render= -ab 2 -ad 4 -Dc on\n";
    out << "pfilt= -1 -b -x /2 -y /2\n";
  }
}

std::vector<std::string> rad_gensky_argv(const RadSettings& settings) {
  static const char* const skies[] = {"+s", "-s", "+i", "-i", "-c", "-u"};
  // Any sky outside 1..6 means no sky: an empty list.
  if (settings.sky < 1 || settings.sky > 6) return {};
  // "7" and "1" are month and day, and the hour gets ":00" appended (14 gives "14:00"). The
  // latitude is written with no decimals.
  return {"gensky",
          "7",
          "1",
          number(settings.time, 0) + ":00",
          "-a",
          number(settings.latitude, 0),
          skies[settings.sky - 1]};
}
