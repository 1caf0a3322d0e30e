/*
 * Two gtest helpers: a check that a JSON value is a lower-case version 4 UUID text, and a check
 * that an action throws UserError with an exact message. On failure, the second helper reports
 * what happened instead.
 */
#include "support/assertions.hpp"

#include <regex>
#include <string>

namespace kestrova::test {

bool isUuidV4(const Json& id) {
    static const std::regex uuid(
        "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    // A non-string id fails before get<std::string> runs. regex_match must cover the whole text,
    // so upper-case digits, braces or surrounding spaces all fail.
    return id.is_string() && std::regex_match(id.get<std::string>(), uuid);
}

::testing::AssertionResult throwsUserError(const std::function<void()>& action,
                                           std::string_view expectedText) {
    try {
        action();
    } catch (const UserError& error) {
        // The comparison is exact, so a message with extra trailing text fails and is reported.
        if (error.what() == expectedText) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "threw UserError \"" << error.what() << "\", expected \"" << expectedText << '"';
    } catch (const std::exception& error) {
        return ::testing::AssertionFailure() << "threw another exception (" << error.what()
                                             << "), expected UserError \"" << expectedText << '"';
    } catch (...) {
        return ::testing::AssertionFailure()
               << "threw a non-standard exception, expected UserError \"" << expectedText << '"';
    }
    // Reached only when the action returned normally.
    return ::testing::AssertionFailure()
           << "did not throw, expected UserError \"" << expectedText << '"';
}

}  // namespace kestrova::test
