#include "framework/xml/SafeXml.h"

#include "platform/PlainFiles.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qv::xml
{
namespace
{
constexpr unsigned char byteOrderMark[] = { 0xef, 0xbb, 0xbf };

bool startsWith (const char* text, size_t size, size_t at, const char* prefix) noexcept
{
    const auto length = std::strlen (prefix);
    return at + length <= size && std::memcmp (text + at, prefix, length) == 0;
}

// Index just past the first `terminator` at or after `from`, or `size` when there is none.
size_t skipPast (const char* text, size_t size, size_t from, const char* terminator) noexcept
{
    const auto length = std::strlen (terminator);
    for (auto i = from; i + length <= size; ++i)
        if (std::memcmp (text + i, terminator, length) == 0)
            return i + length;
    return size;
}

// The checked bytes without a leading byte-order mark, which JUCE's file readers drop too.
void dropByteOrderMark (const char*& text, size_t& size) noexcept
{
    if (size >= sizeof (byteOrderMark) && std::memcmp (text, byteOrderMark, sizeof (byteOrderMark)) == 0)
    {
        text += sizeof (byteOrderMark);
        size -= sizeof (byteOrderMark);
    }
}
} // namespace

bool isValidUtf8 (const void* data, size_t size) noexcept
{
    if (data == nullptr)
        return size == 0;

    const auto* s = static_cast<const unsigned char*> (data);
    size_t i = 0;

    while (i < size)
    {
        const auto lead = s[i];

        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The second byte's allowed range is what rules out overlongs, surrogates and code
        // points above U+10FFFF (RFC 3629's table); the rest are plain continuation bytes.
        int extra = 0;
        unsigned char low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)       { extra = 1; }
        else if (lead == 0xe0)                  { extra = 2; low = 0xa0; }
        else if (lead >= 0xe1 && lead <= 0xec)  { extra = 2; }
        else if (lead == 0xed)                  { extra = 2; high = 0x9f; }
        else if (lead >= 0xee && lead <= 0xef)  { extra = 2; }
        else if (lead == 0xf0)                  { extra = 3; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)  { extra = 3; }
        else if (lead == 0xf4)                  { extra = 3; high = 0x8f; }
        else
            return false;  // a lone continuation byte, 0xc0/0xc1 (always overlong) or 0xf5 and up

        if (size - i <= (size_t) extra)
            return false;

        if (s[i + 1] < low || s[i + 1] > high)
            return false;

        for (int k = 2; k <= extra; ++k)
            if ((s[i + (size_t) k] & 0xc0) != 0x80)
                return false;

        i += (size_t) extra + 1;
    }

    return true;
}

bool isValidUtf8 (const juce::String& text) noexcept
{
    const auto* raw = text.toRawUTF8();
    return isValidUtf8 (raw, std::strlen (raw));
}

namespace
{
// What the parser and the trees behind it will be handed, counted while the text is scanned.
// JUCE keeps every tag and attribute name in one global sorted pool, which grows by moving all
// the names after each new one, and a value tree finds each attribute by walking those before
// it: a root of 400,000 distinct attributes held a restore for over a minute, 700,000 distinct
// tags for most of one. So the names, the attributes of one element and the elements and
// attributes of the whole text are counted, and scanning stops at the first count past its cap.
struct Tally
{
    explicit Tally (const Limits& l) : limits (l) {}

    const Limits& limits;
    juce::uint64 escapeWork = 0;
    // The values whose escapes the door reads itself (their text between the quotes, and what
    // JUCE would have spent on them).
    struct Span
    {
        size_t begin, end;
        juce::uint64 work;
    };
    std::vector<Span> readHere;
    int elements = 0, attributes = 0;
    std::unordered_set<std::string_view> names;
    const char* over = nullptr;  // the refusal, once a count passed its cap

    bool countName (const char* name, size_t length)
    {
        if (length > 0 && names.emplace (name, length).second && (int) names.size() > limits.maxNames)
            over = "it holds more names than any file of ours.";
        return over == nullptr;
    }

    // The document types before the root, whose length bounds what one reference to an entity
    // of theirs costs JUCE's parser (the walk to find it and the copy of its value).
    juce::uint64 documentTypeBytes = 0, entityBytes = 0;

    /** A reference to an entity that is not one of the known escapes, in text or in a value. */
    void countEntityReference()
    {
        entityBytes += documentTypeBytes;
        if (entityBytes > limits.maxEntityBytes && over == nullptr)
            over = "its entities expand to more than any file of ours.";
    }
};

// The length of the escape at text[at] ('&') when it is one whose meaning the door knows as
// JUCE's parser reads it: one of the five named ones (in any case, as JUCE compares them) or a
// well-formed numeric reference to a character; 0 for anything else (a name from a document
// type, a stray '&'), which only JUCE reads.
size_t knownEscapeLength (const char* text, size_t size, size_t at) noexcept
{
    const auto named = [&] (const char* name)
    {
        const auto length = std::strlen (name);
        if (at + 1 + length > size)
            return false;
        for (size_t k = 0; k < length; ++k)
        {
            const auto c = text[at + 1 + k];
            if ((c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c) != name[k])
                return false;
        }
        return true;
    };
    for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        if (named (name))
            return std::strlen (name) + 1;

    if (at + 2 >= size || text[at + 1] != '#')
        return 0;
    size_t j = at + 2;
    const bool hex = text[j] == 'x' || text[j] == 'X';
    if (hex)
        ++j;
    juce::uint64 value = 0;
    size_t digits = 0;
    for (; j < size && text[j] != ';'; ++j, ++digits)
    {
        const int d = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[j]);
        if (d < 0 || (! hex && d > 9) || digits == (hex ? 8u : 12u))
            return 0;
        value = value * (hex ? 16u : 10u) + (juce::uint64) d;
    }
    if (j == size || digits == 0 || value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return 0;
    return j + 1 - at;
}

// Values cheaper than this go to JUCE's parser as they are (a label's few escapes); dearer ones
// with only known escapes are read by the door in one pass.
constexpr juce::uint64 workReadHere = (juce::uint64) 1 << 16;

bool isNameEnd (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>' || c == '=' || c == '"' || c == '\'';
}

// elementDepth's reading, which also adds up, into the tally when given, what JUCE's parser
// spends on the escapes in attribute values: it appends each escape and each run between two to
// the value, in time that grows with the value's length, so a value of n escapes costs about n
// times its length (a 16 MB state of nothing else held the reading thread for minutes). A value
// dear enough whose escapes are all known is put in the tally's list instead, for the door to
// read itself.
int scanElements (const char* text, size_t size, int stopAbove, Tally* tally)
{
    int depth = 0, deepest = 0;
    bool begun = false;
    size_t i = 0;

    while (i < size)
    {
        if (text[i] != '<')
        {
            if (text[i] == '&' && tally != nullptr && knownEscapeLength (text, size, i) == 0)
            {
                tally->countEntityReference();
                if (tally->over != nullptr)
                    return deepest;
            }
            ++i;
            continue;
        }

        if (startsWith (text, size, i, "<!--"))
        {
            i = skipPast (text, size, i + 4, "-->");
        }
        else if (startsWith (text, size, i, "<![CDATA["))
        {
            i = skipPast (text, size, i + 9, "]]>");
        }
        else if (startsWith (text, size, i, "<?"))
        {
            i = skipPast (text, size, i + 2, "?>");
        }
        else if (startsWith (text, size, i, "<!"))
        {
            // Only before the root: inside it JUCE reads "<!..." as a broken element, and our
            // reading and its part.
            if (begun)
                return -1;

            // A DOCTYPE may carry an internal subset in brackets with '>' inside it.
            int brackets = 0;
            const auto start = i;
            for (i += 2; i < size; ++i)
            {
                const auto c = text[i];
                if (c == '[')
                    ++brackets;
                else if (c == ']')
                    --brackets;
                else if (c == '>' && brackets <= 0)
                {
                    ++i;
                    break;
                }
            }
            if (tally != nullptr)
                tally->documentTypeBytes += i - start;
        }
        else if (startsWith (text, size, i, "</"))
        {
            depth = juce::jmax (0, depth - 1);
            i = skipPast (text, size, i + 2, ">");
        }
        else
        {
            char quote = 0, previous = 0;
            bool selfClosing = false;
            size_t valueStart = 0;
            juce::uint64 escapes = 0;
            bool allKnown = true;
            int attributesHere = 0;

            if (tally != nullptr)
            {
                size_t end = i + 1;
                while (end < size && ! isNameEnd (text[end]))
                    ++end;
                if (++tally->elements > tally->limits.maxElements)
                    tally->over = "it holds more elements than any file of ours.";
                if (! tally->countName (text + i + 1, end - i - 1))
                    return deepest;
            }

            // From the root on, an instruction anywhere (even where our reading says comment or
            // CDATA) refuses the text: JUCE may read that part otherwise, and loops on one.
            if (! begun)
            {
                begun = true;
                for (auto k = i; k + 1 < size; ++k)
                    if (text[k] == '<' && text[k + 1] == '?')
                        return -1;
            }

            for (++i; i < size; ++i)
            {
                const auto c = text[i];

                // Never well-formed, and where JUCE's reading of a tag parts from ours: it would
                // go on at the '<', and could meet an instruction we never saw.
                if (c == '<')
                    return -1;

                if (quote != 0)
                {
                    if (c == '&')
                    {
                        ++escapes;
                        if (tally != nullptr && knownEscapeLength (text, size, i) == 0)
                        {
                            allKnown = false;
                            tally->countEntityReference();
                            if (tally->over != nullptr)
                                return deepest;
                        }
                    }
                    else if (c == quote)
                    {
                        quote = 0;
                        if (tally != nullptr)
                        {
                            const auto work = escapes * (juce::uint64) (i - valueStart);
                            if (allKnown && work >= workReadHere)
                                tally->readHere.push_back ({ valueStart, i, work });
                            else
                                tally->escapeWork += work;
                        }
                    }
                    continue;
                }

                // An attribute's name is what stands before its '=', blanks aside.
                if (c == '=' && tally != nullptr)
                {
                    auto end = i;
                    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n'))
                        --end;
                    auto begin = end;
                    while (begin > 0 && ! isNameEnd (text[begin - 1]) && text[begin - 1] != '<')
                        --begin;
                    if (++attributesHere > tally->limits.maxAttributesPerElement)
                        tally->over = "an element holds more attributes than any of ours.";
                    else if (++tally->attributes > tally->limits.maxAttributes)
                        tally->over = "it holds more attributes than any file of ours.";
                    if (! tally->countName (text + begin, end - begin))
                        return deepest;
                }

                if (c == '"' || c == '\'')
                {
                    quote = c;
                    valueStart = i + 1;
                    escapes = 0;
                    allKnown = true;
                }
                else if (c == '>')
                {
                    selfClosing = previous == '/';
                    ++i;
                    break;
                }

                previous = c;
            }

            if (! selfClosing)
            {
                deepest = juce::jmax (deepest, ++depth);
                if (deepest > stopAbove)
                    return deepest;
            }
        }
    }

    return deepest;
}
} // namespace

int elementDepth (const char* text, size_t size, int stopAbove) noexcept
{
    // Without a tally the scan allocates nothing and so cannot throw.
    return scanElements (text, size, stopAbove, nullptr);
}

namespace
{
// The longest run of decimal digits, counted up to just past stopAbove.
size_t longestDigitRun (const char* text, size_t size, size_t stopAbove) noexcept
{
    size_t longest = 0, run = 0;
    for (size_t i = 0; i < size; ++i)
    {
        if (text[i] >= '0' && text[i] <= '9')
        {
            longest = juce::jmax (longest, ++run);
            if (longest > stopAbove)
                break;
        }
        else
        {
            run = 0;
        }
    }
    return longest;
}
} // namespace

bool holdsOverlongExponent (const char* text, size_t size) noexcept
{
    // What JUCE reads as an exponent: 'e' or 'E' right after a digit or a point, an optional
    // sign, then digits, of which leading zeros do not count.
    for (size_t i = 1; i < size; ++i)
    {
        if ((text[i] != 'e' && text[i] != 'E') || ! ((text[i - 1] >= '0' && text[i - 1] <= '9') || text[i - 1] == '.'))
            continue;
        size_t j = i + 1;
        if (j < size && (text[j] == '+' || text[j] == '-'))
            ++j;
        while (j < size && text[j] == '0')
            ++j;
        size_t digits = 0;
        while (j < size && text[j] >= '0' && text[j] <= '9')
            ++j, ++digits;
        if (digits >= 10)
            return true;
    }
    return false;
}

bool holdsBadCharacterReference (const char* text, size_t size) noexcept
{
    for (size_t i = 0; i + 1 < size; ++i)
    {
        if (text[i] != '&' || text[i + 1] != '#')
            continue;
        size_t j = i + 2;
        const bool hex = j < size && (text[j] == 'x' || text[j] == 'X');
        if (hex)
            ++j;
        else if (j >= size || text[j] < '0' || text[j] > '9')
            continue; // JUCE keeps the "&#" as text and reads on
        juce::uint64 value = 0;
        size_t digits = 0;
        for (; j < size && text[j] != ';'; ++j, ++digits)
        {
            const int d = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[j]);
            if (d < 0 || (! hex && d > 9) || digits == (hex ? 8u : 12u))
                return true;
            value = value * (hex ? 16u : 10u) + (juce::uint64) d;
        }
        if (j == size || digits == 0 || value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return true;
        i = j;
    }
    return false;
}

std::optional<juce::String> checkedText (const void* data, size_t size, const Limits& limits)
{
    if (size > limits.maxBytes || ! isValidUtf8 (data, size)
        || holdsOverlongExponent (static_cast<const char*> (data), size))
        return std::nullopt;

    auto* text = static_cast<const char*> (data);
    dropByteOrderMark (text, size);

    if (size == 0)
        return juce::String();

    return juce::String::fromUTF8 (text, (int) size);
}

namespace
{
// Marks the start of a stand-in for a value the door reads itself (see parse).
constexpr char standInMark = '\x01';

void appendUtf8 (std::string& out, juce::uint32 c)
{
    if (c < 0x80)
        out += (char) c;
    else if (c < 0x800)
    {
        out += (char) (0xc0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += (char) (0xe0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3f));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
}

// A value's text between its quotes as JUCE's parser reads it, for a value whose escapes are all
// known (knownEscapeLength): each named escape its character, each reference its character, the
// rest as it stands.
juce::String readEscapedValue (const char* text, size_t size)
{
    std::string out;
    out.reserve (size);
    for (size_t i = 0; i < size;)
    {
        if (text[i] != '&')
        {
            const auto* next = static_cast<const char*> (std::memchr (text + i, '&', size - i));
            const auto end = next != nullptr ? (size_t) (next - text) : size;
            out.append (text + i, end - i);
            i = end;
            continue;
        }
        const auto length = knownEscapeLength (text, size, i);
        jassert (length > 0);
        if (text[i + 1] == '#')
        {
            const bool hex = text[i + 2] == 'x' || text[i + 2] == 'X';
            juce::uint32 value = 0;
            for (auto k = i + (hex ? 3u : 2u); k < i + length - 1; ++k)
                value = value * (hex ? 16u : 10u)
                        + (juce::uint32) juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[k]);
            appendUtf8 (out, value);
        }
        else
        {
            const auto c = (char) (text[i + 1] | 0x20);
            out += c == 'a' ? (text[i + 2] == 'm' || text[i + 2] == 'M' ? '&' : '\'') : c == 'q' ? '"' : c == 'l' ? '<' : '>';
        }
        i += length;
    }
    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

// Puts each value in place of its stand-in ("\x01" and its number). A stand-in that JUCE read
// as anything but a whole attribute value of its own (text, part of a value, an attribute whose
// name an earlier one of the element has too), or twice, means JUCE read the text otherwise
// than the scan did: false, and the text is refused.
bool putValuesInPlace (juce::XmlElement& element, const std::vector<juce::String>& values, std::vector<bool>& placed)
{
    const int count = element.getNumAttributes();
    for (int i = 0; i < count; ++i)
    {
        const auto& value = element.getAttributeValue (i);
        if (! value.containsChar ((juce::juce_wchar) standInMark))
            continue;
        const auto digits = value.substring (1);
        if (element.isTextElement() || ! value.startsWithChar ((juce::juce_wchar) standInMark) || digits.isEmpty()
            || ! digits.containsOnly ("0123456789") || digits.length() > 9)
            return false;
        const auto index = (size_t) digits.getIntValue();
        if (index >= values.size() || placed[index] || digits != juce::String ((int) index))
            return false;
        const auto& name = element.getAttributeName (i);
        for (int k = 0; k < i; ++k)
            if (element.getAttributeName (k) == name)
                return false;
        placed[index] = true;
        element.setAttribute (juce::Identifier (name), values[index]);
    }
    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (! putValuesInPlace (*child, values, placed))
            return false;
    return true;
}
} // namespace

namespace
{
// Why parse turns the text away, or nullptr when it may go to JUCE's parser. The text has its
// byte-order mark dropped already; the tally keeps what the scan found.
const char* refusal (const char* text, size_t size, const Limits& limits, Tally& tally)
{
    if (size > limits.maxBytes)
        return "it is larger than any file of ours.";
    if (! isValidUtf8 (text, size))
        return "it is not valid utf-8 text.";
    if (holdsOverlongExponent (text, size))
        return "it holds a number with an overlong exponent.";
    if (holdsBadCharacterReference (text, size))
        return "it holds a character reference that is no character.";
    if (longestDigitRun (text, size, limits.maxDigits) > limits.maxDigits)
        return "it holds a number longer than any of ours.";
    const auto depth = scanElements (text, size, limits.maxDepth, &tally);
    if (tally.over != nullptr)
        return tally.over;
    if (depth < 0)
        return "it is not xml we can read.";
    if (depth > limits.maxDepth)
        return "its elements nest too deep.";
    // The door's stand-in values are told apart from the text by a byte no file of ours holds;
    // where the text holds it, JUCE reads every value.
    if (std::memchr (text, standInMark, size) != nullptr)
        for (const auto& span : std::exchange (tally.readHere, {}))
            tally.escapeWork += span.work;
    if (tally.escapeWork > limits.maxEscapeWork)
        return "its values hold too many escapes.";
    return nullptr;
}
} // namespace

juce::String whyRefused (const void* data, size_t size, const Limits& limits)
{
    auto* text = static_cast<const char*> (data);
    if (text == nullptr)
        return size == 0 ? juce::String() : juce::String ("it is not valid utf-8 text.");
    dropByteOrderMark (text, size);
    Tally tally (limits);
    const auto* why = refusal (text, size, limits, tally);
    return why != nullptr ? juce::String (why) : juce::String();
}

std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size, const Limits& limits)
{
    if (data == nullptr)
        return nullptr;
    auto* text = static_cast<const char*> (data);
    dropByteOrderMark (text, size);

    if (size == 0)
        return nullptr;
    Tally tally (limits);
    if (refusal (text, size, limits, tally) != nullptr)
        return nullptr;
    if (tally.readHere.empty())
        return juce::parseXML (juce::String::fromUTF8 (text, (int) size));

    // JUCE's parser builds an attribute's value one escape at a time, copying all of it each
    // time: the dear values are read here in one pass each, JUCE is given a short stand-in for
    // each, and the values are put in place of their stand-ins in the tree it made.
    std::string shortened;
    shortened.reserve (size);
    std::vector<juce::String> values;
    values.reserve (tally.readHere.size());
    size_t from = 0;
    for (const auto& span : tally.readHere)
    {
        shortened.append (text + from, span.begin - from);
        shortened += standInMark;
        shortened += std::to_string (values.size());
        values.push_back (readEscapedValue (text + span.begin, span.end - span.begin));
        from = span.end;
    }
    shortened.append (text + from, size - from);

    auto xml = juce::parseXML (juce::String::fromUTF8 (shortened.data(), (int) shortened.size()));
    if (xml == nullptr)
        return nullptr;
    std::vector<bool> placed (values.size(), false);
    return putValuesInPlace (*xml, values, placed) ? std::move (xml) : nullptr;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const Limits& limits)
{
    const auto* raw = text.toRawUTF8();
    return parse (raw, std::strlen (raw), limits);
}

namespace
{
std::optional<juce::MemoryBlock> readWholeFile (const juce::File& file, const Limits& limits)
{
    // A pipe or a device passes existsAsFile() and would block the read or never end it; the
    // file is judged on what was opened, so nothing renamed over the path since is read.
    const auto cap = std::min ((juce::uint64) limits.maxBytes, (juce::uint64) platform::maxPlainFileBytes);
    const auto in = platform::openPlainFile (file, (juce::int64) cap);
    if (in == nullptr)
        return std::nullopt;

    // Read to the end of what was opened (never past its length when it was opened), and no
    // further than the cap: a file renamed over this one while it is read (a save of another
    // instance) does not change what this stream reads.
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    char buffer[16384];
    for (;;)
    {
        const int read = in->read (buffer, (int) sizeof (buffer));
        if (read <= 0)
            break;
        if (out.getDataSize() + (size_t) read > limits.maxBytes)
            return std::nullopt;
        out.write (buffer, (size_t) read);
    }
    out.flush();
    bytes.setSize (out.getDataSize());
    return bytes;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, const Limits& limits)
{
    const auto bytes = readWholeFile (file, limits);
    return bytes ? parse (bytes->getData(), bytes->getSize(), limits) : nullptr;
}

std::optional<juce::String> readTextFile (const juce::File& file, const Limits& limits)
{
    const auto bytes = readWholeFile (file, limits);
    return bytes ? checkedText (bytes->getData(), bytes->getSize(), limits) : std::nullopt;
}

std::unique_ptr<juce::XmlElement> stateFromBinary (const void* data, int size, const Limits& limits)
{
    constexpr int headerBytes = 8;
    constexpr juce::uint32 magic = 0x21324356;  // "VC2!" read as a little-endian word

    if (data == nullptr || size <= headerBytes)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return nullptr;

    const auto stated = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (stated <= 0)
        return nullptr;

    auto length = (size_t) juce::jmin (stated, size - headerBytes);
    const auto* text = bytes + headerBytes;

    // JUCE writes one NUL after the text; hosts may pad with more. Anything else after a NUL is
    // damage, not padding.
    if (const auto* nul = static_cast<const char*> (std::memchr (text, 0, length)))
    {
        const auto textLength = (size_t) (nul - text);
        for (auto k = textLength; k < length; ++k)
            if (text[k] != 0)
                return nullptr;
        length = textLength;
    }

    return parse (text, length, limits);
}

std::optional<juce::StringArray> tokens (const void* data, size_t size, juce::StringRef breakCharacters,
                                         juce::StringRef quoteCharacters, const Limits& limits)
{
    auto text = checkedText (data, size, limits);
    if (! text)
        return std::nullopt;

    juce::StringArray result;
    result.addTokens (*text, breakCharacters, quoteCharacters);
    return result;
}

std::optional<juce::StringArray> tokens (const juce::String& text, juce::StringRef breakCharacters,
                                         juce::StringRef quoteCharacters, const Limits& limits)
{
    const auto* raw = text.toRawUTF8();
    return tokens (raw, std::strlen (raw), breakCharacters, quoteCharacters, limits);
}
} // namespace qv::xml
