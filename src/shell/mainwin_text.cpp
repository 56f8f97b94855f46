/*
 * Formats the texts the main window shows: the size labels from settings, the title from a
 * printf-style format, and the widest coordinate texts used to size the coordinate fields.
 */
#include "shell/mainwin_text.h"

#include <cstdio>
#include <vector>

#include "model/settings.h"
#include "model/units.h"
#include "model/value_range.h"
#include "shell/bind_kinds.h"

std::string mainwin_size_text(MainwinSize which) {
  switch (which) {
    case MainwinSize::TEXT:
      return units_format_size(text_size);
    case MainwinSize::OPENING:
      return units_format_length(opening_width);
    case MainwinSize::DOOR:
      return units_format_length(door_width);
    case MainwinSize::WINDOW:
      return units_format_length(window_width);
    case MainwinSize::PROFILE:
      return units_format_length(profile_size);
  }
  return std::string();
}

std::string mainwin_title_format(const char* format, const char* file, const char* layer, double scale) {
  if (!format) return std::string();
  const char* f = file ? file : "";
  const char* l = layer ? layer : "";
  const std::string ratio = units_format_scale(scale);
  // A first call with a null buffer measures the result. For n = 12, the buffer holds 13 bytes to
  // make room for the terminator.
  const int n = std::snprintf(nullptr, 0, format, f, l, ratio.c_str());
  if (n <= 0) return std::string();
  std::vector<char> buf(static_cast<std::size_t>(n) + 1);
  std::snprintf(buf.data(), buf.size(), format, f, l, ratio.c_str());
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::vector<std::string> mainwin_coordinate_widest_texts(char axis) {
  std::vector<std::string> texts = bind_value_widest_texts(BindKind::VENTRY, RANGE_COORDINATE);
  // Each width text gets an axis prefix, such as "X: ".
  for (std::string& t : texts) t = std::string(1, axis) + ": " + t;
  return texts;
}
