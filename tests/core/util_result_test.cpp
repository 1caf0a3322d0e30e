/*
 * Exercises the success and failure factories of Result and its ok, value and error accessors,
 * plus the helpers throwsUserError and failsWith that other suites use. value() on a failure
 * throws UserError carrying the failure text. error() on a success throws std::logic_error, and
 * Result<void> follows the same rules.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "support/assertions.hpp"
#include "util/result.hpp"

namespace kestrova {
namespace {

TEST(ResultTest, SuccessAndFailureOfTheSameTypeStayApart) {
    // With T = std::string a value and an error have the same type; neither may pass for the other.
    const Result<std::string> success = Result<std::string>::success("text");
    // Built from the same text as the success above, so only the factory chosen decides which
    // state the Result holds.
    const Result<std::string> failure = Result<std::string>::failure("text");
    ASSERT_TRUE(success.ok());
    EXPECT_EQ(success.value(), "text");
    EXPECT_TRUE(test::failsWith(failure, "text"));
}

TEST(ResultTest, ValueOfAFailureThrowsItsTextAsUserError) {
    const Result<int> failure = Result<int>::failure("保存失败");
    EXPECT_USER_ERROR(failure.value(), "保存失败");
    EXPECT_USER_ERROR(Result<void>::failure("打开失败").value(), "打开失败");
    EXPECT_NO_THROW(Result<void>::success().value());
}

TEST(ResultTest, ErrorOfASuccessIsAProgrammingError) {
    EXPECT_THROW((void)Result<int>::success(1).error(), std::logic_error);
    EXPECT_THROW((void)Result<void>::success().error(), std::logic_error);
}

TEST(ResultTest, MovesTheValueOut) {
    Result<std::string> result = Result<std::string>::success(std::string(1000, 'x'));
    // value() is called on an rvalue Result here; the string taken out must keep all 1000
    // characters.
    const std::string taken = std::move(result).value();
    EXPECT_EQ(taken.size(), 1000u);
}

// The helpers other suites rely on must report every way of not matching.
TEST(AssertionHelpersTest, ThrowsUserErrorRejectsEveryMismatch) {
    EXPECT_TRUE(test::throwsUserError([] { throw UserError("a"); }, "a"));
    EXPECT_FALSE(test::throwsUserError([] { throw UserError("a"); }, "b"));
    EXPECT_FALSE(test::throwsUserError([] { throw std::runtime_error("a"); }, "a"));
    // A thrown non-exception value and, on the next line, no throw at all must both count as a
    // mismatch.
    EXPECT_FALSE(test::throwsUserError([] { throw 1; }, "a"));
    EXPECT_FALSE(test::throwsUserError([] {}, "a"));
}

TEST(AssertionHelpersTest, FailsWithRejectsEveryMismatch) {
    EXPECT_TRUE(test::failsWith(Result<void>::failure("a"), "a"));
    EXPECT_FALSE(test::failsWith(Result<void>::failure("a"), "b"));
    EXPECT_FALSE(test::failsWith(Result<void>::success(), "a"));
    // A successful Result<int> has no error text to compare and must not match either.
    EXPECT_FALSE(test::failsWith(Result<int>::success(1), "a"));
}

}  // namespace
}  // namespace kestrova
