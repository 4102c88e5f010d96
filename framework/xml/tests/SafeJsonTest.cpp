// JSON from outside goes through the door's checks before JUCE's reader sees it: too deep a
// nesting would exhaust the stack, and too long a number overflows JUCE's integer as it reads.

#include "framework/xml/SafeJson.h"

#include <gtest/gtest.h>

namespace qv::xml
{
TEST (SafeJson, ReadsWhatJuceReadsSafelyAndRefusesTheRest)
{
    const juce::String deep = juce::String::repeatedString ("[", 33) + juce::String::repeatedString ("]", 33);
    const juce::String shallow = juce::String::repeatedString ("[", 32) + juce::String::repeatedString ("]", 32);
    const std::pair<juce::String, bool> cases[] = {
        { R"({"name": "Kit", "size": 123456789012345678, "tags": [1, 2]})", true },
        { R"({"size": 1234567890123456789})", false },          // the nineteenth digit overflows
        { R"({"size": -1234567890123456789.5})", false },       // gathered before the point is seen
        { R"({"size": 1.2345678901234567890})", false },        // any run that long counts, past a point too
        { R"({"id": "1234567890123456789012345"})", true },     // digits inside a string are text
        { R"({"id": "a\"1234567890123456789"})", true },        // ... after an escaped quote as well
        { shallow, true },
        { deep, false },
        { "not json", false },
    };
    for (const auto& [text, read] : cases)
        EXPECT_EQ (! parseJson (text).isVoid(), read) << text;
    EXPECT_EQ ((juce::int64) parseJson (R"({"size": 123456789012345678})")["size"], 123456789012345678LL);
}
} // namespace qv::xml
