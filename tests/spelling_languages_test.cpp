#include "spelling.h"

#include <gtest/gtest.h>

namespace velloquine {
namespace {

struct LanguagesCase {
  const char* locale;              // what the names come from
  std::vector<const char*> names;  // as GLib lists them for that locale
  std::vector<std::string> expected;
};

TEST(SpellingLanguages, TakesTheLocalesLanguagesInTheCheckersForm) {
  const LanguagesCase cases[] = {
      {"LANG=en_US.UTF-8", {"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"}, {"en_US"}},
      {"LANG=de_AT.UTF-8@euro",
       {"de_AT.UTF-8@euro", "de_AT@euro", "de.UTF-8@euro", "de@euro", "de_AT.UTF-8", "de_AT", "de.UTF-8", "de", "C"},
       {"de_AT"}},
      {"LANG=sr_RS@latin", {"sr_RS@latin", "sr@latin", "sr_RS", "sr", "C"}, {"sr_RS"}},
      {"LANG=C.UTF-8", {"C.UTF-8", "C", "C"}, {}},
      {"LANG=POSIX", {"POSIX", "C"}, {}},
      {"no names", {}, {}},
      // A bare language stays when no name gives it a country; the order
      // is the writer's.
      {"LANGUAGE=fr_FR:de:en_US:en", {"fr_FR", "fr", "de", "en_US", "en", "en", "C"}, {"fr_FR", "de", "en_US"}},
      {"LANGUAGE=pt_BR:pt_PT:pt", {"pt_BR", "pt", "pt_PT", "pt", "pt", "C"}, {"pt_BR", "pt_PT"}},
  };
  for (const auto& c : cases) {
    std::vector<const char*> names = c.names;
    names.push_back(nullptr);
    EXPECT_EQ(spelling_languages(names.data()), c.expected) << c.locale;
  }
  EXPECT_TRUE(spelling_languages(nullptr).empty());
}

}  // namespace
}  // namespace velloquine
