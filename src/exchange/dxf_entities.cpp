// The conversion run and the geometric entities: LINE, POINT, 3DLINE,
// CIRCLE, ARC, ELLIPSE, SPLINE, HATCH, 3DFACE and SOLID.

#include <algorithm>
#include <cmath>

#include "exchange/dxf_internal.h"

namespace dxf {

namespace {

constexpr double PI = 3.141592653589793;
constexpr double TWO_PI = 2.0 * PI;

Point3 add(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 0}; }
Point3 sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0}; }
Point3 scaled_by(const Point3& a, double k) { return {a.x * k, a.y * k, a.z * k, 0}; }
double length(const Point3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

}  // namespace

double into_turn(double a) {
  if (!std::isfinite(a)) return 0.0;
  if (a > TWO_PI) {
    const double r = std::fmod(a, TWO_PI);
    a = r == 0.0 ? TWO_PI : r;
  }
  if (a < 0.0) {
    a = std::fmod(a, TWO_PI);
    if (a < 0.0) a += TWO_PI;
  }
  return a;
}

double reduce_angle(double a, double turn) {
  if (!std::isfinite(a)) return 0.0;
  double r = std::fmod(a, turn);
  if (r < 0.0) r += turn;
  // A remainder just below 0 rounds up to a whole turn: it is 0.
  return r < turn ? r : 0.0;
}

double sweep_of(double from, double to, double turn) {
  // The same angle written twice is a full turn, as CAD programs draw it.
  if (from == to) return turn;
  // Rounding of the written values: a millionth of a radian, far below
  // any sweep drawn on purpose and far above what six decimals lose.
  const double rounding = turn * (1e-6 / TWO_PI);
  // Counter-clockwise from the start to the end: an end just below the
  // start is a turn less a hair, which is a full turn.
  double sweep = reduce_angle(to, turn) - reduce_angle(from, turn);
  if (sweep < 0.0) sweep += turn;
  if (sweep >= turn - rounding) return turn;
  if (sweep <= rounding) {
    // Just above the start: whole turns apart as written (0 and 360) is a
    // full turn; the same angle but for rounding sweeps nothing.
    return std::fabs(to - from) >= turn - rounding ? turn : 0.0;
  }
  return sweep;
}

bool from_below(const Numbers& n) {
  return n.has_ext && n.ext[2] < 0.0 && std::fabs(n.ext[0]) < 1e-6 && std::fabs(n.ext[1]) < 1e-6;
}

bool ocs_axes(const double ext[3], double ax[3], double ay[3], double az[3]) {
  const double len = std::sqrt(ext[0] * ext[0] + ext[1] * ext[1] + ext[2] * ext[2]);
  if (!(len > 0.0) || !std::isfinite(len)) return false;
  const double nx = ext[0] / len, ny = ext[1] / len, nz = ext[2] / len;
  // The plane's x axis: world y or world z across the normal, whichever
  // the normal is not near; its y axis the normal across that.
  double x, y, z;
  if (std::fabs(nx) < 1.0 / 64 && std::fabs(ny) < 1.0 / 64)
    x = nz, y = 0.0, z = -nx;  // (0, 1, 0) x N
  else
    x = -ny, y = nx, z = 0.0;  // (0, 0, 1) x N
  const double l = std::sqrt(x * x + y * y + z * z);
  ax[0] = x / l, ax[1] = y / l, ax[2] = z / l;
  ay[0] = ny * ax[2] - nz * ax[1], ay[1] = nz * ax[0] - nx * ax[2], ay[2] = nx * ax[1] - ny * ax[0];
  az[0] = nx, az[1] = ny, az[2] = nz;
  return true;
}

int plane_of(const Numbers& n, double elevation, bool all_but_up, Placement* place) {
  if (!n.has_ext) return PLANE_FLAT;
  double ax[3], ay[3], az[3];
  if (!ocs_axes(n.ext, ax, ay, az)) return PLANE_FLAT;
  // Up, or down for the kinds that mind it themselves, as from_below tells.
  if (std::fabs(n.ext[0]) < 1e-6 && std::fabs(n.ext[1]) < 1e-6 && (n.ext[2] > 0.0 || !all_but_up))
    return PLANE_FLAT;
  if (std::fabs(az[2]) < 1e-9) return PLANE_UPRIGHT;
  *place = Placement{};
  place->a = ax[0], place->b = ay[0], place->tx = elevation * az[0];
  place->c = ax[1], place->d = ay[1], place->ty = elevation * az[1];
  return PLANE_TILTED;
}

bool own_of(const Numbers& n, double elevation, int plane, Placement* own) {
  double ax[3] = {1, 0, 0}, ay[3] = {0, 1, 0}, az[3] = {0, 0, 1};
  if (n.has_ext) ocs_axes(n.ext, ax, ay, az);
  *own = Placement{};
  if (plane == PLANE_TILTED) {
    for (int r = 0; r < 3; ++r) {
      own->m[r][0] = ax[r], own->m[r][1] = ay[r], own->m[r][2] = az[r];
      own->m[r][3] = elevation * az[r];
    }
  } else {
    // Flat, up or down: the plan holds the world's x and y already.
    if (elevation == 0.0) return false;
    own->m[2][3] = elevation * (az[2] < 0.0 ? -1.0 : 1.0);
  }
  own->a = own->m[0][0], own->b = own->m[0][1], own->tx = own->m[0][3];
  own->c = own->m[1][0], own->d = own->m[1][1], own->ty = own->m[1][3];
  return true;
}

std::vector<Point3> through_points(const std::vector<Point3>& given, Point3 start_tangent,
                                   Point3 end_tangent) {
  // Points that repeat the one before add nothing and would make a span of
  // no length.
  std::vector<Point3> q;
  for (const Point3& p : given)
    if (q.empty() || p.x != q.back().x || p.y != q.back().y || p.z != q.back().z)
      q.push_back({p.x, p.y, p.z, 0});
  const std::size_t m = q.size() >= 2 ? q.size() - 1 : 0;
  if (m == 0) return {};
  // Parameters by chord length in space, 0 to 1.
  std::vector<double> t(m + 1, 0.0);
  double total = 0.0;
  for (std::size_t k = 1; k <= m; ++k) t[k] = total += length(sub(q[k], q[k - 1]));
  if (!(total > 0.0) || !std::isfinite(total)) return {};
  for (double& v : t) v /= total;
  t[m] = 1.0;
  // The end tangents: the file's, else from the chords near each end by
  // the five-point rule (chords beyond the ends continued by their
  // differences); scaled to the curve's chord length.
  std::vector<Point3> chord(m + 4);  // chord[k + 1] = q[k] - q[k - 1], k = -1 .. m + 2
  for (std::size_t k = 1; k <= m; ++k) chord[k + 1] = sub(q[k], q[k - 1]);
  auto extend = [](const Point3& a, const Point3& b) { return sub(scaled_by(a, 2.0), b); };
  const Point3 second = m >= 2 ? chord[3] : chord[2];
  chord[1] = extend(chord[2], second);
  chord[0] = extend(chord[1], chord[2]);
  const Point3 before_last = m >= 2 ? chord[m] : chord[m + 1];
  chord[m + 2] = extend(chord[m + 1], before_last);
  chord[m + 3] = extend(chord[m + 2], chord[m + 1]);
  auto cross = [](const Point3& a, const Point3& b) {
    return length(Point3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0});
  };
  // The tangent between chord[i] and chord[i + 1], weighed by the turns of
  // the chords on either side.
  auto tangent = [&](std::size_t i) {
    const double w1 = cross(chord[i - 1], chord[i]), w2 = cross(chord[i + 1], chord[i + 2]);
    const double alpha = w1 + w2 > 0.0 ? w1 / (w1 + w2) : 0.5;
    return add(scaled_by(chord[i], 1 - alpha), scaled_by(chord[i + 1], alpha));
  };
  auto scaled = [total](Point3 v) {
    const double len = length(v);
    return len > 0.0 && std::isfinite(len) ? scaled_by(v, total / len) : Point3{};
  };
  const bool own_start = start_tangent.x != 0.0 || start_tangent.y != 0.0 || start_tangent.z != 0.0;
  const bool own_end = end_tangent.x != 0.0 || end_tangent.y != 0.0 || end_tangent.z != 0.0;
  const Point3 d0 = scaled(own_start ? start_tangent : tangent(1));
  const Point3 dn = scaled(own_end ? end_tangent : tangent(m + 1));
  // A cubic through every point with those end tangents: the points'
  // parameters as its inner knots, m + 3 control points.
  std::vector<double> knots(4, 0.0);
  for (std::size_t k = 1; k < m; ++k) knots.push_back(t[k]);
  knots.insert(knots.end(), 4, 1.0);
  std::vector<Point3> ctrl(m + 3);
  ctrl[0] = q[0];
  ctrl[1] = add(q[0], scaled_by(d0, knots[4] / 3));
  ctrl[m + 2] = q[m];
  ctrl[m + 1] = sub(q[m], scaled_by(dn, (1 - knots[m + 2]) / 3));
  // The cubic basis function i at u by Cox-de Boor.
  auto basis = [&knots](std::size_t i, double u) {
    double n[4];
    for (int j = 0; j < 4; ++j) {
      const double a = knots[i + static_cast<std::size_t>(j)], b = knots[i + static_cast<std::size_t>(j) + 1];
      n[j] = a <= u && u < b ? 1.0 : 0.0;
    }
    for (int d = 1; d <= 3; ++d) {
      for (int j = 0; j + d <= 3; ++j) {
        const std::size_t s = i + static_cast<std::size_t>(j);
        const double l = knots[s + static_cast<std::size_t>(d)] - knots[s];
        const double r = knots[s + static_cast<std::size_t>(d) + 1] - knots[s + 1];
        n[j] = (l > 0.0 ? (u - knots[s]) / l * n[j] : 0.0) +
               (r > 0.0 ? (knots[s + static_cast<std::size_t>(d) + 1] - u) / r * n[j + 1] : 0.0);
      }
    }
    return n[0];
  };
  if (m >= 2) {
    // Row k (point k at its knot) holds control points k, k + 1, k + 2: a
    // system of three bands in the unknown points 2 .. m.
    const std::size_t rows = m - 1;
    std::vector<double> lo(rows), mid(rows), up(rows);
    std::vector<Point3> rhs(rows);
    for (std::size_t r = 0; r < rows; ++r) {
      const std::size_t k = r + 1;
      lo[r] = basis(k, t[k]);
      mid[r] = basis(k + 1, t[k]);
      up[r] = basis(k + 2, t[k]);
      rhs[r] = q[k];
      if (r == 0) rhs[r] = sub(rhs[r], scaled_by(ctrl[1], lo[r])), lo[r] = 0.0;
      if (r + 1 == rows) rhs[r] = sub(rhs[r], scaled_by(ctrl[m + 1], up[r])), up[r] = 0.0;
    }
    // Forward elimination and back substitution.
    for (std::size_t r = 1; r < rows; ++r) {
      if (mid[r - 1] == 0.0) return {};
      const double f = lo[r] / mid[r - 1];
      mid[r] -= f * up[r - 1];
      rhs[r] = sub(rhs[r], scaled_by(rhs[r - 1], f));
    }
    for (std::size_t r = rows; r-- > 0;) {
      if (mid[r] == 0.0) return {};
      Point3 v = rhs[r];
      if (r + 1 < rows) v = sub(v, scaled_by(ctrl[r + 3], up[r]));
      ctrl[r + 2] = scaled_by(v, 1.0 / mid[r]);
    }
  }
  // Ten points a span, each given point exactly among them.
  std::vector<Point3> out;
  out.reserve(10 * m + 1);
  for (std::size_t k = 0; k < m; ++k) {
    out.push_back(q[k]);
    for (int j = 1; j < 10; ++j) {
      const double u = t[k] + (t[k + 1] - t[k]) * j / 10.0;
      Point3 p{};
      for (std::size_t i = k; i <= k + 3; ++i) p = add(p, scaled_by(ctrl[i], basis(i, u)));
      out.push_back(p);
    }
  }
  out.push_back(q[m]);
  return out;
}

std::vector<Point2> bspline_sample(const std::vector<Point2>& control, int degree,
                                   const std::vector<double>& knots, const std::vector<double>& weights,
                                   int samples) {
  const int n = static_cast<int>(control.size());
  std::vector<Point2> out;
  if (n < 2 || samples < 2) return out;
  const int p = std::clamp(degree, 1, n - 1);
  const int order = p + 1;
  std::vector<double> u;
  bool own = static_cast<int>(knots.size()) == n + order;
  for (std::size_t i = 1; own && i < knots.size(); ++i)
    if (!(knots[i] >= knots[i - 1]) || !std::isfinite(knots[i])) own = false;
  if (own && !(knots[static_cast<std::size_t>(n)] > knots[static_cast<std::size_t>(p)])) own = false;
  if (own) {
    u = knots;
  } else {
    // Clamped uniform: order zeros, 1 .. n - order, then n - order + 1 order times.
    for (int i = 0; i < order; ++i) u.push_back(0.0);
    for (int i = 1; i <= n - order; ++i) u.push_back(i);
    for (int i = 0; i < order; ++i) u.push_back(n - order + 1);
  }
  std::vector<double> w(static_cast<std::size_t>(n), 1.0);
  if (static_cast<int>(weights.size()) == n &&
      std::all_of(weights.begin(), weights.end(), [](double v) { return v > 0.0 && std::isfinite(v); }))
    w = weights;

  const double t0 = u[static_cast<std::size_t>(p)], t1 = u[static_cast<std::size_t>(n)];
  std::vector<double> dx(static_cast<std::size_t>(order)), dy(dx), dw(dx);
  out.reserve(static_cast<std::size_t>(samples));
  int span = p;
  for (int j = 0; j < samples; ++j) {
    const double t = j == samples - 1 ? t1 : t0 + (t1 - t0) * j / (samples - 1);
    // The span U[k] <= t < U[k+1] (the last non-empty one at the end).
    while (span < n - 1 && t >= u[static_cast<std::size_t>(span + 1)]) ++span;
    int k = span;
    while (k > p && u[static_cast<std::size_t>(k)] == u[static_cast<std::size_t>(k + 1)]) --k;
    for (int i = 0; i <= p; ++i) {
      const std::size_t c = static_cast<std::size_t>(k - p + i);
      dw[static_cast<std::size_t>(i)] = w[c];
      dx[static_cast<std::size_t>(i)] = control[c].x * w[c];
      dy[static_cast<std::size_t>(i)] = control[c].y * w[c];
    }
    for (int r = 1; r <= p; ++r) {
      for (int i = p; i >= r; --i) {
        const std::size_t a = static_cast<std::size_t>(k - p + i);
        const double den = u[a + static_cast<std::size_t>(p - r + 1)] - u[a];
        const double alpha = den != 0.0 ? (t - u[a]) / den : 0.0;
        const std::size_t s = static_cast<std::size_t>(i);
        dx[s] = (1 - alpha) * dx[s - 1] + alpha * dx[s];
        dy[s] = (1 - alpha) * dy[s - 1] + alpha * dy[s];
        dw[s] = (1 - alpha) * dw[s - 1] + alpha * dw[s];
      }
    }
    const std::size_t last = static_cast<std::size_t>(p);
    const double wt = dw[last] != 0.0 ? dw[last] : 1.0;
    out.push_back({dx[last] / wt, dy[last] / wt, 0});
  }
  if (!own) out.back() = {control.back().x, control.back().y, 0};
  return out;
}

void Importer::emit(std::unique_ptr<ElemHeader> e) {
  // Sizes at the end of the number range can overflow on the way.
  if (!finite_element(e.get())) {
    entity_dropped_ = true;
    return;
  }
  // Past the limit the file is refused at the end, saying how many it
  // would have made; till then they are only counted.
  if (made_ >= DXF_MAX_ELEMENTS) {
    ++dropped_;
    return;
  }
  ++made_;
  content_->items.push_back(Item{std::move(e), -1, nullptr});
}

void Importer::read_entities(Content& target, bool top) {
  content_ = &target;
  progress_counter_ = 0;
  last_unsupported_.clear();
  pline_ = PolylineState{};
  for (;;) {
    if (cur_name_ == "ENDSEC" || cur_name_ == "ENDBLK") {
      if (pline_.has_mesh) drop_mesh("Problem: end of polymesh/polyface is missing at end of section\n");
      break;
    }
    if (++progress_counter_ > 200) {
      progress_counter_ = 0;
      const double fraction = total_groups_ > 0 ? static_cast<double>(groups_read_) / total_groups_ : 0.0;
      // The bar moves only when the change shows.
      if (fraction - progress_shown_ >= 0.001) {
        progress_shown_ = fraction;
        if (!tell(0.25 + 0.75 * fraction)) break;
      }
    }
    const Kind kind = kind_of(cur_name_);
    if (read_entity(kind) < 0) {
      if (pline_.has_mesh) drop_mesh("Problem: end of polymesh/polyface is missing\n");
      if (!failed_ && out_.error == DxfError::NONE) note("Problem: EOF reached\n");
      break;
    }
    // Paper space (a sheet's frame, title block and viewports) is not part
    // of the drawing.
    const bool paper = top ? f_.n.space == 1 : paper_block_ && kind != Kind::BLOCK;
    if (paper) {
      // A polyline's vertices and end count with it.
      if (kind != Kind::SEQEND && kind != Kind::VERTEX) left_out("paper-space entities");
      if (kind == Kind::POLYLINE || kind == Kind::SEQEND) pline_ = PolylineState{};
    } else if (kind != Kind::OTHER && kind != Kind::SECTION_NAME && kind != Kind::BLOCK &&
               (f_.bad_number || f_.bad_count ||
                (kind == Kind::LWPOLYLINE && f_.n.i9[0] == 0 && !vbuf_.empty()))) {
      // Nothing of it can be trusted: left out whole, and said why.
      left_out(cur_name_ + (f_.bad_number ? " with values that are no numbers" : " with impossible counts"));
      vbuf_.clear();
      ctrl_.clear();
      if (kind == Kind::POLYLINE) pline_ = PolylineState{};
    } else {
      // Only what makes elements has a layer to find (or, unlisted, to make).
      if (kind != Kind::OTHER && kind != Kind::SECTION_NAME && kind != Kind::BLOCK && kind != Kind::INSERT)
        resolve();
      entity_dropped_ = false;
      const std::size_t first = target.items.size();
      const int64_t made_before = made_;
      convert(kind);
      place_in_plan(kind, first, made_before);
      if (entity_dropped_) left_out(cur_name_ + " beyond the numbers' range");
    }
    if (out_.error != DxfError::NONE) break;
    std::string_view next = g_.value;
    while (!next.empty() && (next.back() == ' ' || next.back() == '\t')) next.remove_suffix(1);
    while (!next.empty() && (next.front() == ' ' || next.front() == '\t')) next.remove_prefix(1);
    cur_name_.assign(next);
  }
  content_ = nullptr;
}

void Importer::place_in_plan(Kind kind, std::size_t first, int64_t made_before) {
  const Numbers& n = f_.n;
  Placement place;
  int plane = PLANE_FLAT;
  switch (kind) {
    case Kind::CIRCLE:
    case Kind::ARC:
    case Kind::SOLID:
    case Kind::HATCH:
      plane = plane_of(n, n.z[0], false, &place);
      break;
    case Kind::LWPOLYLINE:
      plane = plane_of(n, n.elevation, false, &place);
      break;
    case Kind::TEXT:
    case Kind::ATTRIB:
    case Kind::ATTDEF:
      // Texts mind no extrusion themselves: seen from below too.
      plane = plane_of(n, n.z[0], true, &place);
      break;
    case Kind::POLYLINE:
      // Its vertices lie in its plane; only a 2D polyline has one.
      pline_plane_ = pline_.kind == PLINE_2D ? plane_of(n, n.z[0], false, &pline_place_) : PLANE_FLAT;
      has_pline_own_ = pline_.kind == PLINE_2D && pline_plane_ != PLANE_UPRIGHT &&
                       own_of(n, n.z[0], pline_plane_, &pline_own_);
      if (pline_plane_ == PLANE_UPRIGHT && pline_.kept) left_out("POLYLINE in an upright plane");
      return;
    case Kind::VERTEX:
    case Kind::SEQEND:
      plane = pline_plane_;
      place = pline_place_;
      break;
    default:
      return;
  }
  if (!content_ || content_->items.size() <= first) return;
  std::vector<Item>& items = content_->items;
  if (in_block() && plane != PLANE_UPRIGHT) {
    // In a block the inserts place it: its own coordinates and their map
    // into the block's space, projected last.
    Placement own;
    bool has_own = false;
    if (kind == Kind::VERTEX || kind == Kind::SEQEND) {
      has_own = has_pline_own_;
      own = pline_own_;
    } else {
      has_own = own_of(n, kind == Kind::LWPOLYLINE ? n.elevation : n.z[0], plane, &own);
    }
    if (has_own) lift(first, own);
    return;
  }
  if (plane == PLANE_FLAT) return;
  if (plane == PLANE_UPRIGHT) {
    // Edge on, the plan would show it as a line: left out, and said.
    made_ = made_before;
    items.resize(first);
    if (kind != Kind::VERTEX && kind != Kind::SEQEND) left_out(cur_name_ + " in an upright plane");
    return;
  }
  for (std::size_t i = first; i < items.size(); ++i)
    if (items[i].elem) moved_points(place_element(items[i].elem.get(), place, opt_.drawing_scale));
}

void Importer::resolve() {
  uint8_t layer_pen = 0, layer_line_type = 0;
  layer_color_ = 7;
  if (!layer_table_) {
    target_ = std::clamp(opt_.first_layer, 0, LAYER_COUNT - 1);
  } else {
    const LayerRec& rec = layers_[static_cast<std::size_t>(layer_index(f_.layer.empty() ? "0" : f_.layer))];
    target_ = rec.target;
    layer_pen = rec.pen;
    layer_line_type = rec.line_type;
    layer_color_ = rec.color;
  }
  const Numbers& n = f_.n;
  pen_ = n.has_color && n.color != 0 && n.color != 256 ? static_cast<uint8_t>(dxf_pen_from_color(n.color))
                                                       : layer_pen;
  line_type_ = !f_.line_type.empty() && !same_name(f_.line_type, "BYLAYER")
                   ? static_cast<uint8_t>(dxf_linetype_from_name(f_.line_type))
                   : layer_line_type;
}

void Importer::fill_colour(double* r, double* g, double* b) const {
  const Numbers& n = f_.n;
  int c = n.has_color && n.color > 0 && n.color < 256 ? n.color : layer_color_;
  DxfRgb rgb = dxf_aci_color(c);
  // Colour 7 is the drawing colour: black on paper, not white.
  if (c == 7) rgb = {0, 0, 0};
  *r = rgb.r / 255.0;
  *g = rgb.g / 255.0;
  *b = rgb.b / 255.0;
}

void Importer::make_line(double x1, double y1, double x2, double y2) {
  auto e = make<LineElem>();
  e->p1 = {x1, y1, 0};
  e->p2 = {x2, y2, 0};
  emit(std::move(e));
}

void Importer::lift(std::size_t first, const Placement& own) {
  std::vector<Item>& items = content_->items;
  for (std::size_t i = first; i < items.size(); ++i)
    if (items[i].elem && !items[i].own) items[i].own = std::make_unique<Placement>(own);
}

void Importer::make_line3(const Point3& p1, const Point3& p2) {
  if (!in_block() || (p1.z == 0.0 && p2.z == 0.0)) {
    make_line(p1.x, p1.y, p2.x, p2.y);
    return;
  }
  const std::size_t first = content_->items.size();
  const double dx = p2.x - p1.x, dy = p2.y - p1.y, dz = p2.z - p1.z;
  const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
  Placement own;
  if (!(len > 0.0) || !std::isfinite(len)) {
    make_line(p1.x, p1.y, p1.x, p1.y);
    own.m[2][3] = p1.z;
  } else {
    // Along its own x axis from its start; any axes across it.
    make_line(0.0, 0.0, len, 0.0);
    const double u[3] = {dx / len, dy / len, dz / len};
    double v[3] = {-u[1], u[0], 0.0};
    if (std::fabs(u[2]) > 0.9) v[0] = 0.0, v[1] = -u[2], v[2] = u[1];
    const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (double& k : v) k /= lv;
    const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double at[3] = {p1.x, p1.y, p1.z};
    for (int r = 0; r < 3; ++r)
      own.m[r][0] = u[r], own.m[r][1] = v[r], own.m[r][2] = w[r], own.m[r][3] = at[r];
  }
  own.a = own.m[0][0], own.b = own.m[0][1], own.tx = own.m[0][3];
  own.c = own.m[1][0], own.d = own.m[1][1], own.ty = own.m[1][3];
  lift(first, own);
}

void Importer::make_arc(double cx, double cy, double r, double start, double sweep) {
  auto e = make<ArcElem>();
  e->centre = {cx, cy, 0};
  e->radius_x = r;
  e->radius_y = r;
  e->sweep = sweep;
  e->start = start;
  e->rotation = 0.0;
  emit(std::move(e));
}

void Importer::convert(Kind kind) {
  const Numbers& n = f_.n;
  const bool skip = target_ == LAYER_SKIP;
  switch (kind) {
    case Kind::LINE:
      if (skip) return;
      if (opt_.line_mode == 0) {
        make_line3({n.x[0], n.y[0], n.z[0], 0}, {n.x[1], n.y[1], n.z[1], 0});
        ++out_.stats.line;
      } else {
        auto e = make<Line3dElem>();
        e->p1 = {n.x[0], n.y[0], n.z[0], 0};
        e->p2 = {n.x[1], n.y[1], n.z[1], 0};
        emit(std::move(e));
        ++out_.stats.line3d;
      }
      return;
    case Kind::POINT:
      if (skip) return;
      make_line3({n.x[0], n.y[0], n.z[0], 0}, {n.x[0], n.y[0], n.z[0], 0});
      ++out_.stats.point;
      return;
    case Kind::LINE3D: {
      if (skip) return;
      auto e = make<Line3dElem>();
      e->p1 = {n.x[0], n.y[0], n.z[0], 0};
      e->p2 = {n.x[1], n.y[1], n.z[1], 0};
      emit(std::move(e));
      ++out_.stats.line3d;
      return;
    }
    case Kind::CIRCLE:
      if (!skip) convert_arc(true);
      return;
    case Kind::ARC:
      if (!skip) convert_arc(false);
      return;
    case Kind::ELLIPSE:
      if (!skip) convert_ellipse();
      return;
    case Kind::SPLINE:
      convert_spline();
      return;
    case Kind::HATCH:
      convert_hatch();
      return;
    case Kind::FACE3D:
      if (!skip) convert_face3d();
      return;
    case Kind::SOLID:
      if (!skip) convert_solid();
      return;
    case Kind::LWPOLYLINE:
      convert_lwpolyline();
      return;
    case Kind::POLYLINE:
      convert_polyline();
      return;
    case Kind::VERTEX:
      convert_vertex();
      return;
    case Kind::SEQEND:
      convert_seqend();
      return;
    case Kind::TEXT:
      if (!skip) convert_text(&out_.stats.text);
      return;
    case Kind::ATTRIB:
    case Kind::ATTDEF:
      if (!skip) convert_attribute(kind == Kind::ATTDEF);
      return;
    case Kind::MTEXT:
      if (!skip) convert_mtext();
      return;
    case Kind::DIMENSION:
      if (!skip) convert_dimension();
      return;
    case Kind::BLOCK:
      convert_block();
      return;
    case Kind::INSERT:
      convert_insert();
      return;
    case Kind::SECTION_NAME:
    case Kind::LAYER:
      return;
    case Kind::OTHER:
      left_out(cur_name_);
      if (cur_name_ != last_unsupported_) {
        note("Problem: Unsupported ENTITY(s): %s\n", cur_name_.c_str());
        last_unsupported_ = cur_name_;
      }
      return;
  }
}

void Importer::convert_arc(bool circle) {
  const Numbers& n = f_.n;
  // A circle of no radius is a point, nothing a curve can draw.
  if (n.size == 0.0) {
    left_out(circle ? "CIRCLE of radius 0" : "ARC of radius 0");
    return;
  }
  const bool below = from_below(n);
  const double cx = below ? -n.x[0] : n.x[0];
  if (circle) {
    make_arc(cx, n.y[0], n.size, 0.0, TWO_PI);
    ++out_.stats.circle;
    return;
  }
  // In degrees, as written: the remainder of a turn is exact there, however
  // large the angles, and a full turn is one however it was rounded.
  const double degrees = sweep_of(n.deg[0], n.deg[1], 360.0);
  const double sweep = degrees == 360.0 ? TWO_PI : degrees / 180.0 * PI;
  if (!(sweep > 0.0001)) {
    left_out("ARC of no sweep");
    return;
  }
  double start = reduce_angle(n.deg[0], 360.0) / 180.0 * PI;
  // Mirrored: the arc from start to end becomes the one from pi - end to pi - start.
  if (below) start = into_turn(PI - (start + sweep));
  make_arc(cx, n.y[0], n.size, start, sweep);
  ++out_.stats.arc;
}

void Importer::convert_ellipse() {
  const Numbers& n = f_.n;
  // Without an end parameter the ellipse is a full one.
  if (n.x[1] == 0.0 && n.y[1] == 0.0) {
    left_out("ELLIPSE of radius 0");
    return;
  }
  const double sweep = n.has_f42 ? sweep_of(n.f41, n.f42, TWO_PI) : TWO_PI;
  if (sweep == 0.0) {
    left_out("ELLIPSE of no sweep");
    return;
  }
  double start = reduce_angle(n.f41, TWO_PI);
  Placement tilted;
  const int plane = plane_of(n, 0.0, false, &tilted);
  if (plane == PLANE_UPRIGHT) {
    left_out("ELLIPSE in an upright plane");
    return;
  }
  if (plane == PLANE_TILTED) {
    // Its centre and major axis are world points; the minor axis runs
    // across the major one in its plane. The plan shows the image of the
    // ellipse drawn on those two axes.
    const double len = std::sqrt(n.ext[0] * n.ext[0] + n.ext[1] * n.ext[1] + n.ext[2] * n.ext[2]);
    const double nx = n.ext[0] / len, ny = n.ext[1] / len, nz = n.ext[2] / len;
    const double major = std::sqrt(n.x[1] * n.x[1] + n.y[1] * n.y[1] + n.z[1] * n.z[1]);
    if (!(major > 0.0)) {
      left_out("ELLIPSE of radius 0");
      return;
    }
    const double ux = n.x[1] / major, uy = n.y[1] / major, uz = n.z[1] / major;
    Placement on_axes;
    on_axes.a = ux, on_axes.c = uy;
    on_axes.b = ny * uz - nz * uy, on_axes.d = nz * ux - nx * uz;
    on_axes.tx = n.x[0], on_axes.ty = n.y[0];
    auto e = make<ArcElem>();
    e->radius_x = major;
    e->radius_y = major * n.size;
    e->sweep = sweep;
    e->start = start;
    if (in_block()) {
      // The inserts place it from its own axes in space.
      Placement own;
      const double u[3] = {ux, uy, uz}, w[3] = {ny * uz - nz * uy, nz * ux - nx * uz, nx * uy - ny * ux};
      const double nn[3] = {nx, ny, nz}, at[3] = {n.x[0], n.y[0], n.z[0]};
      for (int r = 0; r < 3; ++r)
        own.m[r][0] = u[r], own.m[r][1] = w[r], own.m[r][2] = nn[r], own.m[r][3] = at[r];
      own.a = ux, own.b = w[0], own.tx = n.x[0], own.c = uy, own.d = w[1], own.ty = n.y[0];
      const std::size_t first = content_->items.size();
      emit(std::move(e));
      lift(first, own);
    } else {
      place_element(e.get(), on_axes, opt_.drawing_scale);
      emit(std::move(e));
    }
    ++out_.stats.ellipse;
    return;
  }
  // The direction of the major axis from its undivided vector: no snapping
  // of small angles.
  const double rotation = into_turn(std::atan2(n.y[1], n.x[1]));
  const double rx = std::hypot(n.x[1], n.y[1]);
  if (from_below(n)) start = into_turn(-(start + sweep));
  auto e = make<ArcElem>();
  e->centre = {n.x[0], n.y[0], 0};
  e->radius_x = rx;
  e->radius_y = rx * n.size;
  e->sweep = sweep;
  e->start = start;
  e->rotation = rotation >= TWO_PI ? 0.0 : rotation;
  const std::size_t first = content_->items.size();
  emit(std::move(e));
  if (in_block() && n.z[0] != 0.0) {
    Placement own;
    own.m[2][3] = n.z[0];
    lift(first, own);
  }
  ++out_.stats.ellipse;
}

void Importer::convert_spline() {
  std::vector<Point3> samples;
  if (ctrl_.size() >= 2) {
    const int count = static_cast<int>(ctrl_.size());
    for (const Point2& p : bspline_sample(ctrl_, spline_degree_, f_.knots, f_.weights, 10 * count - 10))
      samples.push_back({p.x, p.y, 0, 0});
    // Its heights from those of the control points by the same curve: x
    // of the points (z, 0).
    if (ctrl_z_.size() == ctrl_.size() &&
        std::any_of(ctrl_z_.begin(), ctrl_z_.end(), [](double z) { return z != 0.0; })) {
      std::vector<Point2> heights;
      for (double z : ctrl_z_) heights.push_back({z, 0, 0});
      const std::vector<Point2> z =
          bspline_sample(heights, spline_degree_, f_.knots, f_.weights, 10 * count - 10);
      for (std::size_t j = 0; j < samples.size() && j < z.size(); ++j) samples[j].z = z[j].x;
    }
  } else if (ctrl_.empty() && f_.fit.size() >= 2) {
    // Fitted in space, where its points lie, and seen from above after.
    const Numbers& n = f_.n;
    samples = through_points(f_.fit, {n.x[2], n.y[2], n.z[2], 0}, {n.x[3], n.y[3], n.z[3], 0});
  }
  ctrl_.clear();
  ctrl_z_.clear();
  if (target_ == LAYER_SKIP) return;
  if (f_.beyond_count > 0) left_out("SPLINE control points beyond its count", f_.beyond_count);
  if (samples.size() < 2) {
    left_out("SPLINE that makes no curve");
    return;
  }
  for (std::size_t j = 0; j + 1 < samples.size(); ++j) make_line3(samples[j], samples[j + 1]);
  out_.stats.line += static_cast<int32_t>(samples.size() - 1);
}

void Importer::convert_hatch() {
  if (state_ == COLLECT_SPLINE_EDGE) finish_spline_edge();
  const Numbers& n = f_.n;
  if (from_below(n)) {
    // Seen from below: mirrored in x, and each arc bulges the other way.
    for (Vertex& v : vbuf_) {
      v.x = -v.x;
      v.bulge = -v.bulge;
    }
  }
  int64_t moved = 0;
  std::vector<Point2> outline = expand_bulges(vbuf_, &moved);
  vbuf_.clear();
  if (target_ == LAYER_SKIP) return;
  moved_points(moved);
  if (f_.unknown_edges > 0) left_out("HATCH edges of unknown type", f_.unknown_edges);
  // A path with fewer edges or vertices than it announced still ends.
  if (!outline.empty() && !point_is_contour_end(outline.back().x, outline.back().y))
    outline.push_back(CONTOUR_END);
  int corners = 0;
  for (const Point2& p : outline)
    if (!point_is_contour_end(p.x, p.y)) ++corners;
  if (corners < 3) {
    left_out("HATCH without a boundary");
    return;
  }

  auto e = make<PatternElem>();
  auto filling = [&](double r, double g, double b) {
    e->type = PATTERN_FILLING;
    e->line_type = 0;
    e->spacing1 = 0.01;
    e->r = r;
    e->g = g;
    e->b = b;
  };
  // The pattern lines' angles within one turn, however many the file gives.
  const double angle = into_turn(n.angle[3]), angle_before = into_turn(f_.prev53);
  if (n.i7[0] == 1) {
    double r, g, b;
    fill_colour(&r, &g, &b);
    filling(r, g, b);
  } else {
    const int lines = n.i7[8];
    if (lines <= 0) {
      left_out("HATCH without pattern lines");
      return;
    }
    const double f = factor_;
    // The distance between the lines of a family: the offset from one line
    // to the next, taken across the lines' direction.
    // An offset along the lines, or none, puts every line of the family on
    // the first: there is no spacing to draw by, and the family is said to
    // be left out (0, which the drawing passes by).
    auto across = [f](double dx, double dy, double angle) {
      const double d = std::fabs(-dx * std::sin(angle) + dy * std::cos(angle));
      return d > 1e-9 * std::hypot(dx, dy) ? d / f : 0.0;
    };
    const char* no_spacing = "HATCH pattern lines of no spacing";
    if (lines == 1) {
      const bool twice = n.i7[7] == 1;
      const double spacing = across(n.g45, n.g46, angle);
      if (spacing == 0.0) {
        left_out(no_spacing);
        return;
      }
      e->type = twice ? PATTERN_TWO_LINES : PATTERN_ONE_LINE;
      e->origin = {n.g43 / f, n.g44 / f, 0};
      e->angle1 = angle;
      e->spacing1 = spacing;
      e->pen2 = pen_;
      e->line_type2 = line_type_;
      e->offset = e->origin;
      e->angle2 = twice ? angle + PI / 2 : angle;
      e->spacing2 = spacing;
    } else if (lines == 2) {
      e->type = PATTERN_TWO_LINES;
      e->origin = {n.g43 / f, n.g44 / f, 0};
      e->angle1 = angle;
      e->spacing1 = across(n.g45, n.g46, angle);
      e->pen2 = pen_;
      e->line_type2 = line_type_;
      e->offset = {f_.prev43 / f, f_.prev44 / f, 0};
      e->angle2 = angle_before;
      e->spacing2 = across(f_.prev45, f_.prev46, angle_before);
      const int none = (e->spacing1 == 0.0 ? 1 : 0) + (e->spacing2 == 0.0 ? 1 : 0);
      if (none > 0) left_out(no_spacing, none);
      if (none == 2) return;
    } else {
      // More families than a pattern element holds: grey, and said.
      filling(0.75, 0.75, 0.75);
      left_out("HATCH pattern lines (the hatch filled grey)", lines);
    }
  }
  if (from_below(n) && e->type != PATTERN_FILLING) {
    // Its pattern lies in the same mirrored plane as its outline: base
    // points mirrored in x, directions at pi - angle; spacings stay.
    e->origin.x = -e->origin.x;
    e->offset.x = -e->offset.x;
    e->angle1 = reduce_angle(PI - e->angle1, TWO_PI);
    e->angle2 = reduce_angle(PI - e->angle2, TWO_PI);
  }
  e->points = std::move(outline);
  emit(std::move(e));
  ++out_.stats.hatch;
}

void Importer::convert_face3d() {
  const Numbers& n = f_.n;
  Point3 c[4];
  for (int i = 0; i < 4; ++i) c[i] = {n.x[i], n.y[i], n.z[i], 0};
  auto same = [](const Point3& a, const Point3& b) {
    return std::fabs(a.x - b.x) <= 1e-9 && std::fabs(a.y - b.y) <= 1e-9 && std::fabs(a.z - b.z) <= 1e-9;
  };
  // A triangle repeats its first or its third corner as the fourth.
  const int count = same(c[3], c[0]) || same(c[3], c[2]) ? 3 : 4;
  make_face(c, count, f_.layer);
  ++out_.stats.face3d;
}

void Importer::convert_solid() {
  const Numbers& n = f_.n;
  const int order[4] = {0, 1, 3, 2};
  std::vector<Point2> outline;
  // Seen from below, its plane's x runs against the world's; a tilted
  // plane is placed after.
  const double sign = from_below(n) ? -1.0 : 1.0;
  for (int k : order) {
    outline.push_back({n.x[k] * sign, n.y[k], 0});
    if (move_off_contour_end(outline.back())) moved_points(1);
  }
  outline.push_back(CONTOUR_END);
  if (std::fabs(n.x[2] - n.x[3]) <= 1e-9 && std::fabs(n.y[2] - n.y[3]) <= 1e-9 &&
      std::fabs(n.z[2] - n.z[3]) <= 1e-9) {
    outline[3] = CONTOUR_END;
    outline.pop_back();
  }
  auto e = make<PatternElem>();
  e->type = PATTERN_FILLING;
  e->line_type = 0;
  e->spacing1 = 0.01;
  fill_colour(&e->r, &e->g, &e->b);
  e->points = std::move(outline);
  emit(std::move(e));
  ++out_.stats.solid;
}

}  // namespace dxf
