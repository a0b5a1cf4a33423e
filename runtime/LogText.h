#pragma once
// The text of one log line, formatted so that nothing from outside can break or forge a line.
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

// Appends text with every byte below 0x20 and DEL written as a visible escape ("\x0A"), so that a
// URL holding "%0a" or a name holding a carriage return stays on its own line.
void AppendLogSafe(std::string& out, std::string_view text);

// Formats like vsnprintf into at most `limit` characters, but what a %s or %c argument brings is
// appended through AppendLogSafe (never cut inside an escape); the format's own text and numbers
// come out as they always did.
std::string FormatLogText(std::size_t limit, const char* format, va_list args);
