#pragma once

// Compares two texts of a 3D output (a scene, a control file) number by
// number: every number of one must lie within tol of the number at the
// same place in the other, everything between the numbers must be the
// same byte for byte.

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

// Empty when the texts agree so, else where they first part.
inline std::string numbers_differ(const std::string& a, const std::string& b, double tol) {
  auto number_at = [](const std::string& s, std::size_t i) {
    const std::size_t d = i < s.size() && (s[i] == '-' || s[i] == '.') ? i + 1 : i;
    return d < s.size() && std::isdigit(static_cast<unsigned char>(s[d])) &&
           (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1])));
  };
  std::size_t i = 0, j = 0;
  auto where = [&](const char* what) {
    return std::string(what) + " at byte " + std::to_string(i) + ": \"" + a.substr(i, 60) + "\" against \"" +
           b.substr(j, 60) + "\"";
  };
  while (i < a.size() && j < b.size()) {
    if (number_at(a, i) && number_at(b, j)) {
      char* end_a = nullptr;
      char* end_b = nullptr;
      const double x = std::strtod(a.c_str() + i, &end_a);
      const double y = std::strtod(b.c_str() + j, &end_b);
      if (!(std::fabs(x - y) <= tol)) return where("numbers differ");
      i = static_cast<std::size_t>(end_a - a.c_str());
      j = static_cast<std::size_t>(end_b - b.c_str());
      continue;
    }
    if (a[i] != b[j]) return where("texts differ");
    ++i;
    ++j;
  }
  if (i != a.size() || j != b.size()) return where("one text is longer");
  return {};
}
