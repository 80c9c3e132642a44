#include "ui/page_address.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace vorlindy {
namespace {

struct Case {
  const char* name;  // what the case shows; also the test's name
  const char* typed;
  const char* loaded;
};

// Rows where a colon could mean either a scheme or a port (localhost:8080, fe80::1, tel:030123456)
// pin down how the function tells the two apart.
const Case kCases[] = {
    {"empty", "", "about:blank"},
    {"white space only", " \t\r\n", "about:blank"},
    {"bare host gets root path", "example.com", "http://example.com/"},
    {"surrounding white space dropped", "\t example.com/a?b=1 \r\n", "http://example.com/a?b=1"},
    {"non-ASCII host kept as typed", "例子.中国", "http://例子.中国/"},
    {"host with port is not a scheme", "localhost:8080", "http://localhost:8080/"},
    {"IPv4 address with port and path", "127.0.0.1:8080/x", "http://127.0.0.1:8080/x"},
    {"IPv6 literal with port", "[::1]:8080", "http://[::1]:8080/"},
    {"IPv6 literal gets brackets", "::1/status", "http://[::1]/status"},
    {"IPv6 literal is not a scheme", "fe80::1", "http://[fe80::1]/"},
    {"telephone number is not a port", "tel:030123456", "tel:030123456"},
    {"web address kept", "http://example.com/x", "http://example.com/x"},
    {"scheme in capitals kept as typed", "HTTPS://Example.com", "HTTPS://Example.com"},
    {"file address kept", "file:///tmp/a.html", "file:///tmp/a.html"},
    {"about page kept", "about:blank", "about:blank"},
    {"data address kept", "data:text/html,hi", "data:text/html,hi"},
    {"mail address kept", "mailto:someone@example.com", "mailto:someone@example.com"},
    {"network path gets http", "//example.com/x", "http://example.com/x"},
    {"file path escapes space hash question mark percent", "/tmp/my page #1?%.html",
     "file:///tmp/my%20page%20%231%3F%25.html"},
    {"file path escapes non-ASCII brackets quotes angles", "/tmp/été [1] \"x\" <y>.html",
     "file:///tmp/%C3%A9t%C3%A9%20%5B1%5D%20%22x%22%20%3Cy%3E.html"},
    {"Windows drive path", "C:\\pages\\a.html", "file:///C:/pages/a.html"},
    {"Windows drive path with slashes and a space", "d:/my pages/a.html",
     "file:///d:/my%20pages/a.html"},
};

// A failure names the case rather than dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class PageAddressTest : public testing::TestWithParam<Case> {};

TEST_P(PageAddressTest, CompletesAsAnAddressBarWould) {
  const Case& c = GetParam();
  // The typed text is printed on failure because PrintTo shows only the case's name.
  EXPECT_EQ(CompletePageAddress(c.typed), c.loaded) << "typed: " << c.typed;
}

// The case's name as a test name: its letters and digits, other runs as '_'.
std::string TestName(const testing::TestParamInfo<Case>& info) {
  // A leading non-alphanumeric character is skipped while name is empty, runs of them become one
  // '_', and a trailing '_' is removed; for example, "telephone number is not a port" becomes
  // telephone_number_is_not_a_port.
  std::string name;
  for (const char* p = info.param.name; *p != '\0'; ++p) {
    // The cast to unsigned char keeps isalnum defined for bytes above 127.
    if (std::isalnum(static_cast<unsigned char>(*p))) {
      name += *p;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  if (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, PageAddressTest, testing::ValuesIn(kCases), TestName);

}  // namespace
}  // namespace vorlindy
