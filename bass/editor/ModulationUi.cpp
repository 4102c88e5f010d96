#include "bass/editor/ModulationUi.h"

#include "bass/editor/MacrosUi.h"
#include "uikit/Palette.h"
#include "uikit/Pill.h"

#include <cmath>

namespace qv::bass::bassui
{
namespace
{
const juce::uint32 lfoColours[3] = { 0xFF3FB6D6, 0xFFE0609A, 0xFFA07CE8 };
const char* shapeNames[7] = { "sine", "triangle", "saw up", "saw down", "square", "random", "smooth random" };

juce::String lfoParamId (int lfo, const char* suffix)
{
    return "lfo" + juce::String (juce::jlimit (0, 2, lfo) + 1) + suffix;
}

float routeDepth (const std::vector<mod::LfoRoute>& routes, int lfo, const juce::String& target, bool* found = nullptr)
{
    for (const auto& r : routes)
        if (r.lfo == lfo && r.target == target)
        {
            if (found != nullptr)
                *found = true;
            return r.depth;
        }
    if (found != nullptr)
        *found = false;
    return 0.0f;
}

float normalisedValue (const uikit::Knob& knob)
{
    return knob.param != nullptr ? knob.param->getValue() : 0.0f;
}

juce::String signedPercent (int r)
{
    return (r >= 1 ? "+" : "") + juce::String (r) + " %";
}

/** Undo steps for modulation edits: the panel is on the message thread. */
struct UndoStep
{
    explicit UndoStep (GruntelProcessor& p) : proc (p) { proc.history().beginEditOnMessageThread(); }
    ~UndoStep() { proc.history().endEdit(); }
    GruntelProcessor& proc;
};
} // namespace

juce::Colour lfoColour (int lfo)
{
    return juce::Colour (lfoColours[juce::jlimit (0, 2, lfo)]);
}

juce::String lfoShapeName (float shapeValue)
{
    return shapeNames[juce::jlimit (0, 6, (int) shapeValue)];
}

juce::String lfoShapeName (GruntelProcessor& processor, int lfo)
{
    auto* p = processor.parameters().getParameter (lfoParamId (lfo, "shape"));
    return lfoShapeName (p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f);
}

juce::String lfoRateText (GruntelProcessor& processor, int lfo)
{
    auto* sync = processor.parameters().getParameter (lfoParamId (lfo, "sync"));
    const bool synced = sync != nullptr && sync->convertFrom0to1 (sync->getValue()) > 0.5f;
    auto* rate = processor.parameters().getParameter (lfoParamId (lfo, synced ? "div" : "hz"));
    return rate != nullptr ? rate->getCurrentValueAsText().toLowerCase() : juce::String();
}

juce::String depthText (float depth)
{
    return (depth > 0.0f ? "+" : "") + juce::String (juce::roundToInt (depth * 100.0f)) + " %";
}

juce::String captionForParam (GruntelProcessor& processor, const uikit::Knob* knob, const juce::String& id)
{
    if (knob != nullptr && knob->label.isNotEmpty())
        return knob->label.toLowerCase();
    if (auto* p = processor.parameters().getParameter (id))
    {
        const auto name = p->getName (30);
        if (name.isNotEmpty())
            return name.toLowerCase();
    }
    return id;
}

uikit::Knob* knobAbove (juce::Component* c, const juce::Component* stop)
{
    for (; c != nullptr && c != stop; c = c->getParentComponent())
        if (auto* k = dynamic_cast<uikit::Knob*> (c))
            return k;
    return nullptr;
}

//==============================================================================
//==============================================================================
ModulationUi::ModulationUi (GruntelProcessor& processor, const KnobMap& knobMap) : proc (processor), knobs (knobMap) {}

ModulationUi::~ModulationUi()
{
    modRings.clear();
}

juce::String ModulationUi::caption (const juce::String& id) const
{
    const auto it = knobs.find (id);
    return captionForParam (proc, it != knobs.end() ? it->second.get() : nullptr, id);
}

bool ModulationUi::refreshModRings (bool force)
{
    for (auto* ring : modRings)
        if (ring->isMouseButtonDown())
            return false;

    if (proc.modulation().modChangeCount() != routesVersion || force)
    {
        routesVersion = proc.modulation().modChangeCount();
        routesCopy = proc.lfoRoutes();
    }

    if (! force)
    {
        std::uint64_t hash = 1469598103934665603ull;
        const auto mix = [&hash] (std::uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
        int count = 0;
        for (const auto& r : routesCopy)
        {
            const auto it = knobs.find (r.target);
            if (it == knobs.end() || it->second == nullptr)
                continue;
            const auto& k = *it->second;
            const auto b = k.getBounds();
            ++count;
            mix ((std::uint64_t) r.lfo);
            mix ((std::uint64_t) reinterpret_cast<std::uintptr_t> (&k));
            mix ((std::uint64_t) juce::roundToInt (r.depth * 1.0e6f));
            mix ((std::uint64_t) juce::roundToInt (normalisedValue (k) * 1.0e6f));
            mix ((std::uint64_t) b.getX() << 32 | (std::uint32_t) b.getY());
            mix ((std::uint64_t) b.getWidth() << 32 | (std::uint32_t) b.getHeight());
            mix (k.big ? 1u : 0u);
        }
        if (count == 0 ? keyEmpty : (! keyEmpty && hash == keyHash))
            return false;
        keyEmpty = count == 0;
        keyHash = hash;
    }
    else
    {
        keyEmpty = true;
    }

    const auto& routes = routesCopy;
    const auto links = proc.modulation().copyMacroLinks();
    modRings.clear();
    for (const auto& [id, knobPtr] : knobs)
    {
        auto* knob = knobPtr.get();
        if (knob == nullptr || id.startsWith ("macro") || id.startsWith ("lfo"))
            continue;
        const float v = normalisedValue (*knob);
        juce::Array<juce::var> arcs;
        for (const auto& link : links)
            if (link.param == id)
                arcs.add (juce::Array<juce::var> { (juce::int64) macroColour (link.macro).getARGB(), (double) link.from,
                                                   (double) link.to });
        int ringLfo = -1;
        for (const auto& r : routes)
            if (r.target == id)
            {
                arcs.add (juce::Array<juce::var> { (juce::int64) lfoColour (r.lfo).getARGB(), (double) v,
                                                   (double) juce::jlimit (0.0f, 1.0f, v + r.depth) });
                ringLfo = r.lfo;
            }

        auto& props = knob->slider.getProperties();
        const juce::var newMods (arcs);
        if (juce::JSON::toString (newMods, true) != juce::JSON::toString (props["mods"], true))
        {
            props.set ("mods", newMods);
            knob->repaint();
        }

        if (ringLfo < 0)
            continue;
        auto* ring = modRings.add (new RingGrab());
        ring->source = ringLfo;
        ring->defaultDepth = [target = id] { return GruntelProcessor::defaultRouteDepth (target); };
        ring->target = id;
        const auto dial = knob->slider.getBounds();
        ring->setBounds (dial);
        if (knob->big)
        {
            ring->innerRadius = (float) dial.getWidth() / 2.0f - 12.0f;
            ring->outerRadius = (float) dial.getWidth() / 2.0f;
        }
        else
        {
            ring->innerRadius = (float) knob->radius + 10.0f;
            ring->outerRadius = (float) knob->radius + 22.0f;
        }
        auto& rp = ring->getProperties();
        rp.set ("hintName", "lfo " + juce::String (ringLfo + 1) + " depth");
        rp.set ("hint", "drag up or down: how far it moves this knob. Right click: off");
        rp.set ("hintValue", depthText (routeDepth (routes, ringLfo, id)));

        const juce::String target = id;
        const int lfo = ringLfo;
        ring->getDepth = [this, target, lfo] { return routeDepth (proc.lfoRoutes(), lfo, target); };
        ring->setDepth = [this, target, lfo] (float d)
        {
            proc.setLfoDepth (lfo, target, d);
            lfoDepthTargets[(size_t) lfo] = target;
            const int r = juce::roundToInt (d * 100.0f);
            for (auto* other : modRings)
                if (other->target == target)
                    other->getProperties().set ("hintValue", signedPercent (r));
            if (onFlash != nullptr)
                onFlash ({ "lfo " + juce::String (lfo + 1), caption (target) + ": " + signedPercent (r), 1500 });
        };
        ring->onGesture = [this] (bool starting)
        {
            if (starting)
                proc.history().beginEditOnMessageThread();
            else
                proc.history().endEdit();
        };
        ring->onMenu = [this, target, ring]
        {
            if (onRingMenu != nullptr)
                onRingMenu (target, ring);
        };
        ring->setVisible (true);
        knob->addAndMakeVisible (ring);
    }
    return true;
}

juce::PopupMenu ModulationUi::fillKnobModMenu (const juce::String& id)
{
    juce::PopupMenu menu;
    const auto links = proc.modulation().copyMacroLinks();
    const auto routes = proc.lfoRoutes();
    bool anyLink = false;
    for (const auto& l : links)
        anyLink = anyLink || l.param == id;
    const bool modulatable = proc.isLfoTarget (id);
    if (! anyLink && ! modulatable)
        return menu;

    menu.addSectionHeader (caption (id));
    bool macroItems = false;
    for (int m = 0; m < 3; ++m)
        for (const auto& l : links)
            if (l.macro == m && l.param == id)
            {
                menu.addItem (21 + m, "take it off " + proc.macroName (m));
                macroItems = true;
            }
    if (modulatable)
    {
        if (macroItems)
            menu.addSeparator();
        for (int i = 0; i < 3; ++i)
        {
            bool exists = false;
            routeDepth (routes, i, id, &exists);
            menu.addItem (i + 1, "move with lfo " + juce::String (i + 1) + " (" + lfoShapeName (proc, i) + ", "
                                     + lfoRateText (proc, i) + ")",
                          true, exists);
        }
        bool first = true;
        for (int i = 0; i < 3; ++i)
        {
            bool exists = false;
            routeDepth (routes, i, id, &exists);
            if (! exists)
                continue;
            if (first)
                menu.addSeparator();
            first = false;
            menu.addItem (11 + i, "stop lfo " + juce::String (i + 1) + " moving this");
        }
    }
    return menu;
}

Flash ModulationUi::applyKnobModMenuItem (const juce::String& id, int item)
{
    if (item <= 0)
        return {};
    Flash flash;
    {
        UndoStep step (proc);
        const auto what = caption (id);
        if (item >= 1 && item <= 3)
        {
            const int lfo = item - 1;
            bool exists = false;
            routeDepth (proc.lfoRoutes(), lfo, id, &exists);
            if (! exists && proc.addLfoRoute (lfo, id, -2.0f))
                lfoDepthTargets[(size_t) lfo] = id;
            flash = { "lfo " + juce::String (item), "moves " + what + ": drag its ring for how far", 3500 };
        }
        else if (item >= 11 && item <= 13)
        {
            proc.removeLfoRoute (item - 11, id);
            flash = { "lfo " + juce::String (item - 10), what + " stays put now", 2500 };
        }
        else if (item >= 21 && item <= 23)
        {
            const int macro = item - 21;
            if (proc.modulation().hasLink (macro, id))
                proc.toggleMacroLink (macro, id);
            flash = { "macros", what + " no longer follows " + proc.macroName (macro), 2500 };
        }
    }
    refreshModRings (true);
    return flash;
}

juce::PopupMenu ModulationUi::makeLfoMenu (int lfo, juce::StringArray& targets)
{
    targets.clear();
    juce::PopupMenu menu;
    for (const auto& r : proc.lfoRoutes())
        if (r.lfo == lfo)
        {
            targets.add (r.target);
            const int pct = juce::roundToInt (r.depth * 100.0f);
            menu.addItem (targets.size(), caption (r.target) + "  " + (pct > 0 ? "+" : "") + juce::String (pct) + " %", true,
                          r.target == lfoDepthTargets[(size_t) juce::jlimit (0, 2, lfo)]);
        }
    if (targets.isEmpty())
    {
        menu.addItem (-1, "nothing yet: drag a dot or right-click a knob", false);
        return menu;
    }
    menu.addSeparator();
    juce::PopupMenu off;
    for (int k = 0; k < targets.size(); ++k)
        off.addItem (100 + k, caption (targets[k]));
    off.addItem (99, "take it off everything");
    menu.addSubMenu ("take it off", off);
    return menu;
}

void ModulationUi::applyLfoMenuItem (int lfo, const juce::StringArray& targets, int item)
{
    if (item <= 0 || lfo < 0 || lfo > 2)
        return;
    {
        UndoStep step (proc);
        if (item == 99)
            for (const auto& t : targets)
                proc.removeLfoRoute (lfo, t);
        else if (item < 99 && item <= targets.size())
            lfoDepthTargets[(size_t) lfo] = targets[item - 1];
        else if (item >= 100 && item - 100 < targets.size())
            proc.removeLfoRoute (lfo, targets[item - 100]);
    }
    refreshModRings (true);
}

juce::PopupMenu ModulationUi::makeLfoShapeMenu (int lfo)
{
    auto* p = proc.parameters().getParameter (lfoParamId (lfo, "shape"));
    const int current = p != nullptr ? (int) p->convertFrom0to1 (p->getValue()) : 0;
    juce::PopupMenu menu;
    for (int i = 0; i < 7; ++i)
        menu.addItem (i + 1, shapeNames[i], true, current == i);
    return menu;
}

void ModulationUi::applyLfoShapeItem (int lfo, int item)
{
    if (item <= 0 || lfo < 0 || lfo > 2)
        return;
    if (auto* p = proc.parameters().getParameter (lfoParamId (lfo, "shape")))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 ((float) (item - 1)));
        p->endChangeGesture();
    }
}

bool ModulationUi::assignLfo (int lfo, const juce::String& id)
{
    bool added = false;
    {
        UndoStep step (proc);
        added = proc.addLfoRoute (lfo, id, -2.0f);
        if (added)
            lfoDepthTargets[(size_t) juce::jlimit (0, 2, lfo)] = id;
    }
    if (added)
        refreshModRings (true);
    return added;
}

Flash ModulationUi::dropLfo (int lfo, const juce::String& id)
{
    if (id.isEmpty())
        return { "lfo " + juce::String (lfo + 1), "drop it on a knob to make that knob move", 3000 };
    if (! proc.isLfoTarget (id))
        return { "lfo " + juce::String (lfo + 1), "it can't move " + caption (id) + ": try a knob", 3000 };
    assignLfo (lfo, id);
    return { "lfo " + juce::String (lfo + 1), "moves " + caption (id) + ": drag its ring for how far", 4000 };
}

ModulationUi::LfoSummary ModulationUi::summariseLfo (int lfo)
{
    LfoSummary s;
    if (lfo < 0 || lfo > 2)
        return s;
    auto& target = lfoDepthTargets[(size_t) lfo];
    const auto routes = proc.lfoRoutes();
    bool found = false;
    juce::String first;
    float firstDepth = 0.0f;
    for (const auto& r : routes)
        if (r.lfo == lfo)
        {
            if (s.count++ == 0)
                first = r.target, firstDepth = r.depth;
            if (r.target == target && ! found)
                found = true, s.depth = r.depth;
        }
    if (! found)
    {
        // The depth target lost its route: the first remaining one takes over, or none.
        target = first;
        s.depth = firstDepth;
    }
    if (s.count == 0)
    {
        s.targetText = "drag the dot onto a knob";
        return s;
    }
    s.targetText = "moves: " + caption (target) + " " + (s.depth > 0.0f ? "+" : "") + juce::String (juce::roundToInt (s.depth * 100.0f))
                   + "%";
    if (s.count >= 2)
        s.targetText << "  (+" << (s.count - 1) << ")";
    return s;
}

int ModulationUi::lfoUnder (juce::Component* c, const juce::Component* stop) const
{
    for (auto* walk = c; walk != nullptr && walk != stop; walk = walk->getParentComponent())
    {
        if (auto* ring = dynamic_cast<RingGrab*> (walk))
            return ring->source;
        if (walk->getProperties().contains ("lfoIndex"))
            return (int) walk->getProperties()["lfoIndex"];
        juce::String pid;
        if (auto* knob = dynamic_cast<uikit::Knob*> (walk))
            pid = knob->paramId;
        else if (auto* pill = dynamic_cast<uikit::Pill*> (walk))
            pid = pill->paramId;
        if (pid.startsWith ("lfo") && pid.length() > 3 && juce::CharacterFunctions::isDigit (pid[3]))
            return pid[3] - '1';
    }
    // Asked on every tick while the pointer rests on a knob: the routes are not copied.
    if (auto* knob = knobAbove (c, stop); knob != nullptr && knob->paramId.isNotEmpty())
        return proc.lfoRoutedTo (knob->paramId);
    return -1;
}
} // namespace qv::bass::bassui
