/*
 * Runs the URL check against the pattern list read from the configuration, not a copy kept in the
 * test, so a change to that list shows up here.
 */
#include "opener_urls.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "test_support.h"

namespace velloquine {
namespace {

// The patterns the program is built with.
std::vector<std::string> compiled_patterns() {
  // VELLOQUINE_CONFIG must be a string literal, as it is joined to the file name at compile time.
  const auto list = nlohmann::json::parse(testing::read_file(VELLOQUINE_CONFIG "/permissions.json"));
  return list.at("openerUrls").get<std::vector<std::string>>();
}

TEST(OpenerUrls, SchemesOfTheListPassInAnyCaseAndNoOthers) {
  const auto patterns = compiled_patterns();
  // The scheme's case does not matter, but the rest of its form does: "https:example.com" lacks
  // the slashes, and a leading space or extra letter makes it another scheme.
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/Mix", true},
      {"HTTPS://example.com/Mix", true},
      {"Http://example.com", true},
      {"hTTp://example.com/a?b=C#D", true},
      {"mailto:ann@example.com", true},
      {"MAILTO:ann@example.com", true},
      {"Tel:+441234", true},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"FILE:///etc/passwd", false},
      {"httpx://example.com", false},
      {"HTTPX://example.com", false},
      {"ftp://example.com", false},
      {"https:example.com", false},
      {" https://example.com", false},
      {"xhttps://example.com", false},
      {"HTTPS", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(opener_url_allowed(patterns, url), allowed) << url;
}

}  // namespace
}  // namespace velloquine
