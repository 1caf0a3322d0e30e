/*
 * Generates version 4 UUID text from 128 bits taken from a per-thread 64-bit Mersenne Twister. The
 * version and variant bits are forced, then the two 64-bit halves are written as hex groups of
 * 8-4-4-4-12 digits.
 */
#include "util/uuid.hpp"

#include <cstdint>
#include <random>
#include <string_view>

namespace kestrova {
namespace {

std::mt19937_64 makeSeededGenerator() {
    std::random_device device;
    // Eight device words through seed_seq fill the generator's state from more than a single
    // 32-bit value.
    std::seed_seq seed{device(), device(), device(), device(),
                       device(), device(), device(), device()};
    return std::mt19937_64(seed);
}

void appendHex(std::string& out, std::uint64_t bits, int digits) {
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    // Writes the most significant digit first and ignores bits above digits*4, so appendHex(out,
    // high, 4) writes only the low 16 bits.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += kHexDigits[(bits >> shift) & 0xF];
    }
}

}  // namespace

std::string randomUuid() {
    // One generator per thread: no locking, and each is seeded on its own.
    thread_local std::mt19937_64 generator = makeSeededGenerator();
    std::uint64_t high = generator();
    std::uint64_t low = generator();
    // Bits 12–15 of high become the first digit of the third group, which is always '4'.
    high = (high & ~std::uint64_t{0xF000}) | 0x4000;                         // version 4
    // The top two bits of low make the fourth group start with 8, 9, a or b.
    low = (low & ~(std::uint64_t{0x3} << 62)) | (std::uint64_t{0x2} << 62);  // variant 10xx

    std::string uuid;
    uuid.reserve(36);
    appendHex(uuid, high >> 32, 8);
    uuid += '-';
    appendHex(uuid, high >> 16, 4);
    uuid += '-';
    appendHex(uuid, high, 4);
    uuid += '-';
    appendHex(uuid, low >> 48, 4);
    uuid += '-';
    appendHex(uuid, low, 12);
    return uuid;
}

}  // namespace kestrova
