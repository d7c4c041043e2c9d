#pragma once
// Operating-system failures as the page shows them:
// "No such file or directory (os error 2)".

#include <string>

namespace velloquine {

std::string os_error_text(int error_number);

}  // namespace velloquine
