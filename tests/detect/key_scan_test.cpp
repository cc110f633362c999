// The walk four letters at a time makes exactly the calls of the plain walk.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "detect/key_scan.h"

namespace {

// One call of a walk: a key with its window's start, or an invalid letter's index.
struct Call {
    bool invalid;
    std::uint32_t key;
    std::uint32_t index;
    friend bool operator==(const Call&, const Call&) = default;
};

template <typename Walk>
std::vector<Call> callsOf(Walk walk, const std::string& letters, int k, const keycoding::CodeTable& codes) {
    std::vector<Call> calls;
    walk(letters.data(), static_cast<std::uint32_t>(letters.size()), k, codes,
         [&](std::uint32_t key, std::uint32_t position) { calls.push_back({false, key, position}); },
         [&](std::uint32_t index) { calls.push_back({true, 0, index}); });
    return calls;
}

std::vector<Call> plainCalls(const std::string& letters, int k, const keycoding::CodeTable& codes) {
    return callsOf([](auto&&... a) { keycoding::forEachKey(a...); }, letters, k, codes);
}

std::vector<Call> shortKeyCalls(const std::string& letters, int k, const keycoding::CodeTable& codes) {
    return callsOf([](auto&&... a) { keycoding::forEachShortKey(a...); }, letters, k, codes);
}

TEST(KeyScan, ShortKeyWalkMakesTheCallsOfThePlainWalk) {
    // Hand-made edges: N and invalid letters at every place of a group of
    // four, runs shorter than a window, the end inside a group.
    const std::vector<std::string> edges = {"",         "A",          "ACG",          "ACGTACGTA",  "NACGTACGTN",
                                            "ACGTNACGT", "AxGTACGTACG", "ACGTACGxACGTN", "TTTTTTTTTTTT", "aNcNgNtN"};
    std::mt19937 random(5);
    std::vector<std::string> texts = edges;
    for (int round = 0; round < 200; ++round) {
        std::string text(random() % 300, 'A');
        for (char& c : text) c = "ACGTACGTACGTNacgx"[random() % (round % 2 == 0 ? 4 : 17)];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        for (int k = 1; k <= keycoding::kShortKeyMaxLength; ++k) {
            for (const bool softMask : {false, true}) {
                const keycoding::CodeTable& codes = keycoding::letterCodes(softMask);
                EXPECT_EQ(shortKeyCalls(text, k, codes), plainCalls(text, k, codes))
                    << "\"" << text << "\" k=" << k << (softMask ? " soft-masked" : "");
            }
        }
    }
}

}  // namespace
