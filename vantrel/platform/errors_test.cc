// The scoped error location: the caller's location comes back when an
// operation returns, and stays the operation's own when an error leaves it.
#include "vantrel/platform/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vantrel::detail;

namespace {

class ScopedLocationTest : public ::testing::Test {
 protected:
  ScopedLocationTest() { ErrorLocation = 300; }
  ~ScopedLocationTest() override { ErrorLocation = 0; }
};

TEST_F(ScopedLocationTest, ReturnPutsTheCallersLocationBack) {
  {
    ScopedLocation outer(200);
    EXPECT_EQ(ErrorLocation, 200);
    {
      ScopedLocation inner(201);
      EXPECT_EQ(ErrorLocation, 201);
    }
    EXPECT_EQ(ErrorLocation, 200);
    At(205);  // a step inside the operation moves it on
  }
  EXPECT_EQ(ErrorLocation, 300);
}

TEST_F(ScopedLocationTest, AnErrorKeepsTheLocationItHappenedAt) {
  try {
    ScopedLocation outer(200);
    ScopedLocation inner(201);
    Fail(53, "QUEST9.DAT");
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, 53);
    EXPECT_EQ(ErrorLocation, 201);  // what the report names
  }
  // Any exception alike: the trap reports it with the location too.
  try {
    ScopedLocation inner(202);
    throw std::runtime_error("boom");
  } catch (const std::exception&) {
    EXPECT_EQ(ErrorLocation, 202);
  }
}

// A destructor that runs while an error unwinds may use an operation of its
// own: that one still puts back what it found, the error's location.
struct CleansUp {
  ~CleansUp() {
    ScopedLocation during(210);
    seen = ErrorLocation;
  }
  int& seen;
};

TEST_F(ScopedLocationTest, AnOperationDuringUnwindingPutsBackWhatItFound) {
  int seen = 0;
  try {
    ScopedLocation outer(200);
    CleansUp cleanup{seen};
    ScopedLocation inner(201);
    Fail(62);
  } catch (const RunTimeError&) {
    EXPECT_EQ(seen, 210);
    EXPECT_EQ(ErrorLocation, 201);
  }
}

}  // namespace
