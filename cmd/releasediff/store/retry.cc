#include "store/retry.h"

bool pauseWithin(const readOptions& o, int ms) {
  if (o.Pause) o.Pause(ms);
  return true;
}
