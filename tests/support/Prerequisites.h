// What a test does when something outside it is missing (the shared corpus, a tool that
// scripts/setup installs): it skips and says what is missing, except in a CI run (CI=true), which
// must run everything and so fails instead. tests/scripts/support/Prerequisites.bash and
// tests/web/browser-test.js follow the same rule.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// Whether this is a CI run (CI=true, as .ci/run and the CI services set it).
inline bool CiRun() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

// Ends the test for want of WHAT (anything that streams): skipped, or failed in a CI run. One
// statement, as GTEST_SKIP is, so that it can follow an if.
#define SKIP_WITHOUT(what)                                                     \
  return GTEST_MESSAGE_("", CiRun() ? ::testing::TestPartResult::kFatalFailure \
                                    : ::testing::TestPartResult::kSkip)        \
         << (CiRun() ? "missing in a CI run (CI=true), where nothing may skip: " : "") << (what)
