/*
 * Pins down the state stream from both sides: the exact bytes a save leaves, and what a load takes
 * back by section and variable name. State_Transfer serves both directions, chosen by its second
 * argument, so the tests save into a StateBuffer and then load from it.
 */
#include "kelmaron/state.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

TEST(State, WritesTheDocumentedBytes) {
    uint16_t pc = 0x1234;
    StateBuffer buffer;
    ASSERT_TRUE(
        State_Transfer(buffer, false, {"CPU", {{"PC", pc}, {"absent", std::span<uint8_t>()}}}));
    // The section's size 0x26 is 38: a 32-byte name, a 4-byte size and 2 bytes of data. The empty
    // span leaves no trace.
    EXPECT_EQ(AsText(buffer.data), "CPU\0\x26\0\0\0PC"s + std::string(30, 0) + "\2\0\0\0\x34\x12"s);
}

TEST(State, MatchesByNameAndSizeInAnyOrder) {
    Sandbox box;
    uint8_t a = 1, unknown = 2, two = 2;
    uint16_t words[2] = {3, 4};
    StateBuffer buffer;
    State_Transfer(buffer, false, {"XTRA", {{"a", unknown}}});
    State_Transfer(buffer, false,
                   {"ONE", {{"unknown", unknown}, {"words", words}, {"flag", two}, {"a", a}}});

    uint8_t loadedA = 0, missing = 9, shorter[2] = {7, 7};
    bool flag = false;
    ASSERT_TRUE(State_Transfer(
        buffer, true,
        {"ONE", {{"a", loadedA}, {"missing", missing}, {"words", shorter}, {"flag", flag}}}));
    EXPECT_EQ(loadedA, 1);
    EXPECT_EQ(missing, 9);
    EXPECT_EQ(shorter[0], 7);
    EXPECT_EQ(int(flag), 1);

    EXPECT_TRUE(State_Transfer(buffer, true, {"XTRA", {{"a", loadedA}}}));
    EXPECT_EQ(loadedA, 2);
    // The third member excuses an absent section, which is then not logged either.
    EXPECT_TRUE(State_Transfer(buffer, true, {"TWO", {{"a", loadedA}}, true}));
    EXPECT_EQ(loadedA, 2);
    EXPECT_FALSE(State_Transfer(buffer, true, {"TWO", {{"a", loadedA}}}));
    EXPECT_EQ(box.log, "tsize != bytesize: words\nChunk missing: TWO\n");
}

TEST(State, AStreamCutAnywhereFails) {
    const Sandbox box;
    uint32_t value = 5;
    StateBuffer buffer;
    State_Transfer(buffer, false, {"ONE", {{"a", value}, {"b", value}}});
    while (!buffer.data.empty()) {
        buffer.data.pop_back();
        // With the 40 bytes of b gone, a is still whole, yet the load must fail.
        EXPECT_FALSE(State_Transfer(buffer, true, {"ONE", {{"a", value}}})) << buffer.data.size();
    }
}

} // namespace
