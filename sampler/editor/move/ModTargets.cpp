/*
 * Translates between controls on the panel and the target ids that routes and links use. A plain
 * knob's target is its parameter id; a per-sound control's is its key, "@" and the id of the
 * picked zone. The functions search the component tree and the zone list anew on each call and
 * keep nothing, so their answers follow the panel as it stands. Returned pointers belong to the
 * panel or the zone list and are for use at once.
 */
#include "sampler/editor/move/ModTargets.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/ModulationService.h"
#include "sampler/processor/TembrixServices.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler::kitui
{
namespace
{
// The pick is a position in the list, so it is range-checked here; no pick or a stale one gives
// null, which callers must handle.
const Zone* pickedZone (TembrixServices p)
{
    const auto& zones = p.editing().zones();
    const int picked = p.editing().picked();
    return picked >= 0 && picked < (int) zones.size() ? &zones[(size_t) picked] : nullptr;
}

// Looks up by the zone's id, the number that target ids carry, which is not its position in the
// list.
const Zone* zoneWithId (TembrixServices p, int id)
{
    for (const auto& z : p.editing().zones())
        if (z.id == id)
            return &z;
    return nullptr;
}

// Depth first, the root included, and the first match wins. The key must not be empty: a component
// without the property reads as an empty string and would match.
juce::Component* findZoneControl (juce::Component& root, const juce::String& key)
{
    if (root.getProperties()["zoneKey"].toString() == key)
        return &root;
    for (auto* c : root.getChildren())
        if (auto* found = findZoneControl (*c, key))
            return found;
    return nullptr;
}

// Knobs without a parameter are left out, but the search still goes down into them.
void collectKnobs (juce::Component& c, std::vector<uikit::Knob*>& out)
{
    for (auto* child : c.getChildren())
    {
        if (auto* k = dynamic_cast<uikit::Knob*> (child); k != nullptr && k->param != nullptr)
            out.push_back (k);
        collectKnobs (*child, out);
    }
}

void collectZoneDials (juce::Component& c, std::vector<ZoneDial>& out)
{
    for (auto* child : c.getChildren())
    {
        if (child->getProperties().contains ("zoneKey"))
        {
            // The dial must be a direct child; the first slider found stands for the control, and
            // a control without one is left out.
            for (auto* part : child->getChildren())
                if (auto* dial = dynamic_cast<juce::Slider*> (part))
                {
                    out.push_back ({ child, dial });
                    break;
                }
            continue; // a per-sound control holds no further controls
        }
        collectZoneDials (*child, out);
    }
}
} // namespace

juce::String paramIdUnder (TembrixFrame& panel, juce::Component* c)
{
    // Walks up from the component that was hit, so a click on a knob's inner part still finds the
    // knob. The nearest match wins, and reaching the frame, or starting from null, gives an empty
    // id.
    for (; c != nullptr && c != &panel.frameComponent(); c = c->getParentComponent())
    {
        if (auto* k = dynamic_cast<uikit::Knob*> (c))
            return k->paramId;
        const auto key = c->getProperties()["zoneKey"].toString();
        if (key.isNotEmpty())
        {
            const auto* z = pickedZone (panel.services());
            // Writing the zone's id into the target ties it to that sound: key "k" on a zone with
            // id 12 gives "k@12", whatever is picked later.
            return z != nullptr ? key + "@" + juce::String (z->id) : juce::String();
        }
    }
    return {};
}

std::vector<uikit::Knob*> panelKnobs (TembrixFrame& panel)
{
    std::vector<uikit::Knob*> out;
    collectKnobs (panel.frameComponent(), out);
    return out;
}

std::vector<ZoneDial> panelZoneDials (TembrixFrame& panel)
{
    std::vector<ZoneDial> out;
    collectZoneDials (panel.frameComponent(), out);
    return out;
}

juce::String captionForParam (TembrixFrame& panel, const juce::String& id)
{
    if (! id.containsChar ('@'))
    {
        for (auto* k : panelKnobs (panel))
            if (k->paramId == id)
                return k->label.toLowerCase();
        // No knob carries the id, so the raw id serves as the caption.
        return id;
    }
    const auto key = id.upToFirstOccurrenceOf ("@", false, false);
    const int n = id.fromFirstOccurrenceOf ("@", false, false).getIntValue();
    auto caption = key;
    if (auto* c = findZoneControl (panel.frameComponent(), key))
    {
        // Per-sound knobs carry their caption as the hint's name rather than as the component's.
        const auto name = c->getName().isNotEmpty() ? c->getName() : c->getProperties()["hintName"].toString();
        caption = name.isNotEmpty() ? name.toLowerCase() : key;
    }
    const auto* z = zoneWithId (panel.services(), n);
    const auto sound = z != nullptr ? z->getDisplayName().toLowerCase() : juce::String();
    // For "k@12", a control named "Tone" and a sound "Kick" give "tone (kick)"; if no zone has id
    // 12, just "tone".
    return sound.isNotEmpty() ? caption + " (" + sound + ")" : caption;
}

int parameterIndex (TembrixFrame& panel, const juce::String& id)
{
    if (auto* p = panel.services().parameters().getParameter (id))
        return p->getParameterIndex();
    return -1;
}

std::optional<OwnSetting> overrideSetting (const juce::String& key)
{
    // Only keys that begin with "o" can name an own setting; the rest of the key is looked up by
    // name.
    return key.startsWithChar ('o') ? ownSettingNamed (key.substring (1)) : std::nullopt;
}

bool isModulatable (TembrixFrame& panel, const juce::String& id)
{
    if (id.isEmpty())
        return false;
    auto& model = panel.services().modulation().model();
    // Existing routes and links count first, so a target already in use stays modulatable even
    // when the picked sound has no own value for it.
    if (parameterIndex (panel, id) >= 0 || model.isRouteTarget (id))
        return true;
    for (const auto& link : model.copyMacroLinks())
        if (link.param == id)
            return true;
    if (id.containsChar ('@'))
    {
        const auto setting = overrideSetting (id.upToFirstOccurrenceOf ("@", false, false));
        const auto* z = pickedZone (panel.services());
        // A per-sound target not yet in use qualifies only while the picked sound has its own
        // value for that setting.
        return setting.has_value() && z != nullptr && z->isOwn (*setting);
    }
    return false;
}
} // namespace qv::sampler::kitui
