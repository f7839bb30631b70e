// The one reading of numbers and the one splitting of separated text, by their rules.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/numbers.h"
#include "core/base/text.h"

namespace tervio {
namespace {

// Put into the output before each parse; a failed parse must leave it there, and 777 is exact as a
// double too.
constexpr int32_t kUnchanged = 777;

struct WholeCase {
  std::string_view Text;
  bool Ok;
  int64_t Value;
};

// The rule the cases show: blanks around the number, at most one sign and decimal digits only,
// within int32; an empty text, 2147483648 or any other character fails.
TEST(Numbers, WholeNumbersFollowOneRule) {
  const WholeCase cases[] = {
      {"12", true, 12},
      {"  12 \t", true, 12},
      {"+5", true, 5},
      {"-5", true, -5},
      {"007", true, 7},
      {"+0", true, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"+-5", false, 0},
      {"++5", false, 0},
      {"--5", false, 0},
      {"1,5", false, 0},
      {"1.0", false, 0},
      {"12a", false, 0},
      {"1 2", false, 0},
      {"0x10", false, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483648LL},
      {"2147483648", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const WholeCase& c : cases) {
    int32_t v = kUnchanged;
    EXPECT_EQ(ParseWhole(c.Text, v), c.Ok) << '"' << c.Text << '"';
    EXPECT_EQ(v, c.Ok ? c.Value : kUnchanged) << '"' << c.Text << '"';
  }
  // The wide form takes what the narrow one cannot hold, by the same rules.
  int64_t wide = 0;
  // The same text as the narrow overflow case, read into int64.
  EXPECT_TRUE(ParseWhole(" +2147483648 ", wide));
  EXPECT_EQ(wide, 2147483648LL);
  EXPECT_FALSE(ParseWhole("+-1", wide));
}

struct DecimalCase {
  std::string_view Text;
  bool Ok;
  double Value;
  // True for texts IsNonFiniteNumber takes as infinite or not a number, including the overflow
  // 1e999; the underflow 1e-400 only fails.
  bool NonFinite = false;
};

TEST(Numbers, DecimalsFollowOneRuleInEveryLocale) {
  // A Czech desktop writes "," in printf; the parser never looks at the locale.
  const char* old = std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8");
  // A comma reads as the decimal point, but a comma together with a point fails, as does
  // hexadecimal.
  const DecimalCase cases[] = {
      {"2.5", true, 2.5},
      {"2,5", true, 2.5},
      {" -1044703,72 ", true, -1044703.72},
      {"+5", true, 5},
      {".5", true, 0.5},
      {"1e3", true, 1000},
      {"-0", true, 0},
      {"", false, 0},
      {"+", false, 0},
      {"+-5", false, 0},
      {"1,234.5", false, 0},
      {"1.2.3", false, 0},
      {"12m", false, 0},
      {"0x1p3", false, 0},
      {"inf", false, 0, true},
      {"-INF", false, 0, true},
      {"nan", false, 0, true},
      {"+nan", false, 0, true},
      {"1e999", false, 0, true},
      {"-1e999", false, 0, true},
      {"1e-400", false, 0},
  };
  for (const DecimalCase& c : cases) {
    double v = kUnchanged;
    EXPECT_EQ(ParseDecimal(c.Text, v), c.Ok) << '"' << c.Text << '"';
    EXPECT_EQ(v, c.Ok ? c.Value : kUnchanged) << '"' << c.Text << '"';
    EXPECT_EQ(IsNonFiniteNumber(c.Text), c.NonFinite) << '"' << c.Text << '"';
  }
  if (old) std::setlocale(LC_NUMERIC, "C");
}

TEST(Text, FieldsEachEndedBySeparator) {
  using Views = std::vector<std::string_view>;
  // Each field ends at a separator; text after the last one still counts, an empty text gives no
  // field and an empty separator gives the whole text.
  EXPECT_EQ(SplitFields("a|b||c|", "|"), (Views{"a", "b", "", "c"}));
  EXPECT_EQ(SplitFields("a|b", "|"), (Views{"a", "b"}));
  EXPECT_EQ(SplitFields("|", "|"), (Views{""}));
  EXPECT_EQ(SplitFields("", "|"), Views{});
  EXPECT_EQ(SplitFields("x~^y~^", "~^"), (Views{"x", "y"}));
  EXPECT_EQ(SplitFields("a#b", ""), (Views{"a#b"}));
  // The parts between separators keep the empty part after a last one.
  EXPECT_EQ(SplitAt("a||b|", "|"), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(SplitAt("", "|"), (std::vector<std::string>{""}));
  EXPECT_EQ(SplitAt("a#b", ""), (std::vector<std::string>{"a#b"}));
}

}  // namespace
}  // namespace tervio
