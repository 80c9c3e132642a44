#pragma once
// The languages the pane's pages are told the user reads, as language tags
// ("de-DE", "fr"), most wanted first, taken from the locale's variables the
// way the C library's message lookup takes them: the colon-separated list in
// LANGUAGE, else the first set of LC_ALL, LC_MESSAGES and LANG. A locale name
// loses its code set and modifier ("de_DE.UTF-8@euro" is "de-DE"; "sr_RS@latin"
// is "sr-Latn-RS"). "C", "POSIX", an unset locale and names that are no
// language are read as "en-US", so a page never sees a tag its Intl calls
// reject.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlindy {

// The tag of one locale name; nothing for "C", "POSIX" and malformed names.
std::optional<std::string> LanguageTagOfLocale(std::string_view locale);

// The value of an environment variable, or nullptr when it is unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

// Never empty, no tag twice.
std::vector<std::string> PageLanguages(const EnvironmentReader& environment);

}  // namespace vorlindy
