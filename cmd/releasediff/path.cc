/*
 * Joins paths as plain text; an empty side adds no slash, leaving the other unchanged.
 */
#include "cmd/releasediff/path.h"

std::string cleanPath(std::string_view p) { return std::string(p); }

std::string joinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  return std::string(a) + "/" + std::string(b);
}
