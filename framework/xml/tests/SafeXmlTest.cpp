#include "framework/xml/SafeXml.h"
#include "testing/Budget.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

namespace qv
{
namespace
{
struct Utf8Case
{
    const char* name;
    std::string bytes;
    bool valid;
};

std::string repeat (const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// "VC2!", the stated length, then the payload bytes as given.
juce::MemoryBlock vc2 (juce::int32 statedLength, const std::string& payload)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (statedLength);
    out.write (payload.data(), payload.size());
    return out.getMemoryBlock();
}
} // namespace

TEST (SafeXml, Utf8CheckAcceptsWellFormedTextAndRefusesEveryMalformedShape)
{
    const std::vector<Utf8Case> cases {
        { "empty", "", true },
        { "ascii", "<Preset volume=\"0.5\"/>", true },
        { "two-byte", "caf\xc3\xa9", true },
        { "three-byte", "\xe2\x82\xac", true },
        { "four-byte", "\xf0\x9f\x8e\xb9", true },
        { "highest code point", "\xf4\x8f\xbf\xbf", true },
        { "just below the surrogates", "\xed\x9f\xbf", true },
        { "just above the surrogates", "\xee\x80\x80", true },
        { "byte-order mark", "\xef\xbb\xbf<a/>", true },
        { "overlong slash (c0)", "\xc0\xaf", false },
        { "overlong A (c1)", "\xc1\x81", false },
        { "overlong three-byte", "\xe0\x80\xaf", false },
        { "overlong four-byte", "\xf0\x80\x80\xaf", false },
        { "truncated two-byte at end", "abc\xc3", false },
        { "truncated three-byte at end", "abc\xe2\x82", false },
        { "truncated four-byte at end", "\xf0\x9f\x8e", false },
        { "truncated before ascii", "\xe2\x82<", false },
        { "surrogate low end", "\xed\xa0\x80", false },
        { "surrogate high end", "\xed\xbf\xbf", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "f5 lead", "\xf5\x80\x80\x80", false },
        { "ff byte", "a\xff" "b", false },
        { "fe byte", "\xfe", false },
        { "lone continuation", "a\x80" "b", false },
        { "continuation run", "\xbf\xbf", false },
        { "embedded NUL", std::string ("a\0b", 3), false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (qv::xml::isValidUtf8 (c.bytes.data(), c.bytes.size()), c.valid) << c.name;
        // The checked text agrees with the check, and a refused text never becomes a String.
        EXPECT_EQ (qv::xml::checkedText (c.bytes.data(), c.bytes.size()).has_value(), c.valid) << c.name;
    }

    EXPECT_TRUE (qv::xml::isValidUtf8 (nullptr, 0));
    EXPECT_FALSE (qv::xml::isValidUtf8 (nullptr, 3));
}

TEST (SafeXml, ParsesGoodXmlAndRefusesDamagedTextBeforeJuceSeesIt)
{
    const std::string good = "<?xml version=\"1.0\"?>\n<!-- saved --><Kit name=\"Caf\xc3\xa9\"><Pad note=\"36\"/></Kit>";
    auto xml = qv::xml::parse (good.data(), good.size());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Kit"));
    EXPECT_EQ (xml->getStringAttribute ("name"), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
    ASSERT_NE (xml->getChildByName ("Pad"), nullptr);

    // The very shapes that sent JUCE's parser past its buffer or round its white-space loop.
    const std::vector<std::string> damaged {
        "<Kit name=\"\xe2\x82\">",
        std::string ("<Kit>\xf0\0\0", 8),
        "\xf8\x88\x80\x80\x80<Kit/>",
        "<Kit\xc3 a=\"1\"/>",
    };
    for (const auto& d : damaged)
        EXPECT_EQ (qv::xml::parse (d.data(), d.size()), nullptr) << d;

    // Valid UTF-8 and well-formed, yet JUCE's parser would never return from it.
    const std::string instructionInContent = "<?xml version=\"1.0\"?><MAP cc=\"7\"><?pi x?>text</MAP>";
    EXPECT_EQ (qv::xml::parse (instructionInContent.data(), instructionInContent.size()), nullptr);

    EXPECT_EQ (qv::xml::parse ("", 0), nullptr);
    EXPECT_EQ (qv::xml::parse (juce::String ("not xml at all")), nullptr);
    EXPECT_NE (qv::xml::parse (juce::String ("<A b=\"c\"/>")), nullptr);
}

TEST (SafeXml, ExponentsJuceWouldOverflowAreRefusedOthersKept)
{
    // JUCE's number reader gathers an exponent in a signed int: ten significant digits overflow it.
    struct Case
    {
        const char* text;
        bool refused;
    };
    const Case cases[] {
        { "<P v=\"1e9999999999\"/>", true },
        { "<P v=\"2.E-1234567890\"/>", true },
        { "<P v=\"7E+00000000001234567890\"/>", true },
        { "<P v=\"1e999999999\"/>", false },         // nine digits fit
        { "<P v=\"1e00000000000000000001\"/>", false }, // leading zeros do not count
        { "<P name=\"E99999999999\"/>", false },     // no number before the E
        { "<P name=\"Take 1 e99999999999\"/>", false },
    };
    for (const auto& c : cases)
    {
        const std::string t = c.text;
        EXPECT_EQ (qv::xml::holdsOverlongExponent (t.data(), t.size()), c.refused) << t;
        EXPECT_EQ (qv::xml::parse (t.data(), t.size()) == nullptr, c.refused) << t;
        EXPECT_EQ (! qv::xml::checkedText (t.data(), t.size()).has_value(), c.refused) << t;
    }
    // Kept text reads the numbers JUCE's way.
    EXPECT_EQ (qv::xml::parse (juce::String ("<P v=\"1e999999999\"/>"))->getDoubleAttribute ("v"), std::numeric_limits<double>::infinity());
}

TEST (SafeXml, CharacterReferencesThatNameNoCharacterAreRefusedOthersKept)
{
    // JUCE adds up whatever it meets between "&#" and ';' into a character it never checks.
    struct Case
    {
        const char* text;
        bool refused;
    };
    const Case cases[] {
        { "<P name=\"a&#1~ &quot;q\"/>", true },       // a byte that is no digit
        { "<P name=\"&#xD800;\"/>", true },            // a surrogate
        { "<P name=\"&#1114112;\"/>", true },          // above U+10FFFF
        { "<P name=\"&#x110000;\"/>", true },
        { "<P name=\"&#x1F60G;\"/>", true },           // no hex digit, and JUCE skips it
        { "<P name=\"&#x123456789;\"/>", true },       // nine hex digits
        { "<P name=\"&#0;\"/>", true },
        { "<P name=\"&#x;\"/>", true },
        { "<P>&#x41", true },                           // no ';': JUCE reads past the end
        { "<P name=\"tab&#9;line&#10;&#13;\"/>", false }, // what JUCE's writer makes of them
        { "<P name=\"&#x1F600; &#233; &#1114111;\"/>", false },
        { "<P name=\"&amp;#1~\"/>", false },           // an escaped '&' starts no reference
        { "<P name=\"&#abc\"/>", false },              // JUCE keeps it as text
    };
    for (const auto& c : cases)
    {
        const std::string t = c.text;
        EXPECT_EQ (qv::xml::holdsBadCharacterReference (t.data(), t.size()), c.refused) << t;
        const auto xml = qv::xml::parse (t.data(), t.size());
        if (c.refused)
            EXPECT_EQ (xml, nullptr) << t;
        else if (xml != nullptr)
            EXPECT_TRUE (qv::xml::isValidUtf8 (xml->getStringAttribute ("name"))) << t;
        else
            ADD_FAILURE() << "kept text did not parse: " << t;
    }
    EXPECT_EQ (qv::xml::parse (juce::String ("<P name=\"&#x1F600;&#233;\"/>"))->getStringAttribute ("name"),
               juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80\xc3\xa9")));
}

TEST (SafeXml, NestingAndSizeCapsRefuseWhatIsOverAndKeepWhatIsAtTheLimit)
{
    qv::xml::Limits limits;
    limits.maxDepth = 8;

    const auto nested = [] (int depth) { return repeat ("<a x=\"1>2\">", depth) + repeat ("</a>", depth); };

    struct DepthCase
    {
        std::string text;
        int depth;
    };
    const std::vector<DepthCase> depths {
        { nested (1), 1 },
        { nested (8), 8 },
        { "<a>" + repeat ("<b/>", 50) + "</a>", 1 },                          // siblings, not depth
        { "<?pi <g>?><a><!-- <b><c><d> --><![CDATA[<e><f>]]></a>", 1 },       // none of these nest
        { "<a><?pi x?>text</a>", -1 },                                         // JUCE loops on it
        { "<a/><?pi x?>", -1 },
        { "<a b=\"x<?pi?>\">text</a>", -1 },                                 // '<' in a value
        { "<a <?pi?>>text</a>", -1 },                                          // '<' in a tag
        { "<a><![CDATAX>[<?pi?>]text</a>", -1 },                               // "<!" in content
        { "<a><!-- <?pi?> -->text</a>", -1 },                                  // even in a comment
        { "<!DOCTYPE a [<!ELEMENT a ANY>]><a><b/></a>", 1 },
        { "<a q='b>c'><c/></a>", 1 },
    };
    for (const auto& d : depths)
        EXPECT_EQ (qv::xml::elementDepth (d.text.data(), d.text.size(), 1000), d.depth) << d.text;

    const auto atLimit = nested (8), overLimit = nested (9);
    EXPECT_NE (qv::xml::parse (atLimit.data(), atLimit.size(), limits), nullptr);
    EXPECT_EQ (qv::xml::parse (overLimit.data(), overLimit.size(), limits), nullptr);

    // Deep enough to exhaust the stack of JUCE's recursive parser if it were let through.
    const auto hostile = nested (200000);
    EXPECT_EQ (qv::xml::parse (hostile.data(), hostile.size()), nullptr);

    qv::xml::Limits small;
    small.maxBytes = 16;
    const std::string fits = "<a b=\"123456\"/>", tooBig = "<a b=\"1234567\"/>";
    ASSERT_EQ (fits.size(), 15u);
    EXPECT_NE (qv::xml::parse (fits.data(), fits.size(), small), nullptr);
    EXPECT_EQ (qv::xml::parse (tooBig.data(), tooBig.size() + 1, small), nullptr);
    EXPECT_FALSE (qv::xml::checkedText (tooBig.data(), 17, small).has_value());
}

TEST (SafeXml, EscapesInAttributeValuesAreCappedByTheWorkJuceSpendsOnThem)
{
    // The work of a value is its escapes times its length (quotes excluded).
    qv::xml::Limits limits;
    limits.maxEscapeWork = 4 * 16 + 2 * 8;
    struct Case
    {
        std::string text;
        bool accepted;
    };
    const std::vector<Case> cases {
        { "<a v=\"" + repeat ("&lt;", 4) + "\" w='" + repeat ("&gt;", 2) + "'/>", true },   // 64 + 16: at the cap
        { "<a v=\"" + repeat ("&lt;", 4) + "\"><b w='" + repeat ("&gt;", 2) + "x'/></a>", false }, // 64 + 18
        { "<a v=\"" + repeat ("&lt;", 5) + "\"/>", false },                                    // 100 in one value
        { "<a>" + repeat ("&lt;", 1000) + "</a>", true },   // text is read into a stream: no such cost
        { "<a v=\"" + repeat ("x", 1000) + "\"/>", true },  // no escapes, no cost
    };
    for (const auto& c : cases)
        EXPECT_EQ (qv::xml::parse (c.text.data(), c.text.size(), limits) != nullptr, c.accepted) << c.text;

    // Four megabytes of escapes in one value, well within the size cap: JUCE would take minutes
    // to read it, four times as long for each doubling. Escapes the door knows it reads itself,
    // in one pass; the same count of escapes only JUCE reads (a name from no document type) is
    // refused from the scan alone.
    const auto hostile = "<a v=\"" + repeat ("&lt;", 1 << 20) + "\"/>";
    std::unique_ptr<juce::XmlElement> read;
    const auto cost = qtest::costOf ([&] { read = qv::xml::parse (hostile.data(), hostile.size()); });
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getStringAttribute ("v"), juce::String (repeat ("<", 1 << 20)));
    juce::String spent;
    EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
    const auto unknown = "<a v=\"" + repeat ("&nbsp;", 1 << 20) + "\"/>";
    EXPECT_EQ (qv::xml::parse (unknown.data(), unknown.size()), nullptr);
    EXPECT_EQ (qv::xml::whyRefused (unknown.data(), unknown.size()), "its values hold too many escapes.");
    const auto fine = "<a v=\"" + repeat ("&lt;", 1 << 14) + "\"/>";
    const auto parsed = qv::xml::parse (fine.data(), fine.size());
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getStringAttribute ("v"), juce::String (repeat ("<", 1 << 14)));
}

// JUCE's parser copies an entity's value at each reference to it and walks the document type to
// find it, in an element's text as in a value: every reference counts the document type's
// length, and past the cap the text is refused from the scan alone.
TEST (SafeXml, ReferencesToADocumentTypesEntitiesAreCappedInTextAndValuesAlike)
{
    const std::string small = "<!DOCTYPE a [<!ENTITY e \"xy\">]>";
    qv::xml::Limits limits;
    limits.maxEntityBytes = 3 * small.size();
    struct Case
    {
        const char* what;
        std::string text;
        bool accepted;
    };
    const std::vector<Case> cases {
        { "three in text, at the cap", small + "<a>" + repeat ("&e;", 3) + "</a>", true },
        { "four in text", small + "<a>" + repeat ("&e;", 4) + "</a>", false },
        { "two in text and two in values", small + "<a v=\"&e;\"><b w='&e;'/>&e;&e;</a>", false },
        { "four in values of elements of their own", small + "<a>" + repeat ("<b v=\"&e;\"/>", 4) + "</a>", false },
        { "known escapes count nothing", small + "<a v=\"" + repeat ("&amp;", 100) + "\">" + repeat ("&lt;&#65;", 100) + "</a>", true },
        { "in a comment or CDATA JUCE reads none", small + "<a><!--" + repeat ("&e;", 100) + "--><![CDATA[" + repeat ("&e;", 100) + "]]></a>", true },
        { "without a document type a reference costs nothing", "<a>" + repeat ("&e;", 1000) + "</a>", true },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (qv::xml::parse (c.text.data(), c.text.size(), limits) != nullptr, c.accepted) << c.what;
        EXPECT_EQ (qv::xml::whyRefused (c.text.data(), c.text.size(), limits).isEmpty(), c.accepted) << c.what;
    }
    const auto expanded = small + "<a>" + repeat ("&e;", 3) + "</a>";
    const auto read = qv::xml::parse (expanded.data(), expanded.size(), limits);
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getAllSubText(), "xyxyxy");

    // An MPC program of 110 KB, one entity of 50 KB met 20,000 times in an element's text (or in
    // as many values): JUCE would copy a gigabyte and never finish; refused at once instead.
    const auto documentType = "<!DOCTYPE MPCVObject [<!ENTITY e \"" + repeat ("x", 50000) + "\">]>";
    const std::string hostile[] = {
        documentType + "<MPCVObject><Program>" + repeat ("&e;", 20000) + "</Program></MPCVObject>",
        documentType + "<MPCVObject>" + repeat ("<P n=\"&e;\"/>", 20000) + "</MPCVObject>",
    };
    for (const auto& text : hostile)
    {
        std::unique_ptr<juce::XmlElement> parsed;
        const auto cost = qtest::costOf ([&] { parsed = qv::xml::parse (text.data(), text.size()); });
        EXPECT_EQ (parsed, nullptr);
        EXPECT_EQ (qv::xml::whyRefused (text.data(), text.size()), "its entities expand to more than any file of ours.");
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
    }
}

// Long values of known escapes are read by the door, not by JUCE: each must come out as JUCE
// reads it. With no escape work allowed JUCE may read none of them, so a text that parses at
// all had every such value read by the door; the reference is JUCE's own reading.
TEST (SafeXml, ValuesTheDoorReadsItselfComeOutAsJuceReadsThem)
{
    qv::xml::Limits noneForJuce;
    noneForJuce.maxEscapeWork = 0;
    const char* const mixes[] = {
        "&amp;",
        "&AMP;&Lt;&gT;&QuOt;&apos;&APOS;",
        "&#10;&#13;&#9;line&#x0A;",
        "&#x41;&#X1F600;&#x10FFFF;&#xe9;&#XE9;",
        "&#233;\xc3\xa9&#8364;\xe2\x82\xac&#00065;",
        "&lt;KIT&gt;&lt;Z path=&quot;/a b/c &amp; d.wav&quot; lo='36'/&gt;&lt;/KIT&gt;",
        "'both quotes' &quot;here&quot;",
        "&amp;amp;&amp;lt;&amp;#65;",
    };
    for (const auto* mix : mixes)
    {
        const auto value = repeat (mix, 600);
        for (const auto& text : { "<a v=\"" + value + "\"/>",
                                  "<r x=\"1\"><a w='plain' v=\"" + value + "\" z=\"" + value + "\">t &amp; "
                                      + value + "</a><b v='" + juce::String (value).replace ("'", "&apos;").toStdString() + "'/></r>" })
        {
            const auto door = qv::xml::parse (text.data(), text.size(), noneForJuce);
            const auto juce = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
            ASSERT_NE (juce, nullptr) << mix;
            ASSERT_NE (door, nullptr) << mix << ": left to JUCE";
            EXPECT_TRUE (door->isEquivalentTo (juce.get(), false)) << mix;
            EXPECT_EQ (door->toString(), juce->toString()) << mix;
        }
    }

    // One escape the door does not know leaves the whole value to JUCE, and the cap.
    const auto mixed = "<a v=\"" + repeat ("&lt;&gt;", 600) + "&nbsp;\"/>";
    EXPECT_EQ (qv::xml::parse (mixed.data(), mixed.size(), noneForJuce), nullptr);
    const auto read = qv::xml::parse (mixed.data(), mixed.size());
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getStringAttribute ("v"), juce::String (repeat ("<>", 600) + "nbsp"));
}

// The door tells JUCE a value's stand-in by a byte no file of ours holds, and puts the value
// back only where JUCE read the stand-in as a whole attribute value of its own.
TEST (SafeXml, StandInsForLongValuesNeverMeetWhatJuceReadsOtherwise)
{
    const auto value = repeat ("&lt;&gt;", 600);
    const auto expected = juce::String (repeat ("<>", 600));

    // A text that holds the byte itself: JUCE reads every value, within the cap.
    const auto holding = "<a u=\"\x01\x30\" v=\"" + value + "\"/>";
    const auto read = qv::xml::parse (holding.data(), holding.size());
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getStringAttribute ("u"), "\x01" "0");
    EXPECT_EQ (read->getStringAttribute ("v"), expected);
    qv::xml::Limits noneForJuce;
    noneForJuce.maxEscapeWork = 0;
    EXPECT_EQ (qv::xml::parse (holding.data(), holding.size(), noneForJuce), nullptr);

    // Where JUCE reads a tag otherwise than the scan (no quote after the '=', so the rest is
    // text to it) or an element names an attribute twice, the text is refused rather than given
    // a value in the wrong place.
    for (const auto& text : { "<r><a b=x\"" + value + "\">t</a></r>", "<a v=\"x\" v=\"" + value + "\"/>" })
    {
        ASSERT_NE (juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size())), nullptr) << text.substr (0, 20);
        EXPECT_EQ (qv::xml::parse (text.data(), text.size()), nullptr) << text.substr (0, 20);
    }
}

TEST (SafeXml, CountsOfElementsAttributesNamesAndDigitsAreCappedAtTheirLimits)
{
    qv::xml::Limits limits;
    limits.maxElements = 4;
    limits.maxAttributes = 6;
    limits.maxAttributesPerElement = 3;
    limits.maxNames = 5;
    limits.maxDigits = 8;
    struct Case
    {
        const char* name;
        std::string text;
        const char* refusal; // nullptr: parsed
    };
    const std::vector<Case> cases {
        { "elements at the cap", "<a><b/><b/><b/></a>", nullptr },
        { "one element over", "<a><b/><b/><b/><b/></a>", "it holds more elements than any file of ours." },
        { "closing tags and comments are no elements", "<a><!-- <b/><b/><b/><b/> --><b></b></a>", nullptr },
        { "attributes per element at the cap", "<a x=\"1\" y='2' z = \"3\"/>", nullptr },
        { "one attribute over in one element", "<a w=\"0\" x=\"1\" y='2' z=\"3\"/>",
          "an element holds more attributes than any of ours." },
        { "attributes in all at the cap", "<a x=\"1\" y=\"2\"><b x=\"1\" y=\"2\"/><b x=\"1\" y=\"2\"/></a>", nullptr },
        { "one attribute over in all", "<a x=\"1\" y=\"2\"><b x=\"1\" y=\"2\"/><b x=\"1\" y=\"2\" z=\"3\"/></a>",
          "it holds more attributes than any file of ours." },
        { "an '=' inside a value is no attribute", "<a x=\"a=b=c=d\" y='e=f'/>", nullptr },
        { "names at the cap, tags and attributes alike", "<a b=\"\"><c d=\"\"/><e/></a>", nullptr },
        { "one distinct name over", "<a b=\"\"><c d=\"\"/><e f=\"\"/></a>", "it holds more names than any file of ours." },
        { "a name used again is no new name", "<a b=\"\"><a b=\"\"/><a b=\"\"/></a>", nullptr },
        { "digits at the cap", "<a v=\"-12345678.12345678e12\"/>", nullptr },
        { "one digit over", "<a v=\"123456789\"/>", "it holds a number longer than any of ours." },
        { "in text too", "<a>1234567890</a>", "it holds a number longer than any of ours." },
    };
    for (const auto& c : cases)
    {
        const auto why = qv::xml::whyRefused (c.text.data(), c.text.size(), limits);
        EXPECT_EQ (why, juce::String (c.refusal != nullptr ? c.refusal : "")) << c.name;
        EXPECT_EQ (qv::xml::parse (c.text.data(), c.text.size(), limits) == nullptr, c.refusal != nullptr) << c.name;
    }

    // The older refusals say why as well, one short lower-case sentence each.
    for (const auto& text : { std::string ("<a x=\"1e9999999999\"/>"), std::string ("\xc0\xaf"), repeat ("<a>", 100) })
    {
        const auto why = qv::xml::whyRefused (text.data(), text.size());
        EXPECT_TRUE (why.isNotEmpty() && why == why.toLowerCase() && why.endsWithChar ('.')) << why;
    }
    EXPECT_EQ (qv::xml::whyRefused ("<a/>", 4), "");
}

TEST (SafeXml, FilesAreReadWholeChecked_AndOverTheCapRefusedFromTheirSize)
{
    const auto folder = qtest::testHome().getChildFile ("xml");
    ASSERT_TRUE (folder.createDirectory());

    const auto good = folder.getChildFile ("good.xml");
    ASSERT_TRUE (good.replaceWithText ("<Settings lastFolder=\"Drums\"/>"));
    auto xml = qv::xml::parseFile (good);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("lastFolder"), "Drums");
    EXPECT_EQ (qv::xml::readTextFile (good).value_or ("?"), "<Settings lastFolder=\"Drums\"/>");

    const auto bad = folder.getChildFile ("bad.xml");
    const char damaged[] = "<Settings lastFolder=\"\xe2\x82\"/>";
    ASSERT_TRUE (bad.replaceWithData (damaged, sizeof (damaged) - 1));
    EXPECT_EQ (qv::xml::parseFile (bad), nullptr);
    EXPECT_FALSE (qv::xml::readTextFile (bad).has_value());

    qv::xml::Limits small;
    small.maxBytes = 20;
    EXPECT_EQ (qv::xml::parseFile (good, small), nullptr);
    EXPECT_FALSE (qv::xml::readTextFile (good, small).has_value());

    EXPECT_EQ (qv::xml::parseFile (folder.getChildFile ("missing.xml")), nullptr);
    EXPECT_EQ (qv::xml::parseFile (folder), nullptr);
}

TEST (SafeXml, BinaryStateHeaderCases)
{
    const std::string text = "<State gain=\"0.5\"/>";
    const auto length = (juce::int32) text.size();

    struct HeaderCase
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool accepted;
    };
    std::vector<HeaderCase> cases {
        { "as JUCE writes it", vc2 (length, text + std::string (1, '\0')), true },
        { "length counting the NUL", vc2 (length + 1, text + std::string (1, '\0')), true },
        { "NUL padding", vc2 (length + 4, text + std::string (4, '\0')), true },
        { "no NUL at all", vc2 (length, text), true },
        { "length beyond the data", vc2 (1000000, text), true },
        { "junk after the NUL", vc2 (length + 3, text + std::string ("\0ab", 3)), false },
        { "zero length", vc2 (0, text), false },
        { "negative length", vc2 (-5, text), false },
        { "most negative length", vc2 (std::numeric_limits<juce::int32>::min(), text), false },
        { "length cutting the element", vc2 (length - 3, text), false },
        { "invalid UTF-8 inside", vc2 (9, "<S a=\"\xe2\x82\"/>"), false },
        { "header only", vc2 (length, ""), false },
    };

    juce::MemoryBlock wrongMagic = vc2 (length, text);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    cases.push_back ({ "wrong magic", wrongMagic, false });

    for (const auto& c : cases)
    {
        auto xml = qv::xml::stateFromBinary (c.bytes.getData(), (int) c.bytes.getSize());
        EXPECT_EQ (xml != nullptr, c.accepted) << c.name;
        if (xml != nullptr)
        {
            EXPECT_EQ (xml->getStringAttribute ("gain"), "0.5") << c.name;
        }
    }

    const char tiny[] = "VC2!";
    EXPECT_EQ (qv::xml::stateFromBinary (tiny, 4), nullptr);
    EXPECT_EQ (qv::xml::stateFromBinary (nullptr, 100), nullptr);
    const auto saved = vc2 (length, text + std::string (1, '\0'));
    EXPECT_EQ (qv::xml::stateFromBinary (saved.getData(), -1), nullptr);
    EXPECT_EQ (qv::xml::stateFromBinary (saved.getData(), 8), nullptr);
}

TEST (SafeXml, TokensSplitCheckedTextAndRefuseDamagedText)
{
    const std::string marks = "-14,-9 \"a b\",0";
    auto split = qv::xml::tokens (marks.data(), marks.size(), ", ", "\"");
    ASSERT_TRUE (split.has_value());
    EXPECT_EQ (split->joinIntoString ("|"), "-14|-9|\"a b\"|0");

    const std::string damaged = "-14,\xe2\x82,0";
    EXPECT_FALSE (qv::xml::tokens (damaged.data(), damaged.size(), ",").has_value());

    auto fromString = qv::xml::tokens (juce::String ("1;2;3"), ";");
    ASSERT_TRUE (fromString.has_value());
    EXPECT_EQ (fromString->size(), 3);

    // A juce::String built unchecked from damaged bytes is still refused by its own bytes.
    // (The bytes after the cut keep JUCE's unchecked step inside the buffer.)
    const char bytes[] = "ab\xc3" "def";
    const auto unchecked = juce::String::fromUTF8 (bytes, 3);
    EXPECT_FALSE (qv::xml::isValidUtf8 (unchecked));
    EXPECT_FALSE (qv::xml::tokens (unchecked, ",").has_value());
}
} // namespace qv
