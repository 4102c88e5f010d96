#include "sampler/drops/HostDrops.h"

#include "sampler/drops/WellFormed.h"

#include "framework/xml/SafeJson.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"

#include <cstring>

namespace qv::sampler::dawdrop
{
namespace
{
/** Payloads larger than this are no drag of a clip or a sound. */
constexpr int maxPayloadChars = 4 * 1024 * 1024;
constexpr int maxNesting = 200;
// Each region of a clip is cut into a file of its own on the message thread: a host's clip is a
// handful of regions, and a payload naming thousands would write thousands of files.
constexpr size_t maxRegions = 16;

int hexValue (juce::juce_wchar c)
{
    if (c >= '0' && c <= '9')
        return (int) (c - '0');
    if (c >= 'a' && c <= 'f')
        return (int) (c - 'a') + 10;
    if (c >= 'A' && c <= 'F')
        return (int) (c - 'A') + 10;
    return -1;
}

/** %-escapes decoded as UTF-8 bytes; "+" stays a plus sign; a broken escape stays as written;
    empty when the bytes are no UTF-8 or hold a zero. */
juce::String decodePercents (const juce::String& text)
{
    juce::MemoryOutputStream bytes;
    const auto utf8 = text.toStdString();
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        const int high = i + 2 < utf8.size() ? hexValue ((unsigned char) utf8[i + 1]) : -1;
        const int low = i + 2 < utf8.size() ? hexValue ((unsigned char) utf8[i + 2]) : -1;
        if (utf8[i] == '%' && high >= 0 && low >= 0)
        {
            bytes.writeByte ((char) (high * 16 + low));
            i += 2;
        }
        else
            bytes.writeByte (utf8[i]);
    }
    // Escapes may spell bytes that are no UTF-8 at all; such an address names no file we can open.
    const auto* decoded = static_cast<const char*> (bytes.getData());
    const int length = (int) bytes.getDataSize();
    if (! juce::CharPointer_UTF8::isValidString (decoded, length) || std::memchr (decoded, 0, (size_t) length) != nullptr)
        return {};
    return juce::String::fromUTF8 (decoded, length);
}

juce::String attributeOf (const juce::XmlElement& e, const char* name)
{
    for (int i = 0; i < e.getNumAttributes(); ++i)
        if (e.getAttributeName (i).equalsIgnoreCase (name))
            return e.getAttributeValue (i);
    return {};
}

bool hasAttribute (const juce::XmlElement& e, const char* name)
{
    for (int i = 0; i < e.getNumAttributes(); ++i)
        if (e.getAttributeName (i).equalsIgnoreCase (name))
            return true;
    return false;
}

/** A decimal integer, or false. */
bool readFrame (const juce::String& text, juce::int64& value)
{
    const auto t = text.trim();
    const auto digits = t.startsWithChar ('-') ? t.substring (1) : t;
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || digits.length() > 18)
        return false;
    value = t.getLargeIntValue();
    return true;
}

std::unique_ptr<juce::XmlElement> parsePayload (const juce::String& text)
{
    if (text.length() > maxPayloadChars || nestsTooDeep (text, '<', '>'))
        return nullptr;
    // Through the family's XML door, whose caps on names, elements and attributes keep JUCE's
    // parser from spending seconds on a payload of hundreds of thousands of them; a clip
    // description holds a few dozen.
    xml::Limits limits;
    limits.maxBytes = (size_t) maxPayloadChars;
    limits.maxElements = 20000;
    limits.maxAttributes = 20000;
    limits.maxNames = 512;
    return xml::parse (text, limits);
}

/** Every "region" element below root, each before its children, in document order. */
std::vector<const juce::XmlElement*> regionsOf (const juce::XmlElement& root)
{
    std::vector<const juce::XmlElement*> found, stack { &root };
    while (! stack.empty())
    {
        const auto* e = stack.back();
        stack.pop_back();
        if (e->getTagName().equalsIgnoreCase ("region"))
            found.push_back (e);
        std::vector<const juce::XmlElement*> children;
        for (auto* child : e->getChildIterator())
            children.push_back (child);
        stack.insert (stack.end(), children.rbegin(), children.rend());
    }
    return found;
}
} // namespace

bool nestsTooDeep (const juce::String& text, juce::juce_wchar open, juce::juce_wchar close)
{
    // Deliberately rough: it keeps a running balance of openings and closings (for tags: "<name"
    // opens, "</" and "/>" close, "<?" and "<!" do neither) and refuses a payload whose balance
    // climbs past what a real clip description ever needs.
    int depth = 0;
    juce::juce_wchar previous = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto next = *p;
        if (open == '<')
        {
            if (c == '<' && next == '/')
                depth = std::max (0, depth - 1);
            else if (c == '<' && next != '?' && next != '!')
                ++depth;
            else if (c == '>' && previous == '/')
                depth = std::max (0, depth - 1);
        }
        else if (c == open)
            ++depth;
        else if (c == close)
            depth = std::max (0, depth - 1);
        if (depth > maxNesting)
            return true;
        previous = c;
    }
    return false;
}

juce::String& droppedFolderOverride()
{
    static juce::String folder;
    return folder;
}

juce::File droppedFolder()
{
    if (const auto& chosen = droppedFolderOverride(); chosen.isNotEmpty())
        return platform::isLocalFullPath (chosen) ? juce::File (chosen) : juce::File();
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    return documents.getFullPathName().isEmpty() ? juce::File() : documents.getChildFile ("Tembrix Dropped");
}

juce::File newDroppedFile()
{
    const auto folder = droppedFolder();
    if (folder.getFullPathName().isEmpty())
        return {};
    const auto base = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H-%M-%S");
    auto candidate = folder.getChildFile (base);
    for (int n = 2; candidate.exists(); ++n)
        candidate = folder.getChildFile (base + " " + juce::String (n));
    folder.createDirectory();
    return candidate;
}

juce::String filesFromUrls (const juce::String& raw)
{
    const auto text = drops::wellFormed (raw);
    if (text.length() > maxPayloadChars)
        return {};
    auto line = text.trim().upToFirstOccurrenceOf ("\n", false, false).upToFirstOccurrenceOf ("\r", false, false).trim();
    if (line.length() >= 2 && (line[0] == '"' || line[0] == '\'') && line.getLastCharacter() == line[0])
        line = line.substring (1, line.length() - 1);

    if (line.startsWithIgnoreCase ("file://"))
    {
        const auto rest = line.substring (7);
        const int slash = rest.indexOfChar ('/');
        if (slash < 0)
            return {};
        line = decodePercents (rest.substring (slash));
        if (line.length() > 2 && line[0] == '/' && line[2] == ':')
            line = line.substring (1);
    }
    if (line.startsWith ("~/"))
        line = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName() + line.substring (1);

    // Hosts write either separator whatever the system; both are read as this system's.
    const auto separator = juce::File::getSeparatorChar();
    line = line.replaceCharacter (separator == '/' ? '\\' : '/', separator);
    // A folder is walked; anything else that is no plain file (a pipe, a device) would block or
    // never end the reader.
    if (! platform::isLocalFullPath (line))
        return {};
    if (const juce::File f (line); ! f.isDirectory() && ! platform::isPlainFile (f))
        return {};
    return line;
}

std::vector<HostRegion> parseVstXml (const juce::String& raw)
{
    const auto text = drops::wellFormed (raw);
    std::vector<HostRegion> regions;
    if (! text.containsIgnoreCase ("<vst-xml"))
        return regions;
    const auto root = parsePayload (text);
    if (root == nullptr)
        return regions;
    for (const auto* region : regionsOf (*root))
    {
        if (regions.size() >= maxRegions)
            break;
        const auto path = filesFromUrls (attributeOf (*region, "filename"));
        if (path.isEmpty() || juce::File (path).isDirectory())
            continue;
        HostRegion r { path, 0, -1 };
        if (juce::int64 v = 0; readFrame (attributeOf (*region, "start"), v))
            r.start = std::max ((juce::int64) 0, v);
        if (juce::int64 v = 0; hasAttribute (*region, "end") && readFrame (attributeOf (*region, "end"), v))
            r.end = v < 0 ? -1 : v;
        regions.push_back (r);
    }
    return regions;
}

bool isAcceptableSoundName (const juce::String& name)
{
    return name.isNotEmpty() && ! name.containsAnyOf ("/\\:") && ! name.startsWithChar ('.') && name.length() < 256;
}

juce::StringArray parseTextDrop (const juce::String& raw)
{
    const auto text = drops::wellFormed (raw);
    juce::StringArray names;
    if (text.length() > maxPayloadChars)
        return names;
    const auto t = text.trim();
    if (t.startsWithChar ('{') && t.contains ("\"assetId\"") && t.contains ("\"fileName\""))
    {
        if (nestsTooDeep (t, '{', '}') || nestsTooDeep (t, '[', ']'))
            return names;
        const auto parsed = xml::parseJson (t);
        if (auto* object = parsed.getDynamicObject())
        {
            const auto asset = object->getProperty ("assetId");
            const auto name = object->getProperty ("fileName").toString().trim();
            if (! asset.isVoid() && ! asset.isObject() && asset.toString().isNotEmpty() && isAcceptableSoundName (name))
                names.add (name);
        }
        return names;
    }
    if (! t.containsIgnoreCase ("<vst-xml") || ! t.containsIgnoreCase ("splice-asset:"))
        return names;
    const auto root = parsePayload (t);
    if (root == nullptr)
        return names;
    for (const auto* region : regionsOf (*root))
        if (attributeOf (*region, "filename").trim().startsWithIgnoreCase ("splice-asset:"))
            if (const auto name = attributeOf (*region, "destfilename").trim(); isAcceptableSoundName (name))
                names.add (name);
    return names;
}
} // namespace qv::sampler::dawdrop
