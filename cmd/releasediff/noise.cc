#include "cmd/releasediff/noise.h"

bool isLiveNoise(std::string_view) { return false; }
