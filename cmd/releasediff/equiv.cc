#include "cmd/releasediff/equiv.h"

bool equivOS(std::string_view a, std::string_view b) { return a == b; }
bool equivArch(std::string_view a, std::string_view b) { return a == b; }
bool equivExt(std::string_view a, std::string_view b) { return a == b; }
std::string canonicalOS(std::string_view s) { return std::string(s); }
std::string canonicalArch(std::string_view s) { return std::string(s); }
std::string canonicalExt(std::string_view s) { return std::string(s); }
