// Test support for errors: the RunError a call raises, for the test to check its words, path and
// status.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/process/run_error.h"

namespace telvo::test {

// Runs f and gives the RunError it raised; adds a failure (saying what, when given) when it
// raises none.
template <typename F>
RunError RaisedBy(F f, const std::string& what = "") {
  try {
    f();
  } catch (const RunError& error) {
    return error;
  }
  ADD_FAILURE() << "no RunError raised" << (what.empty() ? "" : ": ") << what;
  return RunError("", "", 0);
}

}  // namespace telvo::test
