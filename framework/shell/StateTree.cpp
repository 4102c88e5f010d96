#include "framework/shell/StateTree.h"

#include "framework/xml/SafeXml.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace qv::shell
{
namespace
{
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

/** Rewrites every "&#NNNNN;" and "&#xHHHH;" naming a surrogate (U+D800..DFFF) in place as U+FFFD
    in the same form and length; whether any was found. */
bool mendSurrogateReferences (char* text, size_t size)
{
    bool mended = false;
    for (size_t i = 0; i + 8 <= size; ++i)
    {
        if (text[i] != '&' || text[i + 1] != '#')
            continue;
        const bool hex = text[i + 2] == 'x' || text[i + 2] == 'X';
        const size_t digits = hex ? 4 : 5, from = i + (hex ? 3 : 2);
        if (from + digits >= size || text[from + digits] != ';')
            continue;
        int value = 0;
        bool number = true;
        for (size_t d = 0; d < digits && number; ++d)
        {
            const int v = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[from + d]);
            number = v >= 0 && (hex || v < 10);
            value = value * (hex ? 16 : 10) + v;
        }
        if (! number || value < 0xd800 || value > 0xdfff)
            continue;
        std::memcpy (text + from, hex ? "FFFD" : "65533", digits);
        mended = true;
    }
    return mended;
}
} // namespace

juce::StringArray freshOrder (const juce::AudioProcessorValueTreeState& parameters)
{
    // A fresh tree lists its entries as the value-tree state created them; a tree replaced since
    // keeps whatever order it came in, so the order is taken once, from the processor's
    // construction, and handed in by the caller from then on.
    juce::StringArray ids;
    for (const auto& child : parameters.state)
        if (child.hasType (paramType))
            ids.add (child.getProperty (idProperty).toString());
    return ids;
}

float settledPlain (const juce::RangedAudioParameter& parameter, float plain)
{
    // What the value-tree state's adapter ends up holding is from (to (x)) applied twice; a few
    // rounds reach a value that maps onto itself (skewed ranges can move a float by one step).
    float x = plain;
    for (int round = 0; round < 6; ++round)
    {
        const float y = parameter.convertFrom0to1 (parameter.convertTo0to1 (x));
        if (y == x)
            break;
        x = y;
    }
    return x;
}

bool readNumber (const juce::var& value, double& out)
{
    if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
    {
        out = (double) value;
        return true;
    }
    if (! value.isString())
        return false;

    // JUCE's own reader: the C library's would follow the host's locale and its decimal comma.
    const auto text = value.toString().trim();
    if (! text.containsAnyOf ("0123456789"))
        return false;
    auto p = text.getCharPointer();
    out = juce::CharacterFunctions::readDoubleValue (p);
    return p.isEmpty();
}

juce::ValueTree rebuildParameters (const juce::ValueTree& restored, juce::AudioProcessorValueTreeState& parameters,
                                   const juce::StringArray& order, bool settle, const juce::Identifier& type)
{
    // The first entry that carries each id, whatever it is called, as JUCE's own look-up finds
    // it; gathered once, since a look-up per parameter walks every entry and a product with a few
    // hundred parameters made each restore and save quadratic.
    std::unordered_map<juce::String, juce::ValueTree> firstWithId;
    firstWithId.reserve ((size_t) restored.getNumChildren());
    for (const auto& child : restored)
        if (const auto* id = child.getPropertyPointer (idProperty))
            firstWithId.emplace (id->toString(), child);

    juce::ValueTree out (type.isValid() ? type : parameters.state.getType());
    for (const auto& id : order)
    {
        auto* p = parameters.getParameter (id);
        if (p == nullptr)
            continue;

        const auto& range = p->getNormalisableRange();
        double plain = range.convertFrom0to1 (p->getDefaultValue());
        const auto found = firstWithId.find (id);
        const auto entry = found == firstWithId.end() ? juce::ValueTree() : found->second;
        double read = 0.0;
        if (entry.isValid() && entry.hasType (paramType) && readNumber (entry.getProperty (valueProperty), read)
            && std::isfinite (read))
            plain = juce::jlimit ((double) range.start, (double) range.end, read);

        juce::ValueTree child (paramType);
        child.setProperty (idProperty, id, nullptr);
        child.setProperty (valueProperty, (double) (settle ? settledPlain (*p, (float) plain) : (float) plain), nullptr);
        out.appendChild (child, nullptr);
    }
    return out;
}

void writeState (const juce::ValueTree& state, juce::MemoryBlock& dest)
{
    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, dest);
}

juce::ValueTree readState (const void* data, int sizeInBytes, const juce::Identifier& rootType, bool anyCase)
{
    if (data == nullptr || sizeInBytes <= 0)
        return {};
    auto xml = qv::xml::stateFromBinary (data, sizeInBytes);
    if (xml == nullptr)
    {
        // Our products once kept file names as the system gave them, and a name may hold an
        // encoded UTF-16 surrogate, which JUCE's writer put in the state as a character reference
        // ("&#55296;") that the reader refuses with the whole state. Such a name is unreadable
        // anyway: each such reference becomes U+FFFD, written in as many bytes, so the wrapper's
        // length holds and the rest of the state comes back (the sound it named is then missing).
        juce::MemoryBlock mended (data, (size_t) sizeInBytes);
        if (mendSurrogateReferences (static_cast<char*> (mended.getData()), mended.getSize()))
            xml = qv::xml::stateFromBinary (mended.getData(), (int) mended.getSize());
    }
    if (xml == nullptr)
        return {};
    const auto tag = xml->getTagName();
    if (! (tag == rootType.toString() || (anyCase && tag.equalsIgnoreCase (rootType.toString()))))
        return {};
    return juce::ValueTree::fromXml (*xml);
}
juce::ValueTree withFiniteValues (const juce::ValueTree& tree, const juce::Identifier& type)
{
    auto out = tree;
    if (tree.getType() != type)
    {
        out = juce::ValueTree (type);
        out.copyPropertiesAndChildrenFrom (tree, nullptr);
    }
    for (int i = out.getNumChildren(); --i >= 0;)
    {
        const auto child = out.getChild (i);
        if (child.hasProperty (idProperty) && ! std::isfinite ((double) child.getProperty (valueProperty, 0.0)))
            out.removeChild (i, nullptr);
    }
    return out;
}

} // namespace qv::shell
