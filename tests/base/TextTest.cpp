// Echoed text stays one line of bounded length, and says exactly what the value was.
#include <string>

#include <gtest/gtest.h>

#include "base/Text.h"

namespace {

using dp::OneLine;
using dp::Quoted;

TEST(Text, ControlBytesAndBrokenUtf8AreSpelledOut) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::string line;    // OneLine
        std::string quoted;  // Quoted
    } cases[] = {
        {"plain value", "plain value", "\"plain value\""},
        {"two\nlines\r\n", "two\\nlines\\r\\n", "\"two\\nlines\\r\\n\""},
        {"cut\0here"s, "cut\\x00here", "\"cut\\x00here\""},
        {"tab\tbell\aesc\x1b[2Jdel\x7f", "tab\\tbell\\x07esc\\x1b[2Jdel\\x7f", "\"tab\\tbell\\x07esc\\x1b[2Jdel\\x7f\""},
        // Quotes and backslashes only matter inside quotes.
        {"say \"hi\" C:\\x", "say \"hi\" C:\\x", "\"say \\\"hi\\\" C:\\\\x\""},
        // Well-formed UTF-8 stays as it is; C1 controls, stray and overlong bytes do not.
        {"dauphin \xc3\xa9t\xc3\xa9 \xf0\x9f\x90\xac", "dauphin \xc3\xa9t\xc3\xa9 \xf0\x9f\x90\xac",
         "\"dauphin \xc3\xa9t\xc3\xa9 \xf0\x9f\x90\xac\""},
        {"c1 \xc2\x9b" "31m", "c1 \\xc2\\x9b31m", "\"c1 \\xc2\\x9b31m\""},
        {"stray \x80 overlong \xc0\xaf cut \xe2\x82", "stray \\x80 overlong \\xc0\\xaf cut \\xe2\\x82",
         "\"stray \\x80 overlong \\xc0\\xaf cut \\xe2\\x82\""},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80", "\"surrogate \\xed\\xa0\\x80\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OneLine(c.text), c.line) << c.line;
        EXPECT_EQ(Quoted(c.text), c.quoted) << c.quoted;
    }
}

TEST(Text, LongValuesAreCutAtAWholeCharacterAndSayTheirLength) {
    const std::string huge(100000, 'a');
    const std::string quoted = Quoted(huge);
    EXPECT_LE(quoted.size(), dp::kEchoedValueBytes + 40);
    EXPECT_EQ(quoted, "\"" + std::string(dp::kEchoedValueBytes, 'a') + "...\" (100000 bytes)");
    EXPECT_EQ(OneLine(huge, 10), "aaaaaaaaaa... (100000 bytes)");

    // Neither an escape nor a multi-byte character is split by the cut.
    EXPECT_EQ(OneLine("abcdefgh\n", 9), "abcdefgh... (9 bytes)");
    EXPECT_EQ(OneLine("abcdefg\xc3\xa9", 8), "abcdefg... (9 bytes)");
    EXPECT_EQ(OneLine("abcdefg\x01", 10), "abcdefg... (8 bytes)");
    // Exactly at the bound nothing is cut.
    EXPECT_EQ(OneLine("abcdefgh", 8), "abcdefgh");
    EXPECT_EQ(OneLine("", 8), "");
}

}  // namespace
