#include "framework/shell/StateTree.h"

#include "framework/xml/SafeXml.h"

#include <cmath>
#include <unordered_map>

namespace qv::shell
{
namespace
{
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");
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
        // Our products once wrote file names as the system gave them, and a name may hold an
        // encoded UTF-16 surrogate (ED A0..BF xx), which the reader refuses with the whole state.
        // Such a name is unreadable anyway: each one becomes U+FFFD, the same three bytes long,
        // so the rest of the state comes back (the sound it named is then missing).
        juce::MemoryBlock mended (data, (size_t) sizeInBytes);
        auto* b = static_cast<unsigned char*> (mended.getData());
        bool changed = false;
        // From the text on, past the wrapper's magic and length.
        for (size_t i = 8; i + 2 < mended.getSize(); ++i)
            if (b[i] == 0xed && (b[i + 1] & 0xe0) == 0xa0 && (b[i + 2] & 0xc0) == 0x80)
            {
                b[i] = 0xef;
                b[i + 1] = 0xbf;
                b[i + 2] = 0xbd;
                changed = true;
                i += 2;
            }
        if (changed)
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
