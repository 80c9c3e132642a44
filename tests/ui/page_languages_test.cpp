/*
 * Checks LanguageTagOfLocale, which turns POSIX locale names into language tags, and
 * PageLanguages, which builds a tag list from LANGUAGE and then from the first of LC_ALL,
 * LC_MESSAGES or LANG that is set, read through a lookup function. Tags drop the charset and
 * @euro, map @latin to a script subtag, and normalise case. When nothing usable is found, the list
 * is en-US alone.
 */
#include "ui/page_languages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vorlindy {
namespace {

TEST(LanguageTagOfLocale, LocaleNamesBecomeTags) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"de_DE.UTF-8", "de-DE"},
      {"en_US", "en-US"},
      {"fr", "fr"},
      {"pt_BR.utf8", "pt-BR"},
      {"ast_ES", "ast-ES"},
      {"de_DE.UTF-8@euro", "de-DE"},
      {"sr_RS@latin", "sr-Latn-RS"},
      {"es_419", "es-419"},
      {"EN_gb", "en-GB"},
      {"zh-CN", "zh-CN"},
  };
  for (const auto& [locale, tag] : cases) {
    EXPECT_EQ(LanguageTagOfLocale(locale), tag) << locale;
  }
}

// Rejected names include those with a region of the wrong length, a digit in the language or
// region, an extra part, or no language at all.
TEST(LanguageTagOfLocale, CPosixAndMalformedNamesHaveNoTag) {
  for (const char* locale : {"C", "C.UTF-8", "C.utf8", "POSIX", "", ".UTF-8", "e", "english", "de_",
                             "de_DEU", "de_12", "12_DE", "de_DE_x", "d3_DE", "@euro"}) {
    EXPECT_EQ(LanguageTagOfLocale(locale), std::nullopt) << locale;
  }
}

// Gives PageLanguages a lookup over the map instead of the real environment; a name missing from
// the map reads as unset (null), which is not the same as set but empty.
std::vector<std::string> LanguagesUnder(const std::map<std::string, std::string>& variables) {
  return PageLanguages([&variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  });
}

TEST(PageLanguages, TakenAsTheMessageLookupTakesThem) {
  using Tags = std::vector<std::string>;
  // LANGUAGE first, its malformed entries and repeats left out.
  EXPECT_EQ(LanguagesUnder({{"LANGUAGE", "fr:en"}, {"LANG", "C.UTF-8"}}), (Tags{"fr", "en"}));
  // The empty entry and bad_name are dropped, and the second de_AT is a repeat, which leaves de-AT
  // then de.
  EXPECT_EQ(LanguagesUnder({{"LANGUAGE", "de_AT:de::bad_name:de_AT"}}), (Tags{"de-AT", "de"}));
  // Then the first locale variable set, in the C library's order.
  EXPECT_EQ(
      LanguagesUnder({{"LC_ALL", "it_IT.UTF-8"}, {"LC_MESSAGES", "nl_NL"}, {"LANG", "de_DE"}}),
      (Tags{"it-IT"}));
  // An empty LC_ALL counts as unset, so LC_MESSAGES is the first variable taken.
  EXPECT_EQ(LanguagesUnder({{"LC_ALL", ""}, {"LC_MESSAGES", "nl_NL"}, {"LANG", "de_DE"}}),
            (Tags{"nl-NL"}));
  EXPECT_EQ(LanguagesUnder({{"LANG", "de_DE.UTF-8"}}), (Tags{"de-DE"}));
  // A LANGUAGE with nothing usable falls back to the locale.
  EXPECT_EQ(LanguagesUnder({{"LANGUAGE", ":C:"}, {"LANG", "ja_JP.UTF-8"}}), (Tags{"ja-JP"}));
}

TEST(PageLanguages, NoUsableLanguageReadsAsAmericanEnglish) {
  using Tags = std::vector<std::string>;
  EXPECT_EQ(LanguagesUnder({}), (Tags{"en-US"}));
  EXPECT_EQ(LanguagesUnder({{"LANG", "C.UTF-8"}}), (Tags{"en-US"}));
  // LC_ALL=POSIX is the first variable set, so LANG is never read and the default applies.
  EXPECT_EQ(LanguagesUnder({{"LC_ALL", "POSIX"}, {"LANG", "de_DE"}}), (Tags{"en-US"}));
  EXPECT_EQ(LanguagesUnder({{"LANG", "klingon"}}), (Tags{"en-US"}));
}

}  // namespace
}  // namespace vorlindy
