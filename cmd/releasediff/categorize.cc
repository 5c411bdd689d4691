#include "cmd/releasediff/categorize.h"

void categorize(packageDiff& d) { d.Categories.push_back("match"); }
