// How the reports write a package or asset name: its own bytes, or, for a
// terminal, with the controls that could drive it or reorder it escaped.
#ifndef RELEASEDIFF_REPORT_SHOWN_NAME_H_
#define RELEASEDIFF_REPORT_SHOWN_NAME_H_

#include <string>
#include <string_view>

// raw keeps every byte, so files and pipes get the names exactly; terminal
// is chosen when standard output is a terminal.
enum class nameStyle { kRaw, kTerminal };

// Appends `name` in `style`. For a terminal each C0 control (U+0000 to
// U+001F), DEL, C1 control (U+0080 to U+009F) and bidirectional control
// (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) is written as
// the escape quoted values use for it (\x1b, \n, \u009b, \u202e), without
// quotes; every other byte, an invalid one included, is written as it is.
void appendShownName(std::string& out, std::string_view name, nameStyle style);

#endif  // RELEASEDIFF_REPORT_SHOWN_NAME_H_
