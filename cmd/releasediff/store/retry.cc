/*
 * Charges a pause to the budget before making it: 201 ms with 98 left pauses 98.
 */
#include "store/retry.h"

#include <algorithm>

bool pauseWithin(const readOptions& o, int ms) {
  if (o.Budget != nullptr) {
    if (o.Budget->LeftMs <= 0) return false;
    ms = std::min(ms, o.Budget->LeftMs);
    o.Budget->LeftMs -= ms;
  }
  if (o.Pause) o.Pause(ms);
  return true;
}
