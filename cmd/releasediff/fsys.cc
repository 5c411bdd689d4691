#include "cmd/releasediff/fsys.h"

std::optional<std::vector<dirEntry>> listDirectory(const std::string&) {
  return std::nullopt;
}

std::optional<std::vector<char>> readRegularFile(const std::string&,
                                                 std::size_t) {
  return std::nullopt;
}
