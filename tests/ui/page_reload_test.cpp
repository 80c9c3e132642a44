/*
 * Checks two functions of the page-reload code against tables of cases. CanReloadAs decides
 * whether an address may be reloaded in place of the one shown, and AddressRewriteScript puts an
 * address into a script. The second test only looks for the expected pieces inside the script it
 * gets back.
 */
#include "ui/page_reload.h"

#include <gtest/gtest.h>

#include <string>

namespace vorlindy {
namespace {

TEST(CanReloadAs, OnlyWithinOneWebOrigin) {
  struct Case {
    const char* shown;
    const char* address;
    bool same;
  };
  // Letter case in the scheme and host does not matter. An explicit default port (80 for http, 443
  // for https) matches an absent one, and a bracketed IPv6 host keeps its port. Pairs that are not
  // http or https, or that have an empty host, never match, not even with themselves.
  const Case cases[] = {
      {"http://127.0.0.1:8080/board/overview#view", "http://127.0.0.1:8080/board", true},
      {"https://example.org/", "https://EXAMPLE.org/other?x=1", true},
      {"HTTP://example.org/a", "http://example.org:80/b", true},
      {"https://example.org:443/a", "https://example.org", true},
      {"http://[::1]:8080/a", "http://[::1]:8080/b", true},
      {"http://user@example.org/a", "http://user@example.org/b", true},
      // Another scheme, host, port or user is another origin.
      {"https://example.org/", "http://example.org/", false},
      {"http://example.org/", "http://www.example.org/", false},
      {"http://example.org:8080/", "http://example.org:8081/", false},
      {"http://[::1]:8080/", "http://[::1]:8081/", false},
      {"http://example.org/", "http://user@example.org/", false},
      // Nothing but web addresses are reloaded.
      {"about:blank", "about:blank", false},
      {"file:///tmp/a.html", "file:///tmp/a.html", false},
      {"", "", false},
      {"http:///path", "http:///path", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanReloadAs(c.shown, c.address), c.same) << c.shown << " -> " << c.address;
  }
}

TEST(AddressRewriteScript, NoAddressCanLeaveItsStringLiteral) {
  const std::string script =
      AddressRewriteScript("http://h/a\"b\\c\nd\x01\xE2\x80\xA8\xE2\x80\xA9\xE4\xB8\xAD");
  // The expected literal has the quote, backslash, line feed, U+0001 and the separators U+2028 and
  // U+2029 written as escapes, while the other non-ASCII bytes stay as they were.
  EXPECT_NE(script.find(R"("http://h/a\"b\\c\u000ad\u0001\u2028\u2029)"
                        "\xE4\xB8\xAD\""),
            std::string::npos)
      << script;
  // Apart from the literal, the script is the fixed rewrite.
  EXPECT_NE(script.find("history.replaceState(history.state, '', target)"), std::string::npos);
}

}  // namespace
}  // namespace vorlindy
