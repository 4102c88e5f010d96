/*
 * Compares the parameters with a baseline list and keeps one edited state, so that a changed sound
 * can be brought back after another is chosen. rememberIfEdited stores the state with its name and
 * baseline, swap exchanges it with the current sound, and toTree and readFrom carry both through a
 * saved state. Baselines are positional: entry i belongs to the i-th compared parameter in the
 * processor's order. For that reason remapEditGuard has to run on an older state before readFrom,
 * which takes the guard out of the tree.
 */
#include "framework/editguard/EditGuard.h"
#include "framework/editguard/ValueLists.h"
#include "framework/xml/SafeXml.h"

#include <cmath>

namespace qv
{
namespace
{
const juce::Identifier guardTag ("EditGuard");
const juce::Identifier keptTag ("Kept");
const juce::Identifier baseAttr ("base");
const juce::Identifier nameAttr ("name");
const juce::Identifier userAttr ("user");
const juce::Identifier layoutAttr ("paramLayout");

void removeGuardChildren (juce::ValueTree& tree)
{
    // Runs backwards because removing a child shifts the indexes of those after it.
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (tree.getChild (i).hasType (guardTag))
            tree.removeChild (i, nullptr);
}
} // namespace

EditGuard::EditGuard (juce::StringArray excludedIdsToUse) : excludedIds (std::move (excludedIdsToUse)) {}

EditGuard::~EditGuard() = default;

// Parameters without an ID can't be checked against the excluded list and are left out. Every list
// built or walked here must use this same filter, or its positions no longer match.
bool EditGuard::isCompared (const juce::AudioProcessorParameter* p) const
{
    auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (p);
    return withId != nullptr && ! excludedIds.contains (withId->getParameterID());
}

std::vector<float> EditGuard::currentValues (juce::AudioProcessor& processor) const
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        if (isCompared (p))
            values.push_back (p->getValue());
    return values;
}

std::vector<float> EditGuard::defaultValues (juce::AudioProcessor& processor) const
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        if (isCompared (p))
            values.push_back (p->getDefaultValue());
    return values;
}

void EditGuard::setBaseline (juce::AudioProcessor& processor)
{
    baseline = currentValues (processor);
}

void EditGuard::setBaselineFromText (const juce::String& text)
{
    baseline = editguard::valuesFromText (text);
}

bool EditGuard::isEdited (juce::AudioProcessor& processor) const
{
    // Walks the parameters in place: panels ask on every tick, and a tick allocates nothing.
    const auto& params = processor.getParameters();
    // An empty baseline stands for the defaults and needs no length check. Any other must have one
    // entry per compared parameter; if not, its entries can't be matched to parameters and the
    // sound counts as unedited.
    if (! baseline.empty())
    {
        size_t compared = 0;
        for (auto* p : params)
            compared += isCompared (p) ? 1 : 0;
        if (compared != baseline.size())
            return false;
    }
    size_t i = 0;
    for (auto* p : params)
        if (isCompared (p))
        {
            const float reference = baseline.empty() ? p->getDefaultValue() : baseline[i];
            if (std::abs (p->getValue() - reference) > tolerance)
                return true;
            // Advances only for compared parameters, since excluded ones have no entry in the
            // baseline.
            ++i;
        }
    return false;
}

bool EditGuard::differs (const std::vector<float>& current, const std::vector<float>& reference)
{
    if (current.size() != reference.size())
        return false;

    for (size_t i = 0; i < current.size(); ++i)
        if (std::abs (current[i] - reference[i]) > tolerance)
            return true;
    return false;
}

void EditGuard::store (const juce::ValueTree& state, const juce::String& name, bool user,
                       std::vector<float> baselineOfState)
{
    // The copy keeps later changes to the caller's tree out of the kept state. Its own guard is
    // removed, or each save would nest an older guard inside the new one.
    keptState = state.isValid() ? state.createCopy() : juce::ValueTree();
    if (keptState.isValid())
        removeGuardChildren (keptState);
    keptName = name;
    keptUser = user;
    keptBaseline = std::move (baselineOfState);
}

void EditGuard::rememberIfEdited (juce::AudioProcessor& processor, const juce::ValueTree& state,
                                  const juce::String& name, bool user)
{
    if (! isEdited (processor))
        return;
    store (state, name, user, baseline);
    ++keptCount;
}

void EditGuard::rememberIfEdited (juce::AudioProcessor& processor, const std::vector<float>& valuesThen,
                                  const juce::ValueTree& state, const juce::String& name, bool user)
{
    // Judges values captured earlier instead of the present ones, so it still works once the
    // parameters have moved on. The list must be in the order of currentValues; the processor is
    // asked only for defaults.
    if (! differs (valuesThen, baseline.empty() ? defaultValues (processor) : baseline))
        return;
    store (state, name, user, baseline);
    ++keptCount;
}

void EditGuard::forgetKept()
{
    keptState = {};
    keptName = {};
    keptUser = false;
    keptBaseline.clear();
}

bool EditGuard::swap (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters,
                      juce::ValueTree currentState, juce::String& name, bool& user)
{
    return swap (processor, std::move (currentState), name, user,
                 [&parameters] (const juce::ValueTree& tree) { parameters.replaceState (tree.createCopy()); });
}

bool EditGuard::swap (juce::AudioProcessor& processor, juce::ValueTree currentState, juce::String& name, bool& user,
                      const ApplyState& apply)
{
    if (! hasKept())
        return false;

    // The kept sound is taken out first because store below writes to the same fields.
    auto takenState = keptState;
    auto takenBaseline = keptBaseline;
    auto takenName = keptName;
    const bool takenUser = keptUser;
    forgetKept();

    // This must come before apply, which changes the parameters being compared. If the current
    // sound is unedited, nothing is kept in its place and a second swap returns false.
    if (isEdited (processor))
        store (currentState, name, user, baseline);

    if (apply)
        apply (takenState);

    // name and user are read by store above as those of the outgoing sound, so they may be
    // overwritten only now. The baseline moves with the state it belongs to.
    name = takenName;
    user = takenUser;
    baseline = std::move (takenBaseline);
    return true;
}

juce::ValueTree EditGuard::toTree() const
{
    juce::ValueTree guard (guardTag);
    guard.setProperty (baseAttr, editguard::valuesToText (baseline), nullptr);
    if (hasKept())
    {
        juce::ValueTree kept (keptTag);
        kept.setProperty (nameAttr, keptName, nullptr);
        kept.setProperty (userAttr, keptUser, nullptr);
        kept.setProperty (baseAttr, editguard::valuesToText (keptBaseline), nullptr);
        // A ValueTree can have only one parent, so the guard gets a copy and keptState stays free
        // for the next save.
        kept.appendChild (keptState.createCopy(), nullptr);
        guard.appendChild (kept, nullptr);
    }
    return guard;
}

bool EditGuard::readFrom (juce::ValueTree& state)
{
    // Whatever was kept before belongs to the replaced state, so it goes even when the new one has
    // no guard.
    forgetKept();
    auto guard = state.getChildWithName (guardTag);
    if (! guard.isValid())
    {
        baseline.clear();
        return false;
    }

    // The guard is taken out so that the caller is left with the plain state. The local handle
    // still refers to the removed tree, which can be read below.
    removeGuardChildren (state);
    // A baseline no layout of ours could have written is damage: read as no guard at all, so the
    // product takes the restored sound as its baseline, as for a state saved without one.
    const auto base = guard.getProperty (baseAttr).toString();
    if (editguard::isOverlongList (base))
    {
        baseline.clear();
        return false;
    }
    baseline = editguard::valuesFromText (base);

    const auto kept = guard.getChildWithName (keptTag);
    // Exactly one child is expected, the kept state itself; with any other number nothing is kept,
    // but the baseline still counts.
    if (kept.isValid() && kept.getNumChildren() == 1)
        store (kept.getChild (0), kept.getProperty (nameAttr).toString(), (bool) kept.getProperty (userAttr),
               editguard::valuesFromText (kept.getProperty (baseAttr).toString()));
    return true;
}
} // namespace qv

namespace qv::editguard
{
// Rewrites the base lists of an older state from the order of legacyIds to the processor's present
// order, matching by id. With legacy ids "delay depth" and present ids "depth delay", the list
// "0.1 0.2" becomes "0.2 0.1".
void remapEditGuard (juce::ValueTree& state, const juce::StringArray& legacyIds, juce::AudioProcessor& processor,
                     const juce::StringArray& untouchedIds)
{
    // The presence of the attribute is enough; its value isn't looked at.
    if (state.hasProperty (layoutAttr))
        return;

    // Untouched ids had no entry in the saved lists, so they are dropped on both sides before
    // positions are compared.
    juce::StringArray legacy;
    for (const auto& id : legacyIds)
        if (! untouchedIds.contains (id))
            legacy.add (id);

    juce::StringArray current;
    std::vector<float> defaults;
    for (auto* p : processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p);
        if (withId == nullptr || untouchedIds.contains (withId->getParameterID()))
            continue;
        current.add (withId->getParameterID());
        defaults.push_back (p->getDefaultValue());
    }

    if (legacy == current)
        return;

    auto remap = [&] (juce::ValueTree tree)
    {
        if (! tree.isValid() || ! tree.hasProperty (baseAttr))
            return;
        const auto old = tree.getProperty (baseAttr).toString();
        // A list too long to be ours is left as it is, for the reading to refuse.
        if (isOverlongList (old))
            return;
        const auto tokens = qv::xml::tokens (old, " ").value_or (juce::StringArray());
        if (tokens.isEmpty())
            return;

        juce::StringArray entries;
        for (int i = 0; i < current.size(); ++i)
        {
            const int at = legacy.indexOf (current[i]);
            // A found value is moved as text and so isn't rounded again. A parameter the old
            // layout lacked, or whose entry is beyond the end of a short list, gets its default.
            entries.add (at >= 0 && at < tokens.size() ? tokens[at] : juce::String (defaults[(size_t) i], 6));
        }
        tree.setProperty (baseAttr, entries.joinIntoString (" "), nullptr);
    };

    auto guard = state.getChildWithName (guardTag);
    // ValueTree handles share their data, so this edits the caller's state in place. With no guard
    // or no kept sound the handle is invalid and remap returns at once.
    remap (guard);
    remap (guard.getChildWithName (keptTag));
}
} // namespace qv::editguard
