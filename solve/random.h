#pragma once

#include <cstdint>

namespace kortiva::solve {

// xoshiro256** seeded through splitmix64: the same seed gives the same numbers on every machine
// and with every standard library, which std's distributions do not promise.
class Random {
    __extension__ using Wide = unsigned __int128;

public:
    explicit Random(std::uint64_t seed) noexcept {
        for (std::uint64_t& word : mState) {
            seed += 0x9E3779B97F4A7C15u;
            std::uint64_t mixed = seed;
            mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
            mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
            word = mixed ^ (mixed >> 31);
        }
    }

    std::uint64_t Next() noexcept {
        const std::uint64_t result = RotateLeft(mState[1] * 5, 7) * 9;
        const std::uint64_t shifted = mState[1] << 17;
        mState[2] ^= mState[0];
        mState[3] ^= mState[1];
        mState[1] ^= mState[2];
        mState[0] ^= mState[3];
        mState[2] ^= shifted;
        mState[3] = RotateLeft(mState[3], 45);
        return result;
    }

    // A whole number from 0 to bound - 1, each equally likely (bound above 0): the high half of
    // a 64 by 64 bit product, drawn again in the rare case that would favour some numbers.
    std::uint64_t Below(std::uint64_t bound) noexcept {
        for (;;) {
            const Wide product = static_cast<Wide>(Next()) * bound;
            const auto low = static_cast<std::uint64_t>(product);
            if (low >= bound || low >= (0 - bound) % bound)
                return static_cast<std::uint64_t>(product >> 64);
        }
    }

    // True with the chance `share` (from 0 to 1), from 53 random bits.
    bool Chance(double share) noexcept {
        constexpr double kUnit = 1.0 / static_cast<double>(std::uint64_t{1} << 53);
        return static_cast<double>(Next() >> 11) * kUnit < share;
    }

private:
    static std::uint64_t RotateLeft(std::uint64_t value, int bits) noexcept {
        return value << bits | value >> (64 - bits);
    }

    std::uint64_t mState[4];
};

} // namespace kortiva::solve
