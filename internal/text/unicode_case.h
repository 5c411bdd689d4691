// Letter case by the Unicode simple (one code point to one) mappings.
// Name tests lower-case with these; JSON keys are matched by simple folding.
#ifndef RELEASEDIFF_INTERNAL_TEXT_UNICODE_CASE_H_
#define RELEASEDIFF_INTERNAL_TEXT_UNICODE_CASE_H_

#include <string>
#include <string_view>

namespace text {

// Lower-cases each code point of `s` by the simple mapping into `out`
// (cleared first, so a caller can reuse its buffer); each byte that is not
// valid UTF-8 becomes U+FFFD.
void ToLowerInto(std::string_view s, std::string& out);

// True when `a` and `b` have the same code points after simple case folding;
// invalid bytes fold to U+FFFD.
bool EqualFold(std::string_view a, std::string_view b);

}  // namespace text

#endif  // RELEASEDIFF_INTERNAL_TEXT_UNICODE_CASE_H_
