#pragma once

#include <string>

#include <gtest/gtest.h>

namespace kestrova::test {

/// Names each case of a parameterised test after its `name` member, so that ctest lists
/// readable, stable names:
///     INSTANTIATE_TEST_SUITE_P(Table, SomeTest, ::testing::Values(...), test::caseName);
inline constexpr struct {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
} caseName{};

}  // namespace kestrova::test
