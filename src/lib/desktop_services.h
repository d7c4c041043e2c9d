#pragma once
// The books folder, saving PDFs, and handing feedback mail to the mail program.

#include <string>
#include <string_view>

namespace velloquine {

// Percent-encodes every byte except ASCII letters, digits and "-._~".
std::string percent_encode_mail(std::string_view text);

// "mailto:{address}?subject=…&body=…" for this version and platform.
std::string feedback_mail_url(const std::string& address);

// The platform this program was built for, e.g. "linux x86_64".
std::string build_platform_text();

}  // namespace velloquine
