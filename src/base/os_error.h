#pragma once
// Operating-system failures as the page shows them:
// "No such file or directory (os error 2)".

#include <string>
#include <string_view>

namespace velloquine {

std::string os_error_text(int error_number);

// The system cuts a file name at its first NUL, so a name holding one would
// reach another file: it is refused before any file operation, with this
// text (book paths have their own, see book_connection.h).
inline constexpr const char* kNulInFileNameText = "file name contained an unexpected NUL byte";
inline bool holds_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

}  // namespace velloquine
