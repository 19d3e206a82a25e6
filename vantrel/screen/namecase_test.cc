#include "vantrel/screen/namecase.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantrel::detail;

namespace {

struct Case {
  const char* in;
  const char* out;
};

TEST(NameCase, CapitalisesWordsAndRepairsRomanSuffixes) {
  const Case cases[] = {
      {"JOHN SMITH", "John Smith"},
      {"o'brien", "O'Brien"},
      {"mary-ann", "Mary-Ann"},
      {"r2d2", "R2D2"},
      {"JOHN SMITH III", "John Smith III"},
      {"john smith ii", "John Smith II"},
      {"JOHN SMITH IV", "John Smith IV"},
      {"HENRY IV", "Henry Iv"},           // one blank only: left alone
      {"JOHN SMITH VI", "John Smith Vi"}, // other numerals are not repaired
      {"JOHN SMITH JR", "John Smith Jr"},
      {"JOHN SMITH IIV", "John Smith Iiv"},
      {"  jOHN  smITH ", "  John  Smith "},
      {"", ""},
      {" ii", " Ii"},
      {"a b iii", "A B III"},
      // Characters above 127 are not letters: the word starts again after.
      {"\x84XEL", "\x84Xel"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameCase(c.in), c.out) << "for \"" << c.in << "\"";
  }
}

TEST(NameCase, ProperCaseKeepsLengthAndLeavesSuffixesToNameCase) {
  EXPECT_EQ(ProperCase("JOHN SMITH III"), "John Smith Iii");
  EXPECT_EQ(ProperCase(""), "");
}

}  // namespace
