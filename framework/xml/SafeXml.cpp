#include "framework/xml/SafeXml.h"

#include "platform/PlainFiles.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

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
    int elements = 0, attributes = 0;
    std::unordered_set<std::string_view> names;
    const char* over = nullptr;  // the refusal, once a count passed its cap

    bool countName (const char* name, size_t length)
    {
        if (length > 0 && names.emplace (name, length).second && (int) names.size() > limits.maxNames)
            over = "it holds more names than any file of ours.";
        return over == nullptr;
    }
};

bool isNameEnd (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>' || c == '=' || c == '"' || c == '\'';
}

// elementDepth's reading, which also adds up, into the tally when given, what JUCE's parser
// spends on the escapes in attribute values: it appends each escape and each run between two to
// the value, in time that grows with the value's length, so a value of n escapes costs about n
// times its length (a 16 MB state of nothing else held the reading thread for minutes).
int scanElements (const char* text, size_t size, int stopAbove, Tally* tally)
{
    int depth = 0, deepest = 0;
    bool begun = false;
    size_t i = 0;

    while (i < size)
    {
        if (text[i] != '<')
        {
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
                        ++escapes;
                    else if (c == quote)
                    {
                        quote = 0;
                        if (tally != nullptr)
                            tally->escapeWork += escapes * (juce::uint64) (i - valueStart);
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
// Why parse turns the text away, or nullptr when it may go to JUCE's parser. The text has its
// byte-order mark dropped already.
const char* refusal (const char* text, size_t size, const Limits& limits)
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
    Tally tally (limits);
    const auto depth = scanElements (text, size, limits.maxDepth, &tally);
    if (tally.over != nullptr)
        return tally.over;
    if (depth < 0)
        return "it is not xml we can read.";
    if (depth > limits.maxDepth)
        return "its elements nest too deep.";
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
    const auto* why = refusal (text, size, limits);
    return why != nullptr ? juce::String (why) : juce::String();
}

std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size, const Limits& limits)
{
    if (data == nullptr)
        return nullptr;
    auto* text = static_cast<const char*> (data);
    dropByteOrderMark (text, size);

    if (size == 0 || refusal (text, size, limits) != nullptr)
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text, (int) size));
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
    // A pipe or a device passes existsAsFile() and would block the read or never end it.
    if (! platform::isPlainFile (file))
        return std::nullopt;

    const auto length = file.getSize();
    if (length < 0 || (juce::uint64) length > (juce::uint64) limits.maxBytes)
        return std::nullopt;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;

    // Read to the end of what was opened, one byte past the cap at most: a file that grew since
    // its size was asked is still refused rather than read whole. Not readIntoMemoryBlock: it
    // stops at the length the path has now, so a file renamed over this one while it is read (a
    // save of another instance) would come back cut to the new file's length.
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    char buffer[16384];
    for (;;)
    {
        const int read = in.read (buffer, (int) sizeof (buffer));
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
