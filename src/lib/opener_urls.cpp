#include "opener_urls.h"

namespace velloquine {
namespace {

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool scheme_char(char c) { return ascii_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// The text with the scheme in front of it (a letter, then letters, digits,
// "+", "-" or ".", up to the first ":") in lower case; the rest as it was.
// A text without a scheme stays as it is.
std::string with_lower_case_scheme(std::string_view text) {
  std::string folded(text);
  if (folded.empty() || !ascii_letter(folded[0])) return folded;
  std::size_t end = 1;
  while (end < folded.size() && scheme_char(folded[end])) ++end;
  if (end == folded.size() || folded[end] != ':') return folded;
  for (std::size_t i = 0; i < end; ++i)
    if (folded[i] >= 'A' && folded[i] <= 'Z') folded[i] = static_cast<char>(folded[i] - 'A' + 'a');
  return folded;
}

bool glob_match(std::string_view pattern, std::string_view text) {
  const std::size_t star = pattern.find('*');
  if (star == std::string_view::npos) return pattern == text;
  const std::string_view head = pattern.substr(0, star);
  const std::string_view rest = pattern.substr(star + 1);
  if (text.substr(0, head.size()) != head) return false;
  for (std::size_t at = head.size(); at <= text.size(); ++at)
    if (glob_match(rest, text.substr(at))) return true;
  return false;
}

}  // namespace

bool opener_url_allowed(const std::vector<std::string>& patterns, std::string_view url) {
  const std::string folded = with_lower_case_scheme(url);
  for (const auto& pattern : patterns)
    if (glob_match(with_lower_case_scheme(pattern), folded)) return true;
  return false;
}

}  // namespace velloquine
