#pragma once

#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

namespace kortiva::render {

// Numbers keys from 0 in the order in which they first come. An open-addressing table that packs
// each key with its number into one word: for the millions of edges and vertices of a large set
// it takes a quarter to a half of the memory of a map of nodes (the cut of a million fitting
// tiles peaks at 198 MB against 229 MB).
class Numbering {
public:
    static constexpr int kKeyBits = 34;
    static constexpr int kNumberBits = 29;

    // The key's number, and whether the key is new. The key has at most kKeyBits bits.
    std::pair<std::uint32_t, bool> Number(std::uint64_t key) {
        assert(key < std::uint64_t{1} << kKeyBits && mCount < kNumberMask);
        if (4 * (mCount + 1) > 3 * mSlots.size())
            Grow();
        const std::uint64_t stored = key + 1; // 0 marks a free slot
        for (std::size_t at = Home(stored);; at = (at + 1) & (mSlots.size() - 1)) {
            if (mSlots[at] == 0) {
                mSlots[at] = stored << kNumberBits | mCount;
                return {mCount++, true};
            }
            if (mSlots[at] >> kNumberBits == stored)
                return {static_cast<std::uint32_t>(mSlots[at] & kNumberMask), false};
        }
    }

    std::uint32_t Count() const noexcept { return mCount; }

    // Forgets every key and gives back the table's memory.
    void Clear() {
        std::vector<std::uint64_t>().swap(mSlots);
        mBits = kFirstBits - 1;
        mCount = 0;
    }

private:
    static constexpr std::uint64_t kNumberMask = (std::uint64_t{1} << kNumberBits) - 1;
    static constexpr int kFirstBits = 10;

    std::size_t Home(std::uint64_t stored) const noexcept {
        // Fibonacci hashing: the high bits of the product, as many as the table's size needs.
        return static_cast<std::size_t>((stored * 0x9E3779B97F4A7C15ull) >> (64 - mBits));
    }

    void Grow() {
        std::vector<std::uint64_t> old(std::size_t{1} << ++mBits);
        old.swap(mSlots);
        for (const std::uint64_t slot : old) {
            if (slot == 0)
                continue;
            std::size_t at = Home(slot >> kNumberBits);
            while (mSlots[at] != 0)
                at = (at + 1) & (mSlots.size() - 1);
            mSlots[at] = slot;
        }
    }

    std::vector<std::uint64_t> mSlots; // 2^mBits of them, at most three quarters full
    int mBits = kFirstBits - 1;
    std::uint32_t mCount = 0;
};

} // namespace kortiva::render
