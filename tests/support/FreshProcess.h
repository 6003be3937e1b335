#pragma once

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

// The child's exit code for EXPECT_IN_FRESH_PROCESS: 1 after a failure, each
// failure printed on standard error so that the parent shows it.
inline int FreshProcessExitCode()
{
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result->total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result->GetTestPartResult(i);
        if (part.failed())
            std::fprintf(
                stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(), part.message());
    }
    return ::testing::Test::HasFailure() ? 1 : 0;
}

// Runs statement in a new run of this test binary started for it (a death
// test child made by exec, not a fork of this process), for what a process
// does only once: the thread registry's StopAll, the start-up hooks. The
// binary then passes alone, whole and in any order. The test body before the
// statement runs in both processes.
#define EXPECT_IN_FRESH_PROCESS(statement)                                                                             \
    do {                                                                                                               \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                                \
        EXPECT_EXIT(                                                                                                   \
            {                                                                                                          \
                statement;                                                                                             \
                std::exit(FreshProcessExitCode());                                                                     \
            },                                                                                                         \
            ::testing::ExitedWithCode(0), "");                                                                         \
    } while (0)
