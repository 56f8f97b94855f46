/*
 * Reads a text DXF stream and turns it into program elements, layer records and a report of what
 * could not be imported. Importer::run first calls scan, which checks the start of the stream and
 * walks its groups to find the ENTITIES section and the stream's length. It then rewinds and reads
 * again, group by group through a LineSource, handing HEADER, TABLES, BLOCKS and ENTITIES to their
 * readers while store fills the per-entity Fields. Counts of moved points, lost characters, cut
 * texts and left-out entities go to the block being read or straight to the result. finish then
 * links block inserts depth first, checks the element total and lets expand copy block content
 * once per insert. The free functions after the namespace convert DXF text to 8-bit strings, map
 * colours, line types, code pages and $INSUNITS codes, and phrase the result and error messages.
 */
#include "exchange/dxf_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <istream>

#include "exchange/dxf_codepage.h"
#include "exchange/dxf_common.h"
#include "exchange/dxf_internal.h"
#include "model/elem_points.h"
#include "model/import_range.h"
#include "model/layers.h"
#include "model/nls.h"
#include "model/settings.h"

namespace dxf {

// ---------------------------------------------------------------------------
// Lines and numbers

LineSource::LineSource(std::istream& in, std::size_t block) : in_(in), buf_(block) {}

// Makes room for more bytes. The unread tail [pos_, end_) moves to the front, and the buffer
// doubles, at most to MAX_LINE, only when that tail already fills it, that is when one line has no
// newline yet. Returns false with overlong_ set when a line would need more than MAX_LINE bytes.
// eof_ is set once a read fails or brings nothing, so next stops asking for more.
bool LineSource::refill() {
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (end_ == buf_.size()) {
    // One line fills the whole buffer.
    if (buf_.size() >= MAX_LINE) {
      overlong_ = true;
      return false;
    }
    // Doubling keeps the number of reads for a long line small: a 256-byte block grows to 512,
    // 1024 and so on until the newline fits.
    buf_.resize(std::min(buf_.size() * 2, MAX_LINE));
  }
  in_.read(buf_.data() + end_, static_cast<std::streamsize>(buf_.size() - end_));
  const std::streamsize got = in_.gcount();
  end_ += static_cast<std::size_t>(got > 0 ? got : 0);
  // A short read also ends the data: istream::read sets the fail bit when fewer bytes than asked
  // arrive, so a further read would bring nothing.
  if (!in_ || got <= 0) eof_ = true;
  return true;
}

// Hands out the next line as a view into buf_, without its newline and one trailing carriage
// return. The view stays valid only until the next call, because refill moves the bytes and may
// reallocate the buffer. A last line without a newline is returned once the stream has ended.
// false means end of data or, with overlong() set, a line too long to hold.
bool LineSource::next(std::string_view& line) {
  for (;;) {
    const char* base = buf_.data();
    const char* nl = static_cast<const char*>(std::memchr(base + pos_, '\n', end_ - pos_));
    std::size_t stop;
    if (nl) {
      stop = static_cast<std::size_t>(nl - base);
    } else if (eof_) {
      if (pos_ == end_) return false;
      stop = end_;
    } else {
      if (!refill()) return false;
      continue;
    }
    std::size_t len = stop - pos_;
    // Only one CR is stripped, so "10\r\r" leaves "10\r".
    if (len > 0 && base[pos_ + len - 1] == '\r') --len;
    line = std::string_view(base + pos_, len);
    const std::size_t next = nl ? stop + 1 : stop;
    // consumed_ counts the newline too, so after the last line it equals the bytes read; scan uses
    // it for progress and for total_bytes_.
    consumed_ += next - pos_;
    pos_ = next;
    ++lines_;
    return true;
  }
}

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// Only spaces and tabs are trimmed; a stray CR inside the line stays.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool only_blanks(std::string_view s) { return trimmed(s).empty(); }

// ASCII-only upper case that does not depend on the C locale, so same_name and NameHash agree on
// every byte.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Reads a group-code line. A fast path takes blanks and then at most five digits making up the
// whole line, e.g. "  10" gives 10. Anything else, such as "-1", "10 " or a sixth digit, is
// trimmed and parsed in full by from_chars, which must consume every character. Blank or
// non-numeric lines return false and leave *code untouched.
bool parse_code(std::string_view line, int* code) {
  // A three-byte marker that some editors put before the first line is dropped, so the first code
  // still parses.
  if (line.size() >= 3 && std::memcmp(line.data(), "\xEF\xBB\xBF", 3) == 0) line.remove_prefix(3);
  // The usual form first: blanks, then up to four digits, nothing after.
  std::size_t i = 0;
  while (i < line.size() && blank(line[i])) ++i;
  const std::size_t digits = i;
  int v = 0;
  while (i < line.size() && i - digits < 5 && line[i] >= '0' && line[i] <= '9')
    v = v * 10 + (line[i++] - '0');
  if (i > digits && i == line.size()) {
    *code = v;
    return true;
  }
  line = trimmed(line);
  if (line.empty()) return false;
  // A code beyond int fails here with result_out_of_range and never reaches *code.
  auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
  if (ec != std::errc{} || p != line.data() + line.size()) return false;
  *code = v;
  return true;
}

// Strict form for coordinates and sizes. Blanks are trimmed and one leading '+' is dropped, since
// from_chars does not accept it. The result must be finite, which also rejects "inf", "nan" and
// overflowing values. On failure *value is 0 and false is returned, so store can mark the entity.
bool parse_number(std::string_view s, double* value) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  *value = 0.0;
  double v = 0.0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// Lenient form for header values: any failure, a non-finite result included, reads as 0 without a
// flag.
double parse_double(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0.0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || !std::isfinite(v)) return 0.0;
  return v;
}

// Integer groups saturate instead of failing. A value beyond long long gives INT32_MIN or
// INT32_MAX by its sign, and one beyond int32 is clamped, e.g. "3000000000" gives INT32_MAX.
// Unparsable text gives 0.
int32_t parse_int(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // s is not empty here: from_chars reports out of range only after reading digits.
  if (ec == std::errc::result_out_of_range) return s.front() == '-' ? INT32_MIN : INT32_MAX;
  if (ec != std::errc{}) return 0;
  return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// ASCII case-insensitive equality; the lengths must match first, so a prefix never matches.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// Hashes the upper-cased bytes by xor then multiply, so any two names that same_name calls equal
// hash alike.
std::size_t NameHash::operator()(std::string_view s) const {
  std::size_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(upper(c))) * 1099511628211ull;
  return h;
}

// Exact, case-sensitive lookup of an entity or section name. Any name not in the table, lower case
// included, gives Kind::OTHER, and "ENTITIES" maps to SECTION_NAME rather than to an entity kind.
Kind kind_of(std::string_view name) {
  struct Row {
    const char* name;
    Kind kind;
  };
  static const Row rows[] = {
      {"LINE", Kind::LINE},
      {"POINT", Kind::POINT},
      {"3DLINE", Kind::LINE3D},
      {"CIRCLE", Kind::CIRCLE},
      {"ARC", Kind::ARC},
      {"ELLIPSE", Kind::ELLIPSE},
      {"SPLINE", Kind::SPLINE},
      {"HATCH", Kind::HATCH},
      {"3DFACE", Kind::FACE3D},
      {"SOLID", Kind::SOLID},
      {"LWPOLYLINE", Kind::LWPOLYLINE},
      {"POLYLINE", Kind::POLYLINE},
      {"VERTEX", Kind::VERTEX},
      {"SEQEND", Kind::SEQEND},
      {"TEXT", Kind::TEXT},
      {"MTEXT", Kind::MTEXT},
      {"DIMENSION", Kind::DIMENSION},
      {"BLOCK", Kind::BLOCK},
      {"INSERT", Kind::INSERT},
      {"ATTRIB", Kind::ATTRIB},
      {"ATTDEF", Kind::ATTDEF},
      {"ENTITIES", Kind::SECTION_NAME},
  };
  for (const Row& r : rows)
    if (name == r.name) return r.kind;
  return Kind::OTHER;
}

// Resets what one entity collects. read_entity calls it before each entity, so these values, flags
// and lists never carry over from the previous one.
void Fields::clear() {
  n = Numbers{};
  bad_number = bad_count = false;
  unknown_edges = beyond_count = 0;
  text.clear();
  name.clear();
  line_type.clear();
  layer.clear();
  knots.clear();
  weights.clear();
  fit.clear();
}

// ---------------------------------------------------------------------------
// The importer: passes, sections, tables

Importer::Importer(std::istream& in, const DxfImportOptions& options, DxfImport& out)
    : in_(in), opt_(options), out_(out) {
  // An explicit positive, finite factor wins; otherwise the dialog unit's factor applies.
  // Coordinates and lengths are later divided by factor_.
  factor_ = options.factor > 0.0 && std::isfinite(options.factor) ? options.factor
                                                                  : dxf_factor_of_unit(options.unit);
  // Catches a unit whose factor is zero, negative or NaN, so that dividing by factor_ stays
  // meaningful.
  if (!(factor_ > 0.0)) factor_ = 1.0;
  // When layers are kept, program layers are handed out from this one upward.
  next_layer_ = std::clamp(options.first_layer, 0, LAYER_COUNT - 1);
}

// printf-style message appended to the result's log; vsnprintf cuts a message longer than 511
// characters.
void Importer::note(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  out_.log += buf;
}

// Bytes of the first pass's length that the second pass has not read yet; while src_ is null
// nothing counts as read.
uint64_t Importer::bytes_left() const {
  const uint64_t used = src_ ? src_->consumed() : 0;
  return total_bytes_ > used ? total_bytes_ - used : 0;
}

// Reports progress, then polls for cancellation. false means the caller must stop, with CANCELLED
// already set.
bool Importer::tell(double fraction) {
  if (opt_.progress) opt_.progress(fraction);
  if (opt_.cancelled && opt_.cancelled()) {
    out_.error = DxfError::CANCELLED;
    return false;
  }
  return true;
}

// Cheap check before the first pass that also records file_size_ for progress and line_block. The
// stream is rewound after each look, and clear() comes first because reading past a short file's
// end sets its fail bit. An empty stream passes here and is rejected later by scan with
// NO_ENTITIES.
bool Importer::looks_like_dxf() {
  // The file's length, for the first pass's share of the bar.
  in_.seekg(0, std::ios::end);
  const std::streamoff end = in_.tellg();
  // tellg gives -1 on a stream that cannot seek; the size then counts as unknown (0).
  file_size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
  in_.clear();
  in_.seekg(0);
  // A look at the start: a text file of groups begins with a short line
  // holding a group code, and holds no NUL bytes (an empty or zero-filled
  // file is no DXF, however large).
  char head[4096];
  in_.read(head, sizeof head);
  const std::size_t got = static_cast<std::size_t>(in_.gcount());
  in_.clear();
  in_.seekg(0);
  const std::string_view start(head, got);
  // The binary form gets an error of its own, so the message can ask for the ASCII form.
  if (start.substr(0, 18) == "AutoCAD Binary DXF") {
    out_.error = DxfError::BINARY;
    return false;
  }
  if (start.find('\0') != std::string_view::npos) {
    out_.error = DxfError::NOT_DXF;
    return false;
  }
  // Leading blank lines are passed by; only the first non-blank line is tried as a group code.
  std::size_t at = 0;
  while (at < start.size()) {
    const std::size_t eol = start.find('\n', at);
    if (eol == std::string_view::npos) {
      // The first line runs on beyond the look.
      if (got == sizeof head) {
        out_.error = DxfError::NOT_DXF;
        return false;
      }
    }
    std::string_view line =
        start.substr(at, eol == std::string_view::npos ? std::string_view::npos : eol - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!only_blanks(line)) {
      int code = 0;
      if (!parse_code(line, &code)) {
        out_.error = DxfError::NOT_DXF;
        return false;
      }
      break;
    }
    // The last line of a short file, without a newline, was the only one left to try.
    if (eol == std::string_view::npos) break;
    at = eol + 1;
  }
  return true;
}

std::size_t Importer::line_block() const {
  // The whole of a small file in one block: a large buffer costs more to
  // make and clear than such a file takes to read.
  constexpr std::size_t most = std::size_t{1} << 20, least = 256;
  // With the size unknown, the largest block is used.
  if (file_size_ == 0) return most;
  // The +1 makes the first read ask for more than the file holds, so it ends short and sets eof_
  // instead of filling the buffer and making refill double it. e.g. a 1000-byte file gets a
  // 1001-byte block, a 100-byte file 256 bytes, and anything over 1 MiB gets 1 MiB.
  return static_cast<std::size_t>(std::clamp<uint64_t>(file_size_ + 1, least, most));
}

// First pass. Every code line must parse, and each code is followed by its value line. It tracks
// whether a SECTION named ENTITIES was opened and later closed by ENDSEC, stops at an EOF group,
// and leaves total_groups_ and total_bytes_ for the second pass. Errors are set in out_ and false
// is returned; no content is kept.
bool Importer::scan() {
  if (!looks_like_dxf()) return false;
  LineSource src(in_, line_block());
  std::string_view line;
  bool section_name_next = false, in_entities = false;
  bool entities = false, entities_closed = false;
  uint64_t shown = 0;
  for (;;) {
    if (!src.next(line)) break;
    // Now and then, by bytes read: the bar's first quarter.
    if (src.consumed() - shown >= (uint64_t{1} << 22) && file_size_ > 0) {
      shown = src.consumed();
      if (!tell(0.25 * static_cast<double>(shown) / static_cast<double>(file_size_))) return false;
    }
    int code = 0;
    if (!parse_code(line, &code)) {
      // Blank lines at the very end are no harm; anything else is.
      const int64_t at = static_cast<int64_t>(src.line_number());
      bool rest_blank = only_blanks(line);
      while (rest_blank && src.next(line)) rest_blank = only_blanks(line);
      // An overlong line also ends the lookahead, and it is reported as corrupt even if every line
      // read before it was blank.
      if (rest_blank && !src.overlong()) break;
      out_.error = DxfError::CORRUPT;
      out_.error_line = at;
      return false;
    }
    // A code with no value line ends the pass like end of data.
    if (!src.next(line)) break;
    ++total_groups_;
    const std::string_view v = trimmed(line);
    if (code == 0) {
      if (v == "EOF") break;
      if (v == "ENDSEC" && in_entities) {
        entities_closed = true;
        in_entities = false;
      }
      // Only the group right after 0/SECTION names the section; any other group clears the flag.
      section_name_next = v == "SECTION";
      continue;
    }
    if (code == 2 && section_name_next && v == "ENTITIES") {
      entities = true;
      in_entities = true;
    }
    section_name_next = false;
  }
  if (src.overlong()) {
    out_.error = DxfError::CORRUPT;
    // error_line points past the last full line, at the one too long to hold.
    out_.error_line = static_cast<int64_t>(src.line_number()) + 1;
    return false;
  }
  // Bytes up to the EOF group or end of data; the second pass measures its progress against this.
  total_bytes_ = src.consumed();
  if (!entities) {
    out_.error = DxfError::NO_ENTITIES;
    return false;
  }
  // An ENTITIES section without its ENDSEC means the data ends early.
  if (!entities_closed) {
    out_.error = DxfError::TRUNCATED;
    return false;
  }
  return true;
}

// Second pass: reads one code/value pair into g_. g_.value is a view into src_'s buffer and is
// valid only until the next read. A line that is not a code stops reading. A non-blank one also
// sets failed_, after which every later call returns false at once.
bool Importer::read_group() {
  std::string_view line;
  if (failed_ || !src_->next(line)) return false;
  int code = 0;
  if (!parse_code(line, &code)) {
    // Pass 1 let only blank lines at the end through; anything else means
    // the file changed between the passes.
    if (!only_blanks(line)) failed_ = true;
    return false;
  }
  if (!src_->next(line)) return false;
  g_.code = code;
  g_.value = line;
  ++groups_read_;
  return true;
}

// Reads the groups of one entity into f_ until the next 0 group, which stays in g_ as the start of
// what follows. Returns 1 in that case and -1 at end of data or on failure. Only LWPOLYLINE, HATCH
// and SPLINE also feed collect, which moves state_ while store reads the codes that depend on it.
int Importer::read_entity(Kind kind) {
  f_.clear();
  state_ = COLLECT_IDLE;
  // The collection state starts fresh for every entity.
  path_closed_ = false;
  const bool collects = kind == Kind::LWPOLYLINE || kind == Kind::HATCH || kind == Kind::SPLINE;
  while (read_group()) {
    if (g_.code == 0) return 1;
    store(kind);
    if (collects) collect(kind, g_.code);
  }
  return -1;
}

// Files one group into f_ by its code. Strings come from 1/3, 2, 6 and 8; coordinates 10–36 and
// elevation 38 are divided by factor_. Other reals, angles, the integers 62, 67, 70–78 and 90–93,
// and the extrusion 210/220/230 are kept as read. Unlisted codes are ignored, and each list grows
// to at most a million entries.
void Importer::store(Kind kind) {
  const int code = g_.code;
  const std::string_view v = g_.value;
  Numbers& n = f_.n;
  // A value that is no finite number reads 0 and marks the entity.
  auto number = [this](std::string_view text) {
    double value = 0.0;
    if (!parse_number(text, &value)) f_.bad_number = true;
    return value;
  };
  switch (code) {
    case 3:
      // An attribute definition's prompt is not its text, a dimension's
      // style name not its figure.
      if (kind == Kind::ATTDEF || kind == Kind::DIMENSION) return;
      // Any other kind appends its code-3 chunks to the text in reading order, as it does code 1.
      [[fallthrough]];
    case 1:
      // Far more than a text may keep; the conversion cuts it further.
      if (f_.text.size() < (std::size_t{1} << 20)) f_.text.append(v.substr(0, (std::size_t{1} << 20)));
      return;
    case 2:
      f_.name.assign(v);
      return;
    case 6:
      f_.line_type.assign(v);
      return;
    case 8:
      f_.layer.assign(v);
      return;
    default:
      break;
  }
  if (code >= 10 && code <= 16) {
    // The x of point k goes to x[k], with k = code − 10; code 11 also marks that a second point
    // was given.
    n.x[code - 10] = number(v) / factor_;
    if (code == 11) n.has_point1 = true;
  } else if (code >= 20 && code <= 26) {
    n.y[code - 20] = number(v) / factor_;
    // Code 21 completes a spline fit point from the x that code 11 stored just before, so 11 must
    // come first. Its z stays 0 unless a code 31 follows.
    if (code == 21 && kind == Kind::SPLINE && f_.fit.size() < 1000000)
      f_.fit.push_back({n.x[1], n.y[1], 0, 0});
  } else if (code >= 30 && code <= 36) {
    n.z[code - 30] = number(v) / factor_;
    // A fit point's z follows its x and y.
    if (code == 31 && kind == Kind::SPLINE && !f_.fit.empty()) f_.fit.back().z = n.z[1];
  } else if (code == 40) {
    const double raw = number(v);
    // A ratio in an ellipse and in an elliptic hatch edge; a knot in a spline.
    const bool ratio = kind == Kind::ELLIPSE || (kind == Kind::HATCH && state_ == COLLECT_ELLIPSE_EDGE);
    // A ratio has no unit and is not scaled, while other sizes are; the knot lists keep the raw
    // value. e.g. with factor_ 1000, "500" gives size 0.5 for a circle, but an ellipse keeps 500
    // as its ratio.
    n.size = ratio ? raw : raw / factor_;
    if (kind == Kind::SPLINE && f_.knots.size() < 1000000) f_.knots.push_back(raw);
    if (kind == Kind::HATCH && state_ == COLLECT_SPLINE_EDGE && edge_knots_.size() < 1000000)
      edge_knots_.push_back(raw);
  } else if (code == 41) {
    n.f41 = number(v);
    if (kind == Kind::SPLINE && f_.weights.size() < 1000000) f_.weights.push_back(n.f41);
  } else if (code == 42) {
    n.f42 = number(v);
    n.has_f42 = true;
  } else if (code == 43) {
    // Codes 43 to 46 keep the value before the latest in prev43–prev46, so the previous value of a
    // repeated code stays at hand.
    f_.prev43 = n.g43;
    n.g43 = number(v);
  } else if (code == 44) {
    f_.prev44 = n.g44;
    n.g44 = number(v);
  } else if (code == 45) {
    f_.prev45 = n.g45;
    n.g45 = number(v);
  } else if (code == 46) {
    f_.prev46 = n.g46;
    n.g46 = number(v);
  } else if (code >= 50 && code <= 53) {
    // prev53 keeps the earlier angle of code 53, in radians as n.angle[3] held it.
    if (code == 53) f_.prev53 = n.angle[3];
    const double degrees = number(v);
    n.deg[code - 50] = degrees;
    // Whole turns go in degrees, where the remainder is exact: in radians
    // the turns of a huge angle would take its direction with them.
    n.angle[code - 50] = std::fmod(degrees, 360.0) / 180.0 * 3.141592653589793;
  } else if (code == 67) {
    n.space = parse_int(v);
  } else if (code == 38) {
    n.elevation = number(v) / factor_;
  } else if (code == 62) {
    n.color = parse_int(v);
    n.has_color = true;
  } else if (code >= 70 && code <= 78) {
    n.i7[code - 70] = parse_int(v);
  } else if (code >= 90 && code <= 93) {
    n.i9[code - 90] = parse_int(v);
  } else if (code == 210 || code == 220 || code == 230) {
    // 210, 220 and 230 go to ext[0], ext[1] and ext[2] (code/10 − 21); the extrusion direction is
    // not scaled.
    n.ext[code / 10 - 21] = number(v);
    n.has_ext = true;
  }
}

// Passes by groups up to the section's ENDSEC, or to end of data.
void Importer::skip_section() {
  while (read_group())
    if (g_.code == 0 && trimmed(g_.value) == "ENDSEC") return;
}

// Reads header variables, where the name after code 9 decides what the following groups mean.
// $EXTMIN and $EXTMAX fill h.box with scaled 10/20/30 values and set bits in h.have: 1 for x, 2
// for y, 4 for z. $DWGCODEPAGE sets codepage_ from its code-3 value, and $INSUNITS is checked
// through its code-70 value. With resume true it starts from the code-9 group already in g_.
// header_ belongs to the importer, so variables read after a resume add to those read before.
void Importer::read_header(bool resume) {
  HeaderState& h = header_;
  // Resumed on a variable met after the section's end: that group first.
  bool have_group = resume;
  while (have_group || read_group()) {
    have_group = false;
    if (g_.code == 0) {
      if (trimmed(g_.value) == "ENDSEC") break;
      continue;
    }
    if (g_.code == 9) {
      const std::string_view name = trimmed(g_.value);
      h.var = name == "$EXTMIN" ? 0 : name == "$EXTMAX" ? 1 : -1;
      h.codepage_next = name == "$DWGCODEPAGE";
      h.units_next = name == "$INSUNITS";
      continue;
    }
    if (h.units_next && g_.code == 70) {
      // A unit of a fixed length was offered before the import began; the
      // lengths of one without are read in the dialog's unit, and said.
      const int unit = parse_int(g_.value);
      out_.unit_given = true;
      if (!(dxf_insunits_factor(unit) > 0.0)) {
        out_.unit_unknown = true;
        out_.unknown_unit = unit;
        out_.read_unit = std::clamp(opt_.unit, 0, DXF_UNIT_COUNT - 1);
      }
      h.units_next = false;
      continue;
    }
    if (h.codepage_next && g_.code == 3) {
      bool known = true;
      // An unknown name still yields a code page (ANSI_1252) and is kept for the report.
      codepage_ = dxf_codepage_of(trimmed(g_.value), &known);
      if (!known) out_.unknown_codepage.assign(trimmed(g_.value));
      h.codepage_next = false;
      continue;
    }
    // Groups of other variables, and codes other than 10/20/30 within the extents, are passed by.
    if (h.var < 0 || (g_.code != 10 && g_.code != 20 && g_.code != 30)) continue;
    const int k = h.var;
    // The axis is 0, 1 or 2 for codes 10, 20 or 30.
    const int axis = g_.code / 10 - 1;
    h.box[k][axis] = parse_double(g_.value) / factor_;
    h.have[k] |= 1 << axis;
  }
  // Both corners with x and y, in order and not the "unset" values some
  // writers leave there.
  out_.has_extents = false;
  if ((h.have[0] & 3) != 3 || (h.have[1] & 3) != 3) return;
  // Values are compared in file units, multiplied by factor_ again. NaN fails as well, since every
  // comparison with it is false, and a missing z is 0 and passes.
  for (int k = 0; k < 2; ++k)
    for (int a = 0; a < 3; ++a)
      if (!(std::fabs(h.box[k][a] * factor_) < 1e20)) return;
  // Corners in reverse order count as not given.
  if (h.box[0][0] > h.box[1][0] || h.box[0][1] > h.box[1][1]) return;
  out_.has_extents = true;
  out_.extents_min = {h.box[0][0], h.box[0][1], h.box[0][2], 0};
  out_.extents_max = {h.box[1][0], h.box[1][1], h.box[1][2], 0};
}

// Looks at LAYER tables only. The groups of any other table are passed by one at a time until the
// next 0 group, which this loop then examines.
void Importer::read_tables() {
  while (read_group()) {
    if (g_.code != 0) continue;
    const std::string_view v = trimmed(g_.value);
    if (v == "ENDSEC") return;
    if (v != "TABLE") continue;
    if (!read_group()) return;
    if (g_.code == 2 && trimmed(g_.value) == "LAYER") read_layer_table();
  }
}

// Each LAYER entry is read as an entity. read_entity leaves g_ on the next 0 group, so the loop
// goes on while that group is another LAYER. The last entry is still added when the data ends
// inside it.
void Importer::read_layer_table() {
  // The table's own groups, up to its first entry.
  while (read_group())
    if (g_.code == 0) break;
  while (!failed_ && g_.code == 0 && trimmed(g_.value) == "LAYER") {
    layer_table_ = true;
    const int r = read_entity(Kind::LAYER);
    // Bit 1 of code 70 marks the layer frozen, code 62 gives its colour and code 6 its line type;
    // add_layer takes the name from f_.name.
    add_layer(f_.n.color, (f_.n.i7[0] & 1) != 0, f_.line_type);
    if (r < 0) return;
  }
}

// Hands out program layers in order from first_layer and records each name with its layer. Once
// the last layer is reached, every further name lands on it too, and each name after the first on
// it counts as shared. e.g. starting at LAYER_COUNT − 2, names A, B and C get LAYER_COUNT − 2,
// LAYER_COUNT − 1 and LAYER_COUNT − 1, and shared_layers becomes 1. Names longer than NAME_LEN − 1
// characters are counted as cut.
int Importer::next_program_layer(std::string_view name) {
  const int layer = next_layer_;
  out_.layer_names.push_back({layer, std::string(name)});
  if (name.size() > static_cast<std::size_t>(NAME_LEN - 1)) ++out_.cut_layer_names;
  // Everything beyond the last layer shares it.
  if (layer == LAYER_COUNT - 1) {
    if (last_layer_given_) ++out_.shared_layers;
    last_layer_given_ = true;
  }
  if (next_layer_ < LAYER_COUNT - 1) ++next_layer_;
  return layer;
}

// Adds a layer-table record under f_.name. Frozen layers map to LAYER_SKIP; otherwise each name
// gets a program layer of its own when layer_mode is set, and all go on first_layer when it is
// not. emplace keeps the first index for a name listed twice, although the second record is still
// appended.
void Importer::add_layer(int color, bool frozen, std::string_view line_type) {
  LayerRec rec;
  rec.name = f_.name;
  // A layer that is off has its colour negated; it keeps its pen.
  const int c = color < 0 && color > INT32_MIN ? -color : color;
  rec.color = c;
  rec.pen = static_cast<uint8_t>(dxf_pen_from_color(c));
  rec.line_type = static_cast<uint8_t>(dxf_linetype_from_name(line_type));
  rec.frozen = frozen ? 1 : 0;
  if (frozen)
    rec.target = LAYER_SKIP;
  else if (opt_.layer_mode != 0)
    rec.target = next_program_layer(rec.name);
  else
    rec.target = std::clamp(opt_.first_layer, 0, LAYER_COUNT - 1);
  const int index = static_cast<int>(layers_.size());
  layer_by_key_.emplace(rec.name, index);
  layers_.push_back(std::move(rec));
}

// Index of the layer record for an entity's layer name, creating one for a name the table lacks.
// The last name and its index are cached, with -2 meaning nothing is cached yet, so a run of
// entities on one layer skips the map lookup.
int Importer::layer_index(std::string_view name) {
  if (last_layer_index_ != -2 && name == last_layer_name_) return last_layer_index_;
  int index = -1;
  auto it = layer_by_key_.find(name);
  if (it != layer_by_key_.end()) {
    index = it->second;
  } else {
    // A layer the table does not list: an ordinary layer of its own name,
    // on the current layer or, keeping layers, on a program layer of its own.
    LayerRec rec;
    rec.name = std::string(name);
    rec.target =
        opt_.layer_mode != 0 ? next_program_layer(name) : std::clamp(opt_.first_layer, 0, LAYER_COUNT - 1);
    index = static_cast<int>(layers_.size());
    layer_by_key_.emplace(std::string(name), index);
    layers_.push_back(std::move(rec));
  }
  last_layer_name_.assign(name);
  last_layer_index_ = index;
  return index;
}

// Reads each BLOCK definition into a new Block. cur_block_ is set while the block is read, so
// moved_points, lost_characters, text_cut and left_out charge the block instead of the result; it
// is reset to -1 afterwards. Reading stops when cur_name_ is ENDSEC after read_entities, on a read
// failure, or on an error such as cancellation.
void Importer::read_blocks() {
  while (read_group()) {
    if (g_.code != 0) continue;
    const std::string_view v = trimmed(g_.value);
    if (v == "ENDSEC") return;
    if (v != "BLOCK") continue;
    cur_block_ = static_cast<int>(blocks_.size());
    blocks_.emplace_back();
    cur_name_ = "BLOCK";
    Content content;
    read_entities(content, false);
    blocks_[static_cast<std::size_t>(cur_block_)].content = std::move(content);
    cur_block_ = -1;
    paper_block_ = false;
    if (cur_name_ == "ENDSEC" || failed_ || out_.error != DxfError::NONE) return;
  }
}

// Drives the import. read_unit defaults to the dialog unit, and scan checks and measures the
// stream. The stream is then rewound and read a second time, section by section. A code-9 group
// right after the HEADER section's end resumes read_header. A read failure in the second pass
// becomes CORRUPT with the current line; otherwise finish builds the elements.
void Importer::run() {
  out_.read_unit = std::clamp(opt_.unit, 0, DXF_UNIT_COUNT - 1);
  if (!scan()) return;
  // clear() comes first: the first pass ended at end of stream with its fail bits set, and seekg
  // would fail while they stand.
  in_.clear();
  in_.seekg(0);
  if (!in_) return;
  src_ = std::make_unique<LineSource>(in_, line_block());
  // The first pass is done, so the bar stands at a quarter.
  if (!tell(0.25)) return;
  // Some writers end the header early and go on with its variables: they
  // still belong to it, up to the next section.
  bool after_header = false;
  while (read_group()) {
    if (g_.code == 9 && after_header) {
      read_header(true);
      continue;
    }
    if (g_.code != 0) continue;
    const std::string_view v = trimmed(g_.value);
    if (v == "EOF") break;
    if (v != "SECTION") continue;
    // Any new section ends the grace for late header variables.
    after_header = false;
    if (!read_group()) break;
    if (g_.code != 2) continue;
    const std::string_view name = trimmed(g_.value);
    if (name == "HEADER") {
      read_header();
      after_header = true;
    } else if (name == "TABLES") {
      read_tables();
    } else if (name == "BLOCKS") {
      read_blocks();
    } else if (name == "ENTITIES") {
      cur_name_ = "ENTITIES";
      read_entities(top_, true);
    } else {
      skip_section();
    }
    // An error from a section reader, such as cancellation, ends the import without finish.
    if (out_.error != DxfError::NONE) return;
  }
  if (failed_) {
    out_.error = DxfError::CORRUPT;
    out_.error_line = static_cast<int64_t>(src_->line_number());
    return;
  }
  finish();
}

// ---------------------------------------------------------------------------
// Inserts: counting and copying block content

namespace {

constexpr int64_t MOST = INT64_MAX;

// Saturating sum and product for non-negative counts. A result beyond INT64_MAX stays at
// INT64_MAX, so huge insert grids are reported instead of wrapping; e.g. times(4e18, 3) gives
// INT64_MAX.
int64_t plus(int64_t a, int64_t b) { return a > MOST - b ? MOST : a + b; }

int64_t times(int64_t copies, int64_t each) {
  // Zero on either side gives 0 before the division, which also keeps each = 0 out of it.
  if (copies == 0 || each == 0) return 0;
  return copies > MOST / each ? MOST : copies * each;
}

}  // namespace

// Adds count under the label what by linear search. Labels keep the order of their first
// appearance, and sums saturate.
void tally_add(Tally& to, std::string_view what, int64_t count) {
  for (auto& [name, n] : to) {
    if (name == what) {
      n = plus(n, count);
      return;
    }
  }
  to.emplace_back(std::string(what), count);
}

// Adds a whole tally times_ over, as when a block's left-out tally is charged once for each of
// times_ copies.
void tally_add(Tally& to, const Tally& from, int64_t times_) {
  for (const auto& [name, n] : from) tally_add(to, name, times(n, times_));
}

// True when every point and size of the placed element lies within the import range and its angles
// are finite; expand leaves out any copy that fails.
bool finite_element(ElemHeader* e) {
  bool ok = true;
  auto f2 = [&ok](const Point2& p) { ok = ok && import_in_range(p.x) && import_in_range(p.y); };
  auto f3 = [&ok](const Point3& p) {
    ok = ok && import_in_range(p.x) && import_in_range(p.y) && import_in_range(p.z);
  };
  elem_for_each_point(e, 0, f2, f3);
  if (const ArcElem* a = elem_as<ArcElem>(e))
    ok = ok && import_in_range(a->radius_x) && import_in_range(a->radius_y) && std::isfinite(a->sweep) &&
         std::isfinite(a->start) && std::isfinite(a->rotation);
  if (const TextElem* t = elem_as<TextElem>(e))
    // A letter's width is the height times the width factor.
    ok = ok && import_in_range(t->height) && import_in_range(t->height * t->width_factor) &&
         import_in_range(t->fit_length) && std::isfinite(t->angle);
  if (const PatternElem* p = elem_as<PatternElem>(e))
    ok = ok && import_in_range(p->spacing1) && import_in_range(p->spacing2);
  return ok;
}

// Binds each insert of c to its block's index by name, or to -1 when no block has that name; each
// such insert is counted in *left.
void Importer::resolve_inserts(Content& c, Tally* left) {
  for (InsertRef& ref : c.inserts) {
    auto it = block_by_key_.find(ref.block);
    ref.target = it == block_by_key_.end() ? -1 : it->second;
    if (ref.target < 0) tally_add(*left, "INSERT of missing blocks", 1);
  }
}

// Depth first through the blocks' inserts, with a stack of its own: chains
// of inserts may be thousands of blocks deep. An insert of a block that is
// still on the way down would close a loop; it is dropped, so that every
// block makes the same wherever it is inserted.
void Importer::link_from(int root) {
  // A block on the way down and the index of its next insert to visit.
  struct Step {
    int block;
    std::size_t next;
  };
  // state is 0 for not visited, 1 for on the stack and 2 for counted. A counted block is never
  // entered again, so each block is counted once whichever root reaches it.
  if (blocks_[static_cast<std::size_t>(root)].state != 0) return;
  std::vector<Step> stack{{root, 0}};
  blocks_[static_cast<std::size_t>(root)].state = 1;
  while (!stack.empty()) {
    Step& step = stack.back();
    Block& blk = blocks_[static_cast<std::size_t>(step.block)];
    if (step.next < blk.content.inserts.size()) {
      InsertRef& ref = blk.content.inserts[step.next++];
      // Inserts of missing blocks and loops already cut add nothing.
      if (ref.target < 0) continue;
      Block& inner = blocks_[static_cast<std::size_t>(ref.target)];
      // The block is still on the stack, so following this insert would never end.
      if (inner.state == 1) {
        note("Problem: block %s is inserted into itself\n", inner.name.c_str());
        tally_add(blk.left_out, "INSERT of a block into itself", 1);
        ref.target = -1;
      } else if (inner.state == 0) {
        inner.state = 1;
        // push_back may move the stack, so step must not be used after it; the loop continues at
        // once.
        stack.push_back({ref.target, 0});
      }
      continue;
    }
    // Every block it inserts is done: count what one insert of it makes.
    int64_t sum = 0;
    for (const Item& item : blk.content.items) {
      if (item.elem) {
        sum = plus(sum, 1);
        continue;
      }
      const InsertRef& ref = blk.content.inserts[static_cast<std::size_t>(item.insert)];
      if (ref.target >= 0)
        sum = plus(sum, times(ref.copies(), blocks_[static_cast<std::size_t>(ref.target)].expanded));
    }
    blk.expanded = sum;
    // The _all tallies add what all nested copies leave out, move, lose or cut, multiplied by
    // their copies, so finish needs to look one level deep only.
    blk.left_out_all = blk.left_out;
    blk.moved_all = blk.moved;
    blk.lost_all = blk.lost;
    blk.cut_all = blk.cut;
    for (const Item& item : blk.content.items) {
      if (item.elem) continue;
      const InsertRef& ref = blk.content.inserts[static_cast<std::size_t>(item.insert)];
      if (ref.target < 0) continue;
      const Block& inner = blocks_[static_cast<std::size_t>(ref.target)];
      tally_add(blk.left_out_all, inner.left_out_all, ref.copies());
      blk.moved_all = plus(blk.moved_all, times(ref.copies(), inner.moved_all));
      blk.lost_all = plus(blk.lost_all, times(ref.copies(), inner.lost_all));
      blk.cut_all = plus(blk.cut_all, times(ref.copies(), inner.cut_all));
    }
    blk.state = 2;
    stack.pop_back();
  }
}

// Resolves every insert, then counts blocks depth first starting from the drawing's own inserts in
// order, so a loop is cut where the drawing first reaches it. Blocks that nothing in the drawing
// reaches are counted afterwards. Inserts of missing blocks in the drawing itself go straight to
// the result.
void Importer::link_blocks() {
  for (Block& blk : blocks_) resolve_inserts(blk.content, &blk.left_out);
  Tally top_left;
  resolve_inserts(top_, &top_left);
  // Loops are broken where the drawing first goes into them.
  for (const InsertRef& ref : top_.inserts)
    if (ref.target >= 0) link_from(ref.target);
  for (std::size_t b = 0; b < blocks_.size(); ++b) link_from(static_cast<int>(b));
  tally_add(out_.left_out, top_left, 1);
}

// Counts what expansion will make before making it: dropped_, plus the drawing's own elements,
// plus for each insert its copies times the block's expanded count, with the block's nested
// tallies added that many times. Over DXF_MAX_ELEMENTS nothing is made, and would_make reports the
// total, INT64_MAX when it saturated. Otherwise the element vector is reserved once, filled by
// expand, and the block data freed.
void Importer::finish() {
  link_blocks();
  int64_t total = dropped_;
  for (const Item& item : top_.items) {
    if (item.elem) {
      total = plus(total, 1);
      continue;
    }
    const InsertRef& ref = top_.inserts[static_cast<std::size_t>(item.insert)];
    if (ref.target < 0) continue;
    const Block& blk = blocks_[static_cast<std::size_t>(ref.target)];
    total = plus(total, times(ref.copies(), blk.expanded));
    tally_add(out_.left_out, blk.left_out_all, ref.copies());
    out_.moved_points = plus(out_.moved_points, times(ref.copies(), blk.moved_all));
    out_.lost_characters = plus(out_.lost_characters, times(ref.copies(), blk.lost_all));
    out_.cut_texts = plus(out_.cut_texts, times(ref.copies(), blk.cut_all));
  }
  if (total > DXF_MAX_ELEMENTS) {
    out_.error = DxfError::TOO_MANY_ELEMENTS;
    out_.would_make = total;
    return;
  }
  out_.elements.reserve(static_cast<std::size_t>(total));
  expand();
  out_.elements_made = static_cast<int64_t>(out_.elements.size());
  top_ = Content{};
  blocks_.clear();
  // A cancelled expansion keeps no half-made result.
  if (out_.error != DxfError::NONE) out_.elements.clear();
}

// The section's own elements move; block content is copied per insert, each
// copy placed once by the inserts above it made into one. Inserts of blocks
// that make nothing are passed by, however many copies they ask for.
void Importer::expand() {
  // One level of content being walked, together with the placement that all inserts above it
  // compose to.
  struct Frame {
    Content* content;
    std::size_t next;
    Placement place;
    // The grid insert being walked, its block and the next copy.
    const InsertRef* ref;
    int32_t row, column;
    // The copy's plane stands upright; it has left plan content out.
    bool upright, told;
  };
  std::vector<Frame> stack;
  stack.push_back({&top_, 0, Placement{}, nullptr, 0, 0, false, false});
  while (!stack.empty()) {
    // Progress is reported at 1.0 every 4096 steps, which is how cancellation is polled during
    // expansion.
    if ((++expand_counter_ & 0xFFF) == 0 && !tell(1.0)) return;
    Frame& f = stack.back();
    if (f.ref) {
      const InsertRef& ref = *f.ref;
      // Copies run row by row: with 2 rows and 3 columns they come as (0,0), (0,1), (0,2), (1,0)
      // and so on, and f.ref is cleared after the last one.
      if (f.row >= ref.rows) {
        f.ref = nullptr;
        continue;
      }
      Block& blk = blocks_[static_cast<std::size_t>(ref.target)];
      const Placement p = compose(f.place, placement_of(grid_copy(ref, f.row, f.column), blk));
      if (++f.column >= ref.columns) {
        f.column = 0;
        ++f.row;
      }
      // push_back may move the stack, so f is not used after it, hence the continue; f.ref points
      // into a content's inserts, which must not change while expanding.
      stack.push_back({&blk.content, 0, p, nullptr, 0, 0, p.upright(), false});
      continue;
    }
    if (f.next >= f.content->items.size()) {
      stack.pop_back();
      continue;
    }
    Item& item = f.content->items[f.next++];
    if (item.elem) {
      // Only the drawing's own elements, one frame deep, are moved out; block elements are cloned,
      // since later inserts of the block need them again.
      if (stack.size() == 1) {
        out_.elements.push_back(std::move(item.elem));
        continue;
      }
      // Content with coordinates of its own is placed from those, through
      // its own map and the inserts': its plane decides, and a line of any
      // direction shows.
      const Placement place = item.own ? compose(f.place, *item.own) : f.place;
      const bool plan = item.elem->kind != ELEM_LINE3D && item.elem->kind != ELEM_MESH;
      // 3D lines and meshes are not plan content. An element without coordinates of its own takes
      // the upright flag of its copy; one with them is judged by its own composed placement, and a
      // plain line never counts as upright.
      const bool upright = !item.own ? f.upright : item.elem->kind != ELEM_LINE && place.upright();
      if (plan && upright) {
        // Edge on, the plan would show the copy's plan content as a line:
        // left out, and said once for the copy. Its 3D content comes in.
        if (!f.told) tally_add(out_.left_out, "INSERT in an upright plane", 1);
        f.told = true;
        continue;
      }
      std::unique_ptr<ElemHeader> copy = item.elem->clone();
      // place_element returns how many points it moved, and that number goes straight to the
      // total.
      out_.moved_points += place_element(copy.get(), place, opt_.drawing_scale);
      // Scales beyond the numbers' range leave nothing that can be drawn.
      if (finite_element(copy.get()))
        out_.elements.push_back(std::move(copy));
      else
        tally_add(out_.left_out, "copies beyond the numbers' range", 1);
      continue;
    }
    const InsertRef& ref = f.content->inserts[static_cast<std::size_t>(item.insert)];
    // A block that makes nothing is skipped outright, so a grid of millions of copies of it costs
    // no loop.
    if (ref.target < 0 || blocks_[static_cast<std::size_t>(ref.target)].expanded == 0) continue;
    f.ref = &ref;
    f.row = f.column = 0;
  }
}

// When paper_block_ is false inside a block, these counters charge the block being read, so that
// link_from and finish multiply them by the block's inserts; otherwise they go straight to the
// result.
void Importer::moved_points(int64_t count) {
  if (cur_block_ >= 0 && !paper_block_)
    blocks_[static_cast<std::size_t>(cur_block_)].moved += count;
  else
    out_.moved_points += count;
}

// The same routing for characters that became "?".
void Importer::lost_characters(int64_t count) {
  if (cur_block_ >= 0 && !paper_block_)
    blocks_[static_cast<std::size_t>(cur_block_)].lost += count;
  else
    out_.lost_characters += count;
}

// The same routing for texts cut at TEXT_MAX.
void Importer::text_cut() {
  if (cur_block_ >= 0 && !paper_block_)
    ++blocks_[static_cast<std::size_t>(cur_block_)].cut;
  else
    ++out_.cut_texts;
}

void Importer::left_out(std::string_view what, int64_t count) {
  // Inside a block it counts once per insert of the block.
  if (cur_block_ >= 0 && !paper_block_)
    tally_add(blocks_[static_cast<std::size_t>(cur_block_)].left_out, what, count);
  else
    tally_add(out_.left_out, what, count);
}

}  // namespace dxf

// ---------------------------------------------------------------------------
// Text, colours, line types, statistics

namespace {

// The code points of s: UTF-8 decoded when s is valid UTF-8 holding a
// multi-byte sequence, else its bytes by the file's 8-bit code page.
std::u32string code_points(std::string_view s, int codepage) {
  std::u32string out;
  out.reserve(s.size());
  bool multibyte = false, valid = true;
  for (std::size_t i = 0; i < s.size() && valid;) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Sequence length from the lead byte: 1 for ASCII; 2, 3 or 4 by its top bits; 0 for a
    // continuation byte or an invalid lead.
    int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
      valid = false;
      break;
    }
    // e.g. bytes 0xC3 0xA9: the lead gives 0x03 and the continuation adds 0x29, so cp = 0x03 << 6
    // | 0x29 = 0xE9.
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms count as invalid.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) valid = false;
    if (len > 1) multibyte = true;
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  // Pure ASCII is valid UTF-8 but still goes through the code page, as does any invalid sequence;
  // e.g. a lone 0xE9 byte lacks its continuations and is read by the code page.
  if (valid && multibyte) return out;
  out.clear();
  for (char c : s) out.push_back(dxf_codepage_decode(codepage, static_cast<unsigned char>(c)));
  return out;
}

// What stands for a character ISO 8859-1 lacks: the look-alike of common
// punctuation, "?" for anything else.
const char* stand_in(char32_t c) {
  switch (c) {
    case 0x20AC:
      return "EUR";
    case 0x201A:
    case 0x2018:
    case 0x2019:
    case 0x2032:
      return "'";
    case 0x201E:
    case 0x201C:
    case 0x201D:
    case 0x2033:
      return "\"";
    case 0x2013:
    case 0x2014:
    case 0x2212:
      return "-";
    case 0x2026:
      return "...";
    case 0x2022:
      return "\xB7";
    case 0x2039:
      return "<";
    case 0x203A:
      return ">";
    case 0x2122:
      return "TM";
    case 0x2030:
      return "0/00";
    case 0x0152:
      return "OE";
    case 0x0153:
      return "oe";
    case 0x2248:
      return "~";
    case 0x2264:
      return "<=";
    case 0x2265:
      return ">=";
    case 0x2300:
      return "\xD8";  // diameter sign
    default:
      return "?";
  }
}

int hex_value(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

constexpr std::size_t TEXT_MAX = DXF_TEXT_MAX;

}  // namespace

std::string dxf_convert_text(std::string_view raw, bool mtext, std::string* log, int codepage, int64_t* lost,
                             bool* cut) {
  const std::u32string s = code_points(raw, codepage);
  const std::size_t n = s.size();
  std::string out;
  out.reserve(std::min(n, TEXT_MAX));
  if (cut) *cut = false;
  auto put = [&out, lost, cut](char32_t c) {
    if (c == 0) return;
    if (out.size() >= TEXT_MAX) {
      if (cut) *cut = true;
      return;
    }
    // Control characters of the upper half show nothing.
    if (c <= 0xFF && !(c >= 0x80 && c < 0xA0)) {
      out.push_back(static_cast<char>(static_cast<unsigned char>(c)));
      return;
    }
    const char* r = stand_in(c);
    // Only the plain "?" counts as lost; look-alikes such as "EUR" do not.
    if (lost && r[0] == '?' && r[1] == 0) ++*lost;
    for (; *r; ++r) {
      if (out.size() >= TEXT_MAX) {
        if (cut) *cut = true;
        return;
      }
      out.push_back(*r);
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t c = s[i];
    // The letter after %% is case-insensitive, e.g. "%%d" gives the degree sign and "%%%" gives a
    // percent sign; the three toggles put nothing.
    if (c == '%' && i + 2 < n && s[i + 1] == '%') {
      const char32_t d = s[i + 2];
      switch (d) {
        case 'd':
        case 'D':
          put(0xB0);  // degree
          i += 2;
          continue;
        case 'p':
        case 'P':
          put(0xB1);  // plus-minus
          i += 2;
          continue;
        case 'c':
        case 'C':
          put(0xD8);  // diameter
          i += 2;
          continue;
        case '%':
          put('%');
          i += 2;
          continue;
        case 'u':
        case 'U':
        case 'o':
        case 'O':
        case 'k':
        case 'K':
          i += 2;  // underline, overline, strike-through toggles
          continue;
        default:
          break;
      }
      // With three more characters, a numbered code takes all five: six three-digit numbers put a
      // character, and any other five are consumed without output. With fewer left, the % is put
      // as it is.
      if (i + 4 < n) {
        int number = -1;
        if (s[i + 2] >= '0' && s[i + 2] <= '9' && s[i + 3] >= '0' && s[i + 3] <= '9' && s[i + 4] >= '0' &&
            s[i + 4] <= '9')
          number = static_cast<int>((s[i + 2] - '0') * 100 + (s[i + 3] - '0') * 10 + (s[i + 4] - '0'));
        switch (number) {
          case 129:
            put(0xFC);
            break;
          case 132:
            put(0xE4);
            break;
          case 142:
            put(0xC4);
            break;
          case 148:
            put(0xF6);
            break;
          case 153:
            put(0xD6);
            break;
          case 154:
            put(0xDC);
            break;
          default:
            break;
        }
        i += 4;
        continue;
      }
    }
    // e.g. "^J" gives code 10 (0x4A − 64), "^?" gives 0x7F and "^ " a caret; a caret before
    // anything else is kept as it is.
    if (c == '^' && i + 1 < n) {
      // Caret notation: "^ " is a caret, "^@" to "^_" the control characters.
      const char32_t d = s[i + 1];
      if (d == ' ' || (d >= '@' && d <= '_') || d == '?') {
        put(d == ' ' ? U'^' : d == '?' ? U'\x7F' : d - 64);
        ++i;
        continue;
      }
    }
    if (c == '\\' && !mtext) {
      // A TEXT has no formatting codes: its backslashes are its own, but
      // for the codes of characters.
      const char32_t d = i + 1 < n ? s[i + 1] : 0;
      const std::size_t digits = d == 'U' ? 4 : 5;
      // \U needs '+' and 4 hex digits, \M needs '+' and 5. e.g. "\U+00B0" puts 0xB0 and consumes
      // all 7 characters, while \M gives U+FFFD, which put turns into a counted "?". Without a
      // valid code the backslash is put, and the next character is read normally.
      bool code = (d == 'U' || d == 'M') && i + 2 + digits < n && s[i + 2] == '+';
      char32_t cp = 0;
      for (std::size_t k = 0; code && k < digits; ++k) {
        const int h = hex_value(s[i + 3 + k]);
        code = h >= 0;
        cp = cp * 16 + static_cast<char32_t>(h < 0 ? 0 : h);
      }
      if (!code) {
        put(c);
        continue;
      }
      put(d == 'U' ? cp : U'\uFFFD');
      i += 2 + digits;
      continue;
    }
    // MTEXT codes: the character after the backslash decides, and a backslash as the very last
    // character ends the text.
    if (c == '\\') {
      if (i + 1 >= n) break;
      const char32_t d = s[++i];
      // Codes whose argument runs to the next semicolon.
      auto skip_argument = [&] {
        while (i + 1 < n && s[i + 1] != ';') ++i;
        if (i + 1 < n) ++i;
      };
      switch (d) {
        case 'P':
          put('\n');
          break;
        case '\\':
        case '{':
        case '}':
          put(d);
          break;
        case '~':
          put(' ');
          break;
        case 'A':
        case 'f':
        case 'F':
        case 'H':
        case 'W':
        case 'Q':
        case 'T':
        case 'C':
        case 'c':
        case 'p':
          skip_argument();
          break;
        case 'S': {
          // A stack to the semicolon: the part above and the part below
          // its first '^', '/' or '#' ("\^", "\/", "\#" and "\\" stand
          // for the character). In one line a fraction reads "above/below",
          // set apart from a figure before it ("1\S1/2;" is "1 1/2"); a part
          // raised over nothing ("\S5^ ;") after a letter or digit is a
          // superscript: the program's own for 1, 2 and 3 ("m\S2^;" is
          // "m\xB2"), else marked by a caret ("88\S5^ ;" is "88^5"), never
          // run into the figure before it. One part alone reads as it is.
          std::u32string part[2];
          int side = 0;
          char32_t separator = 0;
          // An escaped separator or backslash goes into the part as a character. Only the first
          // unescaped '^', '/' or '#' switches to the lower part; later ones stay in it.
          while (i + 1 < n && s[i + 1] != ';') {
            char32_t e = s[++i];
            if (e == '\\' && i + 1 < n &&
                (s[i + 1] == '^' || s[i + 1] == '/' || s[i + 1] == '#' || s[i + 1] == '\\')) {
              e = s[++i];
            } else if (side == 0 && (e == '^' || e == '/' || e == '#')) {
              side = 1;
              separator = e;
              continue;
            }
            part[side].push_back(e);
          }
          // The closing semicolon is passed by; a stack without one runs to the end of the text.
          if (i + 1 < n) ++i;
          // Blanks around a part only space it in its row.
          for (std::u32string& p : part) {
            const std::size_t from = p.find_first_not_of(U' ');
            p = from == std::u32string::npos ? std::u32string()
                                             : p.substr(from, p.find_last_not_of(U' ') + 1 - from);
          }
          // Looks only at ASCII, so an output byte above 0x7F never counts as a figure.
          auto alnum = [](char32_t e) { return e < 0x80 && std::isalnum(static_cast<int>(e)); };
          const bool after_figure = !out.empty() && alnum(static_cast<unsigned char>(out.back()));
          if (!part[0].empty() && !part[1].empty()) {
            if (after_figure) put(' ');
            for (char32_t e : part[0]) put(e);
            put('/');
            for (char32_t e : part[1]) put(e);
          } else if (separator == '^' && !part[0].empty() && after_figure) {
            // Only 1, 2 and 3 have superscript characters, and any other character makes the whole
            // part a caret form. e.g. after m, "\S12^;" gives two superscripts, but "\S14^;" gives
            // "^14".
            const bool own = part[0].find_first_not_of(U"123") == std::u32string::npos;
            if (!own) put('^');
            for (char32_t e : part[0]) put(!own ? e : e == '1' ? 0xB9 : e == '2' ? 0xB2 : 0xB3);
          } else {
            for (char32_t e : part[0]) put(e);
            for (char32_t e : part[1]) put(e);
          }
          break;
        }
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
          break;
        case 'U':
        case 'M': {
          // \U+XXXX: a Unicode character; \M+nXXXX: a multi-byte one.
          const std::size_t digits = d == 'U' ? 4 : 5;
          // Here i is on the letter. When '+' or the digits are missing, the code falls through:
          // it is logged and dropped, and the characters after it are read as text.
          bool ok = i + 1 + digits < n && s[i + 1] == '+';
          char32_t cp = 0;
          for (std::size_t k = 0; ok && k < digits; ++k) {
            const int h = hex_value(s[i + 2 + k]);
            if (h < 0) ok = false;
            cp = cp * 16 + static_cast<char32_t>(h < 0 ? 0 : h);
          }
          if (ok) {
            // A multi-byte character of an Asian code page: none the program can show.
            put(d == 'U' ? cp : U'\uFFFD');
            i += 1 + digits;
            break;
          }
          [[fallthrough]];
        }
        default:
          // The unsupported code's letter is dropped; what follows it is read as ordinary text.
          if (log) {
            char line[64];
            std::snprintf(line, sizeof line, "unsupported mtext code %d: %c\n", static_cast<int>(d),
                          d <= 0xFF ? static_cast<char>(d) : '?');
            *log += line;
          }
          break;
      }
      continue;
    }
    // Braces only group formatting in MTEXT; escaped braces were already put above.
    if (mtext && (c == '{' || c == '}')) continue;
    put(c);
  }
  return out;
}

// Matches the $DWGCODEPAGE value with blanks removed and ASCII letters upper-cased, so "ansi_1251"
// and "ANSI_1251 " both give DXF_CODEPAGE_1251. Any other name gives DXF_CODEPAGE_1252 with *known
// false; known may be null.
int dxf_codepage_of(std::string_view name, bool* known) {
  if (known) *known = true;
  std::string up;
  for (char c : name)
    if (c != ' ' && c != '\t') up.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  struct Row {
    const char* name;
    int page;
  };
  static const Row rows[] = {
      {"ANSI_1250", DXF_CODEPAGE_1250}, {"ANSI_1251", DXF_CODEPAGE_1251}, {"ANSI_1252", DXF_CODEPAGE_1252},
      {"DOS437", DXF_CODEPAGE_437},     {"DOS850", DXF_CODEPAGE_850},
  };
  for (const Row& r : rows)
    if (up == r.name) return r.page;
  // Files of the western code page far outnumber the others.
  if (known) *known = false;
  return DXF_CODEPAGE_1252;
}

// Builds the '; '-joined list of everything the import changed or left out, each part translated
// and with singular and plural phrased separately; the result is empty when there is nothing to
// say. Left-out labels come first, e.g. "1 INSERT of missing blocks not imported".
std::string dxf_left_out_text(const DxfImport& result) {
  std::string out, list;
  char piece[512];
  for (const auto& [what, count] : result.left_out) {
    if (!list.empty()) list += ", ";
    list += std::to_string(count) + " " + what;
  }
  auto add = [&out](const std::string& s) { out += (out.empty() ? "" : "; ") + s; };
  if (!list.empty()) {
    // The list may be long: put in by hand, not through a fixed buffer.
    std::string line = nls_translate("%s not imported");
    const std::size_t at = line.find("%s");
    if (at != std::string::npos) line.replace(at, 2, list);
    add(line);
  }
  if (result.cut_texts == 1) {
    std::snprintf(piece, sizeof piece, nls_translate("1 text cut to %lld characters"),
                  static_cast<long long>(TEXT_MAX));
    add(piece);
  } else if (result.cut_texts > 1) {
    std::snprintf(piece, sizeof piece, nls_translate("%lld texts cut to %lld characters"),
                  static_cast<long long>(result.cut_texts), static_cast<long long>(TEXT_MAX));
    add(piece);
  }
  const long long name_max = NAME_LEN - 1;  // what a program layer's name holds
  if (result.cut_layer_names == 1) {
    std::snprintf(piece, sizeof piece, nls_translate("1 layer name cut to %lld characters"), name_max);
    add(piece);
  } else if (result.cut_layer_names > 1) {
    std::snprintf(piece, sizeof piece, nls_translate("%lld layer names cut to %lld characters"),
                  static_cast<long long>(result.cut_layer_names), name_max);
    add(piece);
  }
  if (result.shared_layers == 1) {
    std::snprintf(piece, sizeof piece, nls_translate("1 more layer put on layer %d"), LAYER_COUNT - 1);
    add(piece);
  } else if (result.shared_layers > 1) {
    std::snprintf(piece, sizeof piece, nls_translate("%lld more layers put on layer %d"),
                  static_cast<long long>(result.shared_layers), LAYER_COUNT - 1);
    add(piece);
  }
  if (result.lost_characters > 0) {
    std::snprintf(piece, sizeof piece, nls_translate("%lld characters the program cannot show became \"?\""),
                  static_cast<long long>(result.lost_characters));
    add(piece);
  }
  if (!result.unknown_codepage.empty()) {
    std::snprintf(piece, sizeof piece, nls_translate("code page %s unknown, texts read as ANSI_1252"),
                  result.unknown_codepage.substr(0, 64).c_str());
    add(piece);
  }
  if (result.unit_unknown) {
    const char* read_in = dxf_unit_names[std::clamp(result.read_unit, 0, DXF_UNIT_COUNT - 1)];
    // Code 0 means the file named no unit, which reads better than "unit 0 unknown".
    if (result.unknown_unit == 0)
      std::snprintf(piece, sizeof piece, nls_translate("the file gives no unit, lengths read in %s"),
                    read_in);
    else
      std::snprintf(piece, sizeof piece, nls_translate("unit %lld of the file unknown, lengths read in %s"),
                    static_cast<long long>(result.unknown_unit), read_in);
    add(piece);
  }
  if (result.moved_points > 0) {
    std::snprintf(piece, sizeof piece,
                  nls_translate("%lld outline points moved off (999, 999) by a millionth"),
                  static_cast<long long>(result.moved_points));
    add(piece);
  }
  return out;
}

// Status line after an import: the element count first, then dxf_left_out_text, then the no-unit
// note when the file gave no $INSUNITS at all. An unknown unit is already mentioned by
// dxf_left_out_text.
std::string dxf_result_text(const DxfImport& result) {
  char made[128];
  const auto n = static_cast<long long>(result.elements_made);
  if (n == 1)
    std::snprintf(made, sizeof made, "%s", nls_translate("1 element made"));
  else
    std::snprintf(made, sizeof made, nls_translate("%lld elements made"), n);
  std::string rest = dxf_left_out_text(result);
  if (!result.unit_given && !result.unit_unknown) {
    // The lengths' size rests on the dialog's unit alone: said, so that a
    // plan a thousand times too big or small is no riddle.
    char piece[256];
    std::snprintf(piece, sizeof piece, nls_translate("the file gives no unit, lengths read in %s"),
                  dxf_unit_names[std::clamp(result.read_unit, 0, DXF_UNIT_COUNT - 1)]);
    rest += (rest.empty() ? "" : "; ") + std::string(piece);
  }
  return rest.empty() ? std::string(made) : std::string(made) + "; " + rest;
}

// Pen from colour as (colour + 1) mod 8, computed unsigned so negative values wrap in a defined
// way; e.g. 1 gives 2, 7 gives 0 and 255 gives 0.
int dxf_pen_from_color(int color) { return static_cast<int>((static_cast<uint32_t>(color) + 1u) & 7u); }

// Fixed names come first, matched exactly and case-sensitively, then the program's own line-type
// names, else 0. An empty name never matches a program line type.
int dxf_linetype_from_name(std::string_view name) {
  struct Row {
    const char* name;
    int line_type;
  };
  static const Row rows[] = {
      {"DASHED", 2},   {"HIDDEN", 1},          {"CENTER", 3},      {"PHANTOM", 5},
      {"VERDECKT", 1}, {"KURZGESTRICHELT", 1}, {"GESTRICHELT", 2}, {"STRICHPUNKT", 3},
      {"GETRENNT", 5}, {"MITTE", 7},           {"RAND", 6},
  };
  for (const Row& r : rows)
    if (name == r.name) return r.line_type;
  for (int i = 0; i < LINE_TYPE_COUNT; ++i)
    if (!name.empty() && line_types[i].name.view() == name) return i;
  return 0;
}

// RGB of a colour index, taken from a 256-entry table built on first use: 0–9 fixed, 250–255
// greys, 10–249 computed. An index outside 0–255 gives entry 7.
DxfRgb dxf_aci_color(int index) {
  static const auto table = [] {
    std::array<DxfRgb, 256> t{};
    const uint8_t first[10][3] = {{0, 0, 0},   {255, 0, 0},   {255, 255, 0},   {0, 255, 0},  {0, 255, 255},
                                  {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {65, 65, 65}, {128, 128, 128}};
    for (int i = 0; i < 10; ++i) t[static_cast<std::size_t>(i)] = {first[i][0], first[i][1], first[i][2]};
    const int levels[5] = {255, 189, 129, 104, 79};
    for (int i = 10; i < 250; ++i) {
      // Each ten indices share a hue, giving 24 hues, 4 per sector of six, with k the step within
      // a sector; e.g. 50 gives hue 4, sector 1, k 0 and full colour (255, 255, 0).
      const int hue = (i - 10) / 10, sector = hue / 4, k = hue % 4;
      const int up = 255 * k / 4, down = 255 * (4 - k) / 4;
      int full[3];
      switch (sector) {
        case 0:
          full[0] = 255, full[1] = up, full[2] = 0;
          break;
        case 1:
          full[0] = down, full[1] = 255, full[2] = 0;
          break;
        case 2:
          full[0] = 0, full[1] = 255, full[2] = up;
          break;
        case 3:
          full[0] = 0, full[1] = down, full[2] = 255;
          break;
        case 4:
          full[0] = up, full[1] = 0, full[2] = 255;
          break;
        default:
          full[0] = 255, full[1] = 0, full[2] = down;
          break;
      }
      // The last digit picks the level: 0–1 full, 2–3 189, up to 8–9 at 79. e.g. index 11 is full
      // red (255, 0, 0) at level 255, tinted to (255, 170, 170).
      const int level = levels[(i % 10) / 2];
      uint8_t rgb[3];
      for (int ch = 0; ch < 3; ++ch) {
        const int v = level * full[ch] / 255;
        // Odd entries: a pale tint, two thirds of the way to the level.
        rgb[ch] = static_cast<uint8_t>(i % 2 ? std::lround(v + (level - v) * 2.0 / 3.0) : v);
      }
      t[static_cast<std::size_t>(i)] = {rgb[0], rgb[1], rgb[2]};
    }
    const uint8_t greys[6] = {51, 80, 105, 130, 190, 255};
    for (int i = 0; i < 6; ++i) t[static_cast<std::size_t>(250 + i)] = {greys[i], greys[i], greys[i]};
    return t;
  }();
  if (index < 0 || index > 255) index = 7;
  return table[static_cast<std::size_t>(index)];
}

// One right-aligned line per entity kind; a line with any int32 count stays well within 48 bytes.
std::string dxf_stats_text(const DxfStats& s) {
  const std::pair<const char*, int32_t> rows[] = {
      {"      LINE: %d\n", s.line},       {"     POINT: %d\n", s.point},
      {"    3DLINE: %d\n", s.line3d},     {"    CIRCLE: %d\n", s.circle},
      {"    ELLIPSE %d\n", s.ellipse},    {"       ARC: %d\n", s.arc},
      {"      TEXT: %d\n", s.text},       {"     MTEXT: %d\n", s.mtext},
      {"    3DFACE: %d\n", s.face3d},     {"     SOLID: %d\n", s.solid},
      {" DIMENSION: %d\n", s.dimension},  {"LWPOLYLINE: %d\n", s.lwpolyline},
      {"2DPOLYLINE: %d\n", s.polyline2d}, {"3DPOLYLINE: %d\n", s.polyline3d},
      {"3DPOLYFACE: %d\n", s.polyface},   {"3DPOLYMESH: %d\n", s.polymesh},
      {"     BLOCK: %d\n", s.block},      {"    INSERT: %d\n", s.insert},
      {"    VERTEX: %d\n", s.vertex},     {"FIT_VERTEX: %d\n", s.fit_vertex},
      {"     HATCH: %d\n", s.hatch},      {"    ATTRIB: %d\n", s.attrib},
      {"    ATTDEF: %d\n", s.attdef},
  };
  std::string out;
  for (const auto& [fmt, value] : rows) {
    char line[48];
    std::snprintf(line, sizeof line, fmt, value);
    out += line;
  }
  return out;
}

// Untranslated format strings, marked for translation; dxf_error_message translates and fills
// them.
const char* dxf_error_text(DxfError error) {
  switch (error) {
    case DxfError::NONE:
      return "";
    case DxfError::NO_ENTITIES:
      return nls_mark("The ENTITIES section is missing: the file is corrupt!");
    case DxfError::BINARY:
      return nls_mark("This is a binary DXF file. Please save it as ASCII DXF.");
    case DxfError::CORRUPT:
      return nls_mark("Line %lld of the DXF file holds no group code: the file is corrupt!");
    case DxfError::TRUNCATED:
      return nls_mark("The DXF file ends inside the ENTITIES section: the file is truncated!");
    case DxfError::TOO_MANY_ELEMENTS:
      return nls_mark("The file would make %lld elements; at most %lld can be imported.");
    case DxfError::NOT_DXF:
      return nls_mark("This is not a DXF file.");
    case DxfError::CANCELLED:
      return nls_mark("Import cancelled.");
  }
  return "";
}

// Fills the error's format. TOO_MANY_ELEMENTS gets the total and the limit, with "at least" when
// the total saturated at INT64_MAX. The other messages get error_line, which only CORRUPT's format
// uses. A translation must keep the conversions of its source.
std::string dxf_error_message(const DxfImport& result) {
  char text[512];
  if (result.error == DxfError::TOO_MANY_ELEMENTS && result.would_make == INT64_MAX) {
    std::snprintf(text, sizeof text,
                  nls_translate("The file would make at least %lld elements; at most %lld can be imported."),
                  static_cast<long long>(result.would_make), static_cast<long long>(DXF_MAX_ELEMENTS));
  } else if (result.error == DxfError::TOO_MANY_ELEMENTS) {
    std::snprintf(text, sizeof text, nls_translate(dxf_error_text(result.error)),
                  static_cast<long long>(result.would_make), static_cast<long long>(DXF_MAX_ELEMENTS));
  } else {
    std::snprintf(text, sizeof text, nls_translate(dxf_error_text(result.error)),
                  static_cast<long long>(result.error_line));
  }
  return text;
}

// Options from the saved DXF settings, the current layer and the drawing scale; fields not set
// here keep their defaults.
DxfImportOptions dxf_import_options() {
  DxfImportOptions o;
  o.unit = dxf_settings.import_unit;
  o.line_mode = dxf_settings.import_line_mode;
  o.layer_mode = dxf_settings.import_layer_mode;
  o.first_layer = cur_layer;
  o.drawing_scale = drawing_scale;
  return o;
}

namespace {

struct InsUnit {
  const char* name;
  double metres;  // the length of one unit
};
// By $INSUNITS, 1 to 24; the five the dialogs list bear their names there.
constexpr InsUnit ins_units[] = {
    {"inch", 0.0254},
    {"feet", 0.3048},
    {"miles", 1609.344},
    {"mm", 0.001},
    {"cm", 0.01},
    {"m", 1.0},
    {"km", 1000.0},
    {"microinches", 0.0254e-6},
    {"mils", 0.0254e-3},
    {"yards", 0.9144},
    {"angstroms", 1e-10},
    {"nm", 1e-9},
    {"microns", 1e-6},
    {"dm", 0.1},
    {"dam", 10.0},
    {"hm", 100.0},
    {"Gm", 1e9},
    {"AU", 149597870700.0},
    {"light years", 9460730472580800.0},
    {"parsecs", 149597870700.0 * 648000.0 / 3.141592653589793},
    {"US survey feet", 1200.0 / 3937.0},
    {"US survey inches", 100.0 / 3937.0},
    {"US survey yards", 3600.0 / 3937.0},
    {"US survey miles", 6336000.0 / 3937.0},
};
// 24 entries, so codes 1 to 24 are known.
constexpr int64_t INS_UNITS = sizeof ins_units / sizeof ins_units[0];

}  // namespace

// Codes whose unit the dialogs also offer; -1 for all others.
int dxf_insunits_dialog_unit(int64_t code) {
  switch (code) {
    case 1:
      return DXF_UNIT_INCH;
    case 2:
      return DXF_UNIT_FEET;
    case 4:
      return DXF_UNIT_MM;
    case 5:
      return DXF_UNIT_CM;
    case 6:
      return DXF_UNIT_M;
    default:
      return -1;
  }
}

// Units per metre for a $INSUNITS code, and 0 for a code outside 1–24, which read_header takes as
// unknown. Dialog units take the dialog's factor, others the reciprocal of their length; e.g. code
// 14 (dm, 0.1 m) gives 10.
double dxf_insunits_factor(int64_t code) {
  if (code < 1 || code > INS_UNITS) return 0.0;
  // The dialogs' units read exactly as the dialogs set them.
  const int unit = dxf_insunits_dialog_unit(code);
  if (unit >= 0) return dxf_factor_of_unit(unit);
  return 1.0 / ins_units[code - 1].metres;
}

const char* dxf_insunits_name(int64_t code) {
  if (code < 1 || code > INS_UNITS) return nullptr;
  return ins_units[code - 1].name;
}

// Looks ahead for $INSUNITS in a HEADER that must be the stream's first section and returns its
// code-70 value. It returns -1 when there is none, when another section comes first, or when a
// line is malformed. After the header's ENDSEC, only further code-9 variables keep the search
// going. The stream is rewound afterwards, so the import can read it from the start.
int dxf_file_insunits(std::istream& in) {
  int unit = -1;
  {
    dxf::LineSource src(in, std::size_t{1} << 16);
    std::string_view line;
    bool section_name_next = false, units_next = false, ended = false;
    for (;;) {
      int code = 0;
      if (!src.next(line) || !dxf::parse_code(line, &code) || !src.next(line)) break;
      std::string_view v = line;
      while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
      while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
      // Also stops at the first group after SECTION: a section other than HEADER coming first
      // means no header.
      if (section_name_next && (code != 2 || v != "HEADER")) break;  // no header: no unit
      // After the header's end only more of its variables may follow.
      if (ended && code != 9) break;
      ended = code == 0 && v == "ENDSEC";
      section_name_next = code == 0 && v == "SECTION";
      if (code == 0 && v == "EOF") break;
      if (units_next && code == 70) {
        unit = dxf::parse_int(v);
        break;
      }
      units_next = code == 9 && v == "$INSUNITS";
    }
  }
  in.clear();
  in.seekg(0);
  return unit;
}

// Entry point: one Importer fills result. On any error the elements and layer names are cleared,
// so a failed import returns only the error and its report.
DxfImport dxf_read(std::istream& in, const DxfImportOptions& options) {
  DxfImport result;
  dxf::Importer importer(in, options, result);
  importer.run();
  if (result.error != DxfError::NONE) {
    result.elements.clear();
    result.layer_names.clear();
  }
  return result;
}
