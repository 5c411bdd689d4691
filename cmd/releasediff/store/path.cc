#include "store/path.h"

namespace {

// cleanPath, and whether a ".." segment took away a segment before it.
std::string clean(std::string_view p, bool& resolvedDotDot) {
  resolvedDotDot = false;
  if (p.empty()) return ".";
  const bool rooted = p[0] == '/';
  const std::size_t n = p.size();
  std::string out;
  out.reserve(n);
  std::size_t r = 0;
  // Length of the prefix that ".." may not remove: the root, or the leading
  // ".." elements of a relative path.
  std::size_t dotdot = 0;
  if (rooted) {
    out.push_back('/');
    r = 1;
    dotdot = 1;
  }
  while (r < n) {
    if (p[r] == '/' || (p[r] == '.' && (r + 1 == n || p[r + 1] == '/'))) {
      ++r;  // an empty or "." element
    } else if (p[r] == '.' && p[r + 1] == '.' &&
               (r + 2 == n || p[r + 2] == '/')) {
      r += 2;
      if (out.size() > dotdot) {
        std::size_t w = out.size() - 1;
        while (w > dotdot && out[w] != '/') --w;
        out.resize(w);
        resolvedDotDot = true;
      } else if (!rooted) {
        if (!out.empty()) out.push_back('/');
        out += "..";
        dotdot = out.size();
      }
    } else {
      if (out.size() != (rooted ? 1u : 0u)) out.push_back('/');
      while (r < n && p[r] != '/') out.push_back(p[r++]);
    }
  }
  if (out.empty()) return ".";
  return out;
}

}  // namespace

std::string cleanPath(std::string_view p) {
  bool resolved;
  return clean(p, resolved);
}

bool resolvesDotDot(std::string_view p) {
  bool resolved;
  clean(p, resolved);
  return resolved;
}

std::string joinPath(std::string_view a, std::string_view b) {
  if (a.empty() && b.empty()) return "";
  if (a.empty()) return cleanPath(b);
  if (b.empty()) return cleanPath(a);
  std::string joined;
  joined.reserve(a.size() + 1 + b.size());
  joined.append(a);
  joined.push_back('/');
  joined.append(b);
  return cleanPath(joined);
}
