// Text that came from outside (scripts, options, store files) on its way to a
// terminal, a log line or a JSON reader: one line, no control codes, valid
// UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The text as one printable line: valid UTF-8 printable characters stay, and
// every control code (C0, DEL, C1), newline and byte that is not valid UTF-8
// becomes \xNN. A NUL is shown, not a cut. Applying it twice changes nothing.
std::string Printable(std::string_view text);
void AppendPrintable(std::string& out, std::string_view text);

// Appends `text` as a quoted JSON string: control codes escaped, and every
// byte that is not part of valid UTF-8 replaced by U+FFFD, so strict
// readers always accept the line.
void AppendJsonString(std::string& out, std::string_view text);

// Length of the valid UTF-8 sequence at the start of `text` (1..4), or 0
// when the first byte does not start one (overlong forms, surrogates and
// code points above U+10FFFF are not valid).
int Utf8SequenceLength(std::string_view text);

}  // namespace engine
