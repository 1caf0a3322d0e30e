#include "support/assertions.hpp"

namespace kestrova::test {

::testing::AssertionResult throwsUserError(const std::function<void()>& action,
                                           std::string_view expectedText) {
    try {
        action();
    } catch (const UserError& error) {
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
    return ::testing::AssertionFailure()
           << "did not throw, expected UserError \"" << expectedText << '"';
}

}  // namespace kestrova::test
