#pragma once

// The one door through which text from outside (a host's state, a preset, a settings or bindings
// file) reaches JUCE's XML parser or tokeniser.
//
// JUCE 7's text classes trust their input to be well-formed UTF-8: juce::String::fromUTF8,
// XmlDocument and StringArray::addTokens step over a multi-byte lead without looking at the
// bytes that follow, so a damaged file reads past its buffer, and XmlDocument can spin for ever
// in its white-space skipping. Everything here checks the raw bytes first (strict UTF-8, a size
// cap, an element-nesting cap, a cap on the work of the escapes in attribute values, one on what
// references to a document type's entities make the parser copy, in text and values alike, caps on the
// elements, attributes, distinct names and digits a text may hold) and answers "nothing" for
// anything it refuses; only checked bytes ever become a juce::String. XmlDocument builds an
// attribute's value in time that grows with its escapes times its length, so parse reads long
// values of known escapes itself, in one pass, and lets JUCE read the rest.
//
// Threading: pure functions, any thread but the audio thread (they allocate).

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace qv::xml
{
struct Limits
{
    size_t maxBytes = 16u * 1024u * 1024u;  // larger than any save of ours by far
    int maxDepth = 64;                      // deepest element nesting accepted
    // The sum over the attribute values JUCE's parser reads of their escapes times their
    // length, which it spends time in proportion to (16 s to 30 s at 2^38, and on a slower or
    // busier machine some 2 s at 2^32): a few tenths of a second at this cap. Only values
    // with escapes the door does not know (names from a document type, a stray '&') or too few
    // to matter count: the door reads the rest itself in one pass (an older state's kit
    // baseline, kept as escaped text in an attribute, among them).
    juce::uint64 maxEscapeWork = (juce::uint64) 1 << 30;
    // What the references to a document type's own entities, in text and in values alike, may
    // make JUCE's parser copy in all. It copies the entity's value at every reference, and finds
    // that value by walking the whole document type, so each reference is counted at the
    // document type's length: one 50 KB entity met 20,000 times in an element's text held it for
    // minutes and took gigabytes. No file of ours declares an entity; at this cap the parser
    // stays inside its budget.
    juce::uint64 maxEntityBytes = (juce::uint64) 16 << 20;
    // What a tree of ours holds at most, with room to spare: the largest save (a full sampler
    // kit with its copy kept by the edit guard) has a small part of these elements and
    // attributes and a few hundred distinct names; no element of ours has more than a hundred
    // or so attributes, and no number of ours is longer than a few dozen digits. At these caps
    // the parser and the value tree behind it stay well inside two seconds and 256 MB.
    int maxElements = 200000;
    int maxAttributes = 200000;
    int maxAttributesPerElement = 512;
    int maxNames = 8192;          // distinct tag and attribute names
    size_t maxDigits = 1024;      // the longest run of digits anywhere in the text
};

/** Strict UTF-8: no overlong forms, no surrogates (U+D800..DFFF), nothing above U+10FFFF, no
    truncated sequence, no lone continuation byte, and no NUL anywhere. */
bool isValidUtf8 (const void* data, size_t size) noexcept;

/** The same check for text that is already a juce::String (whose bytes may have come from
    outside unchecked): looks only at the bytes up to its terminating NUL. */
bool isValidUtf8 (const juce::String& text) noexcept;

/** The deepest element nesting of the XML text (comments, CDATA, processing instructions and
    quoted attribute values skipped). Stops counting once it passes `stopAbove`. -1 for text with
    "<?" anywhere after the first element has begun (JUCE's parser never gets past an instruction
    followed by text, and nothing of ours writes one there), a "<!" there other than a comment
    or CDATA, or a '<' inside a tag (never well-formed; JUCE would read on from it). */
int elementDepth (const char* text, size_t size, int stopAbove) noexcept;

/** Whether the text holds a number whose exponent has ten or more significant digits ("1e9999999999").
    JUCE's number reader (String::getDoubleValue, and so every XmlElement::getDoubleAttribute)
    gathers an exponent in a signed int, which overflows there (undefined behaviour); no save of
    ours writes such an exponent, so the readers below refuse the text. */
bool holdsOverlongExponent (const char* text, size_t size) noexcept;

/** Whether the text holds a numeric character reference ("&#...;") that is not one JUCE's parser
    reads safely: anything but decimal digits (or, after "x", up to eight hex digits) before its
    ';', no ';', or a number that names no character (0, a surrogate, above U+10FFFF). JUCE's
    parser adds up whatever bytes it meets there into a character it never checks, which gives a
    string that is not UTF-8 (and, without the ';', reads past the text's end); no save of ours
    writes one, so XML with one is refused. */
bool holdsBadCharacterReference (const char* text, size_t size) noexcept;

/** The bytes as a juce::String when they are valid UTF-8 within the size cap and hold no
    overlong exponent; nothing otherwise. */
std::optional<juce::String> checkedText (const void* data, size_t size, const Limits& limits = {});

/** Parses XML text once it passes the checks above (UTF-8, size, exponent, character references,
    digits, nesting, escape work, entity references, elements, attributes and names); nullptr when refused, when
    JUCE finds no document element, or when JUCE read a long value the door read itself as
    anything but that attribute's value (a tag no well-formed text has). */
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size, const Limits& limits = {});
std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const Limits& limits = {});

/** Why parse refuses the text, as one short lower-case sentence ("its elements nest too deep."),
    or an empty string when the text passes every check (JUCE may still find no element in it). */
juce::String whyRefused (const void* data, size_t size, const Limits& limits = {});

/** Reads the whole file into memory and parses it as above. A file larger than the cap is
    refused from its size alone, without being read. */
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, const Limits& limits = {});

/** The whole file as checked text (for readers that are not XML); nothing when it is missing,
    over the cap, or not valid UTF-8. A leading UTF-8 byte-order mark is dropped. */
std::optional<juce::String> readTextFile (const juce::File& file, const Limits& limits = {});

/** JUCE's binary state wrapper: the magic "VC2!", a little-endian 32-bit text length, the text,
    usually one NUL. The text is cut at the smaller of its stated length and the bytes present;
    a zero or negative length, a missing magic, or bytes other than NUL after a NUL refuse it. */
std::unique_ptr<juce::XmlElement> stateFromBinary (const void* data, int size, const Limits& limits = {});

/** StringArray::addTokens over checked text: nothing when the text is refused. */
std::optional<juce::StringArray> tokens (const void* data, size_t size, juce::StringRef breakCharacters,
                                         juce::StringRef quoteCharacters = "", const Limits& limits = {});
std::optional<juce::StringArray> tokens (const juce::String& text, juce::StringRef breakCharacters,
                                         juce::StringRef quoteCharacters = "", const Limits& limits = {});
} // namespace qv::xml
