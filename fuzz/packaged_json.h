// What a packaged JSON parser says of the bytes, where one is built in: the
// second opinion on the reference reader's grammar and UTF-8 table.
#ifndef RELEASEDIFF_FUZZ_PACKAGED_JSON_H_
#define RELEASEDIFF_FUZZ_PACKAGED_JSON_H_

#include <optional>
#include <string_view>

namespace packaged {

// Whether `bytes`, which must be well-formed UTF-8, is one JSON text nested
// no deeper than kMaxJsonDepth. No opinion (nullopt) without a parser, and
// where the parser is known to part from the grammar: a leading byte-order
// mark, a number a double cannot hold, a lone surrogate escape.
std::optional<bool> IsJsonText(std::string_view bytes);

// Whether `bytes` is well-formed UTF-8; nullopt without a parser.
std::optional<bool> IsWellFormedUtf8(std::string_view bytes);

}  // namespace packaged

#endif  // RELEASEDIFF_FUZZ_PACKAGED_JSON_H_
