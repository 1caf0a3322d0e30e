#pragma once

#include <functional>
#include <string_view>

#include <gtest/gtest.h>

#include "util/json.hpp"
#include "util/result.hpp"

namespace kestrova::test {

/// Whether `id` is a text holding a random UUID (version 4) in lower case, the form of every
/// new section and resume id.
bool isUuidV4(const Json& id);

/// Succeeds when `action` throws UserError whose text is exactly `expectedText`.
::testing::AssertionResult throwsUserError(const std::function<void()>& action,
                                           std::string_view expectedText);

/// Succeeds when `result` is a failure whose text is exactly `expectedText`.
template <class T>
::testing::AssertionResult failsWith(const Result<T>& result, std::string_view expectedText) {
    if (result.ok()) {
        return ::testing::AssertionFailure()
               << "succeeded, expected failure \"" << expectedText << '"';
    }
    if (result.error() != expectedText) {
        return ::testing::AssertionFailure()
               << "failed with \"" << result.error() << "\", expected \"" << expectedText << '"';
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kestrova::test

/// Expects `statement` to throw kestrova::UserError with exactly the text `expectedText`.
#define EXPECT_USER_ERROR(statement, expectedText) \
    EXPECT_TRUE(::kestrova::test::throwsUserError([&] { statement; }, expectedText))
