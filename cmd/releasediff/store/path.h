// Path joining and cleaning by text alone, for the paths the run opens and
// names in its failure lines: ".." is taken against the segment before it.
#ifndef RELEASEDIFF_STORE_PATH_H_
#define RELEASEDIFF_STORE_PATH_H_

#include <string>
#include <string_view>

// Removes repeated separators and "." segments and resolves ".." segments
// against the text before them; "" cleans to ".".
std::string cleanPath(std::string_view p);

// Whether cleaning `p` lets a ".." segment take away the segment before it
// ("a/b/.." but not "../a" or "/.."). The text then names the directory
// before that segment, where the file system would name the parent of
// wherever the segment leads, which differs when it is a link.
bool resolvesDotDot(std::string_view p);

// Joins the non-empty parts with "/" and cleans the result; "" when both
// parts are empty.
std::string joinPath(std::string_view a, std::string_view b);

#endif  // RELEASEDIFF_STORE_PATH_H_
