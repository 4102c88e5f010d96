// Hostile host states through every product bundle: each is the product's own saved state with
// one part blown up (attributes on the root, distinct child tags, an edit-guard baseline, a
// parameter's digits, attribute values full of escapes), made here because they are too big to
// keep. A restore of one either finishes inside the budget or is refused, and either way the
// product's state stays as it was; what the checked XML door refuses, it refuses with a short
// sentence.

#include "framework/xml/SafeXml.h"
#include "testing/Budget.h"
#include "tools/vst3host/Plugin.h"
#include "tools/vst3host/State.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace qv::qtest::products
{
namespace
{
juce::File bundleFile (const juce::String& name) { return juce::File (QUORVEL_VST3_DIR).getChildFile (name + ".vst3"); }

/** The XML text inside a "VC2!" state, cut at its NUL. */
std::string stateText (const juce::MemoryBlock& state)
{
    if (state.getSize() <= 8)
        return {};
    const auto* text = static_cast<const char*> (state.getData()) + 8;
    return std::string (text, strnlen (text, state.getSize() - 8));
}

juce::MemoryBlock vc2 (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** Where the root's start tag closes: at its '>' (or the '/' of "/>"). */
size_t rootTagEnd (const std::string& text)
{
    auto at = text.find ('<');
    while (at != std::string::npos && (text.compare (at, 2, "<?") == 0 || text.compare (at, 2, "<!") == 0))
        at = text.find ('<', at + 1);
    const auto close = text.find ('>', at);
    return close > 0 && text[close - 1] == '/' ? close - 1 : close;
}

/** What a restore of a hostile state must come to. */
enum class Outcome
{
    refusedAtTheDoor, // the checked XML door turns it away with a sentence: nothing changes
    readWithout,      // read with the damaged part dropped: as the state without that part reads
    inBudget,         // just inside the door's caps: read, and only the budget is asked for
};

struct Hostile
{
    const char* name;
    std::function<std::string (const std::string& own)> make;
    Outcome outcome;
    std::function<std::string (const std::string& own)> without = {}; // for readWithout
};

std::string withRootAttributes (const std::string& own, int count)
{
    std::string extra;
    extra.reserve ((size_t) count * 14);
    for (int i = 0; i < count; ++i)
        extra += " h" + std::to_string (i) + "=\"0\"";
    auto text = own;
    text.insert (rootTagEnd (text), extra);
    return text;
}

/** The text with children put first into the root (opened up when it had none). */
std::string withChildren (const std::string& own, const std::string& children)
{
    auto text = own;
    const auto end = rootTagEnd (text);
    if (text[end] != '/')
        return text.insert (end + 1, children);
    const auto open = text.rfind ('<', end);
    const auto name = text.substr (open + 1, text.find_first_of (" />\t\r\n", open + 1) - open - 1);
    return text.replace (end, 2, ">" + children + "</" + name + ">");
}

std::string withChildTags (const std::string& own, int count)
{
    std::string extra;
    extra.reserve ((size_t) count * 10);
    for (int i = 0; i < count; ++i)
        extra += "<h" + std::to_string (i) + "/>";
    return withChildren (own, extra);
}

std::string withBaseline (const std::string& own, int numbers)
{
    std::string list;
    list.reserve ((size_t) numbers * 9);
    for (int i = 0; i < numbers; ++i)
        list += i == 0 ? "0.500000" : " 0.500000";
    auto text = own;
    if (const auto guard = text.find ("<EditGuard"); guard != std::string::npos)
    {
        const auto base = text.find ("base=\"", guard);
        const auto from = base + 6, to = text.find ('"', from);
        text.replace (from, to - from, list);
        return text;
    }
    return withChildren (own, "<EditGuard base=\"" + list + "\"/>");
}

/** The text without its edit-guard element (whatever it holds). */
std::string withoutGuard (const std::string& own)
{
    auto text = own;
    const auto from = text.find ("<EditGuard");
    if (from == std::string::npos)
        return text;
    const auto close = text.find ('>', from);
    const auto to = text[close - 1] == '/' ? close + 1 : text.find ("</EditGuard>", from) + 12;
    return text.erase (from, to - from);
}

std::string withLongValue (const std::string& own, size_t digits)
{
    auto text = own;
    const auto param = text.find ("<PARAM");
    const auto value = text.find ("value=\"", param);
    if (param == std::string::npos || value == std::string::npos)
        return text.insert (rootTagEnd (text), " value=\"" + std::string (digits, '7') + "\"");
    const auto from = value + 7, to = text.find ('"', from);
    text.replace (from, to - from, std::string (digits, '7'));
    return text;
}

/** count children of one tag, each with the same attributes a0 ... a(attributes - 1). */
std::string withAttributedChildren (const std::string& own, int count, int attributes)
{
    std::string one = "<h";
    for (int a = 0; a < attributes; ++a)
        one += " a" + std::to_string (a) + "=\"1\"";
    one += "/>";
    std::string extra;
    extra.reserve (one.size() * (size_t) count);
    for (int i = 0; i < count; ++i)
        extra += one;
    return withChildren (own, extra);
}

/** The text with one attribute more on its root, its value made of `piece` over and over, as
    long as the door's size cap leaves room for. */
std::string withRootValueOf (const std::string& own, const std::string& piece, size_t length = 0)
{
    const auto room = xml::Limits{}.maxBytes - own.size() - 64;
    length = length == 0 ? room : std::min (length, room);
    std::string value;
    value.reserve (length);
    while (value.size() + piece.size() <= length)
        value += piece;
    auto text = own;
    text.insert (rootTagEnd (text), " h=\"" + value + "\"");
    return text;
}

/** count escapes spread evenly through a root attribute as long as the size cap allows. */
std::string withEscapesSpread (const std::string& own, const std::string& escape, size_t count, size_t length = 0)
{
    const auto room = length == 0 ? xml::Limits{}.maxBytes - own.size() - 64 : length;
    return withRootValueOf (own, escape + std::string (room / count - escape.size(), 'x'), length);
}

/** count children of one tag, each with `attributes` attributes whose values are `value`. */
std::string withValuedChildren (const std::string& own, int count, int attributes, const std::string& value)
{
    std::string one = "<h";
    for (int a = 0; a < attributes; ++a)
        one += " a" + std::to_string (a) + "=\"" + value + "\"";
    one += "/>";
    std::string extra;
    extra.reserve (one.size() * (size_t) count);
    for (int i = 0; i < count; ++i)
        extra += one;
    return withChildren (own, extra);
}

std::string repeated (const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

const Hostile hostiles[] = {
    { "RootWith400000Attributes", [] (const std::string& own) { return withRootAttributes (own, 400000); }, Outcome::refusedAtTheDoor },
    { "RootWith100000Attributes", [] (const std::string& own) { return withRootAttributes (own, 100000); }, Outcome::refusedAtTheDoor },
    { "RootWith700000ChildTags", [] (const std::string& own) { return withChildTags (own, 700000); }, Outcome::refusedAtTheDoor },
    { "ValueOf10MBOfDigits", [] (const std::string& own) { return withLongValue (own, 10u << 20); }, Outcome::refusedAtTheDoor },
    { "BaselineOfAMillionNumbers", [] (const std::string& own) { return withBaseline (own, 1000000); }, Outcome::readWithout, withoutGuard },
    { "RootWith400Attributes", [] (const std::string& own) { return withRootAttributes (own, 400); }, Outcome::inBudget },
    { "With190000ChildrenOfOneTag", [] (const std::string& own) { return withChildren (own, [] {
          std::string c;
          for (int i = 0; i < 190000; ++i)
              c += "<h/>";
          return c; }()); }, Outcome::inBudget },
    { "With400ChildrenOf480Attributes", [] (const std::string& own) { return withAttributedChildren (own, 400, 480); }, Outcome::inBudget },
    // Escapes in attribute values, which JUCE's parser reads in time that grows with their
    // number times the value's length: at the size cap, known escapes are read in one pass by
    // the door, escapes only JUCE knows (names from no document type) are refused past the
    // door's cap on their work and read inside it.
    { "AttributeOf16384EscapesIn15900000Bytes", [] (const std::string& own) { return withEscapesSpread (own, "&amp;", 16384, 15900000); }, Outcome::inBudget },
    { "AttributeOfEscapeMixesAtTheSizeCap", [] (const std::string& own)
      { return withRootValueOf (own, "&amp;&lt;&gt;&quot;&apos;&#10;&#x41;&AMP;&#233;text"); }, Outcome::inBudget },
    { "AttributeOf16384UnknownEntitiesAtTheSizeCap", [] (const std::string& own) { return withEscapesSpread (own, "&nbsp;", 16384); },
      Outcome::refusedAtTheDoor },
    { "AttributeOfUnknownEntitiesAtTheirCap", [] (const std::string& own) { return withEscapesSpread (own, "&nbsp;", 127, 8u << 20); },
      Outcome::inBudget },
    { "With380ChildrenOf500ShortEscapedValues", [] (const std::string& own)
      { return withValuedChildren (own, 380, 500, repeated ("&lt;&gt;", 8)); }, Outcome::inBudget },
    { "With4ChildrenOf450LongEscapedValues", [] (const std::string& own)
      { return withValuedChildren (own, 4, 450, repeated ("&lt;&quot;&#10;", 460)); }, Outcome::inBudget },
};

struct Case
{
    juce::String bundle;
    const Hostile* hostile;
};

void PrintTo (const Case& c, std::ostream* os) { *os << c.bundle << "/" << c.hostile->name; }

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const auto& bundle : juce::StringArray::fromTokens (QUORVEL_PRODUCT_BUNDLES, ",", {}))
        for (const auto& hostile : hostiles)
            all.push_back ({ bundle, &hostile });
    return all;
}

class HostileState : public ::testing::TestWithParam<Case>
{
};
} // namespace

TEST_P (HostileState, IsReadInsideTheBudgetOrRefusedLeavingTheStateAsItWas)
{
    const auto& c = GetParam();
    juce::String error;
    auto plugin = host::Plugin::loadVst3 (bundleFile (c.bundle), error, { 48000.0, 512, true });
    ASSERT_NE (plugin, nullptr) << error;

    const auto before = plugin->saveState();
    const auto own = host::pluginStateOf (before);
    const auto text = stateText (own);
    ASSERT_FALSE (text.empty());

    const auto hostileText = c.hostile->make (text);
    ASSERT_GT (hostileText.size(), text.size());
    const auto blob = host::withPluginState (before, vc2 (hostileText));

    // The host's own share (its blob of tens of megabytes in base64, parsed and decoded, and the
    // wrapper's copies) is what the same bytes cost in a comment, which the product reads past;
    // what the budget holds is the rest. Each is the faster of two rounds, against a loaded
    // machine's pauses.
    const auto padded = withChildren (text, "<!--" + std::string (hostileText.size() - text.size(), 'x') + "-->");
    const auto paddedBlob = host::withPluginState (before, vc2 (padded));
    auto fastest = [] (const std::function<void()>& work)
    {
        const auto first = costOf (work), second = costOf (work);
        auto cost = first.seconds <= second.seconds ? first : second;
        cost.peakBytes = std::max (first.peakBytes, second.peakBytes);
        cost.ranOutOfMemory = first.ranOutOfMemory || second.ranOutOfMemory;
        return cost;
    };
    // A host saves what it restored (an autosave, a copy for undo): both count.
    juce::MemoryBlock after;
    const auto hostShare = fastest ([&]
    {
        plugin->restoreState (paddedBlob);
        after = plugin->saveState();
    });
    auto cost = fastest ([&]
    {
        plugin->restoreState (blob);
        after = plugin->saveState();
    });
    cost.seconds = std::max (0.0, cost.seconds - hostShare.seconds);
    juce::String spent;
    EXPECT_TRUE (keeps (cost, {}, spent)) << spent << " beyond the host's " << juce::String (hostShare.seconds, 3) << " s";

    const auto why = xml::whyRefused (hostileText.data(), hostileText.size());
    if (c.hostile->outcome == Outcome::refusedAtTheDoor)
    {
        ASSERT_TRUE (why.isNotEmpty());
        EXPECT_EQ (why, why.toLowerCase());
        EXPECT_TRUE (why.endsWithChar ('.')) << why;
        EXPECT_LT (why.length(), 80) << why;
    }
    else
    {
        EXPECT_EQ (why, "");
    }
    if (c.hostile->outcome == Outcome::refusedAtTheDoor)
    {
        EXPECT_EQ (host::stateDifference (own, host::pluginStateOf (after)), "");
    }
    if (c.hostile->outcome == Outcome::readWithout)
    {
        auto reference = host::Plugin::loadVst3 (bundleFile (c.bundle), error, { 48000.0, 512, true });
        ASSERT_NE (reference, nullptr) << error;
        reference->restoreState (host::withPluginState (before, vc2 (c.hostile->without (text))));
        const auto expected = host::pluginStateOf (reference->saveState());
        // The restore's owned part runs on the plug-in's own message thread, and a save made
        // before it has run writes that part as it was restored (the hostile list included); on
        // a slow machine or under a sanitizer it can take longer than a save waits for it.
        auto difference = host::stateDifference (expected, host::pluginStateOf (after));
        for (const auto end = juce::Time::getMillisecondCounterHiRes() + 60000.0;
             difference.isNotEmpty() && juce::Time::getMillisecondCounterHiRes() < end;)
        {
            juce::Thread::sleep (20);
            difference = host::stateDifference (expected, host::pluginStateOf (plugin->saveState()));
        }
        EXPECT_EQ (difference, "");
    }
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostileState, ::testing::ValuesIn (cases()),
                          [] (const ::testing::TestParamInfo<Case>& row)
                          { return (row.param.bundle + "_" + row.param.hostile->name).toStdString(); });
} // namespace qv::qtest::products
