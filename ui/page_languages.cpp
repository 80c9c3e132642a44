/*
 * Turns locale names into language tags and builds the pane's list from the environment.
 * LanguageTagOfLocale cuts off the modifier and then the code set, rejects "C", "POSIX" and
 * malformed names, lowercases the language, adds a script named by the modifier and uppercases the
 * region. PageLanguages passes each LANGUAGE entry through it, then, only if none gave a tag, one
 * fallback variable, and ends with "en-US".
 */
#include "ui/page_languages.h"

#include <algorithm>
#include <cctype>

namespace vorlindy {

namespace {

constexpr const char* kFallbackTag = "en-US";

// False on empty text, so an empty language or region fails every check that uses it; the unsigned
// char cast keeps the ctype predicates defined for bytes above 0x7F.
bool AllOf(std::string_view text, int (*predicate)(int)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [predicate](char c) {
    return predicate(static_cast<unsigned char>(c)) != 0;
  });
}

std::string Lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// The scripts that locale modifiers name; other modifiers ("euro") say
// nothing about the language.
std::string_view ScriptOfModifier(std::string_view modifier) {
  if (modifier == "latin") return "Latn";
  if (modifier == "cyrillic") return "Cyrl";
  if (modifier == "devanagari") return "Deva";
  return {};
}

}  // namespace

std::optional<std::string> LanguageTagOfLocale(std::string_view locale) {
  std::string_view modifier;
  // The modifier goes first, then the code set: "sr_RS.UTF-8@latin" gives modifier "latin", then
  // "sr_RS".
  if (const auto at = locale.find('@'); at != std::string_view::npos) {
    modifier = locale.substr(at + 1);
    locale = locale.substr(0, at);
  }
  locale = locale.substr(0, locale.find('.'));  // the code set
  if (locale == "C" || locale == "POSIX") return std::nullopt;

  const auto separator = locale.find_first_of("_-");
  const std::string_view language = locale.substr(0, separator);
  const std::string_view region =
      separator == std::string_view::npos ? std::string_view() : locale.substr(separator + 1);
  if (language.size() < 2 || language.size() > 3 || !AllOf(language, std::isalpha)) {
    return std::nullopt;
  }
  // A region is two letters ("DE") or three digits ("es_419" gives "es-419"); a separator with
  // nothing after it, as in "de_", is rejected.
  const bool region_valid = region.empty() || (region.size() == 2 && AllOf(region, std::isalpha)) ||
                            (region.size() == 3 && AllOf(region, std::isdigit));
  if (!region_valid || (separator != std::string_view::npos && region.empty())) return std::nullopt;

  std::string tag = Lower(language);
  if (const std::string_view script = ScriptOfModifier(modifier); !script.empty()) {
    tag += '-';
    tag += script;
  }
  if (!region.empty()) tag += '-' + Upper(region);
  return tag;
}

std::vector<std::string> PageLanguages(const EnvironmentReader& environment) {
  const auto value = [&environment](const char* name) -> std::string_view {
    const char* text = environment(name);
    return text == nullptr ? std::string_view() : std::string_view(text);
  };

  std::vector<std::string> tags;
  // Drops malformed names and repeats: LANGUAGE "de_DE:de_DE.UTF-8" yields one "de-DE".
  const auto add = [&tags](std::string_view locale) {
    if (auto tag = LanguageTagOfLocale(locale);
        tag && std::find(tags.begin(), tags.end(), *tag) == tags.end()) {
      tags.push_back(std::move(*tag));
    }
  };

  std::string_view list = value("LANGUAGE");
  while (!list.empty()) {
    const auto colon = list.find(':');
    add(list.substr(0, colon));
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  if (tags.empty()) {
    // Only the first non-empty variable is tried, even when it is malformed: LC_ALL "C" gives
    // "en-US" whatever LANG holds.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      if (const std::string_view locale = value(name); !locale.empty()) {
        add(locale);
        break;
      }
    }
  }
  if (tags.empty()) tags.emplace_back(kFallbackTag);
  return tags;
}

}  // namespace vorlindy
