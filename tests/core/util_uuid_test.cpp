/*
 * Checks randomUuid from three sides. Each result must match the version-4 text form, every digit
 * that is not fixed must vary across calls, and calls made at the same time from several threads
 * must never give the same value twice.
 */
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "util/uuid.hpp"

namespace kestrova {
namespace {

TEST(RandomUuidTest, HasTheVersionFourForm) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<char> variantDigits;
    for (int i = 0; i < 1000; ++i) {
        const std::string uuid = randomUuid();
        ASSERT_TRUE(std::regex_match(uuid, form)) << uuid;
        // Index 19 is the first digit of the fourth group (8 + 1 + 4 + 1 + 4 + 1 = 19), the digit
        // that holds the variant bits.
        variantDigits.insert(uuid[19]);
    }
    // The variant fixes only the top two bits: all four digits 8, 9, a and b occur.
    EXPECT_EQ(variantDigits, (std::set<char>{'8', '9', 'a', 'b'}));
}

TEST(RandomUuidTest, EveryRandomDigitVaries) {
    std::vector<std::set<char>> digitsAt(36);
    for (int i = 0; i < 200; ++i) {
        const std::string uuid = randomUuid();
        for (std::size_t position = 0; position < uuid.size(); ++position) {
            digitsAt[position].insert(uuid[position]);
        }
    }
    for (std::size_t position = 0; position < digitsAt.size(); ++position) {
        // Positions 8, 13, 18 and 23 are the dashes and 14 is the '4' of the version. Every other
        // position must show more than one digit over 200 samples.
        const bool fixed = position == 8 || position == 13 || position == 14 || position == 18 ||
                           position == 23;  // dashes and the version digit
        EXPECT_EQ(digitsAt[position].size() == 1, fixed) << "position " << position;
    }
}

TEST(RandomUuidTest, ThreadsNeverRepeatEachOther) {
    // Catches generators that share one unguarded state or are seeded alike per thread.
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    std::vector<std::vector<std::string>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread pushes only into its own made[t]. made is sized before any thread starts, so
        // the outer vector never reallocates and no lock is needed.
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kPerThread; ++i) {
                made[t].push_back(randomUuid());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Merging all 4 × 2000 = 8000 strings into one set drops repeats, so the size reaches 8000
    // only if every value is distinct.
    std::set<std::string> distinct;
    for (const auto& list : made) {
        distinct.insert(list.begin(), list.end());
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

}  // namespace
}  // namespace kestrova
