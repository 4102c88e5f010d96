/*
 * Edits which sources and macros move which knobs, and draws the result as arcs on the dials and
 * draggable rings over them. Sources are numbered 0 to 4: three LFOs, the mod wheel and pressure.
 * Adding or removing a route or link happens inside an undo step and then goes through
 * `routesChanged`, which tells the page and rebuilds the marks from the model. `lfoTargets` holds
 * the target last chosen per source, `followed` the dials listened to, and `modsCache` what was
 * last drawn on them.
 */
#include "sampler/editor/move/ModEdits.h"

#include "framework/undo/History.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/move/ModSources.h"
#include "sampler/editor/move/ModTargets.h"
#include "sampler/editor/widgets/WordRow.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/ModulationService.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler
{
namespace
{
// Signs positive depths only by hand: 0.5 gives "+50 %", -0.25 gives "-25 %" and 0 gives "0 %".
juce::String percent (float depth)
{
    const int n = juce::roundToInt (depth * 100.0f);
    return (n > 0 ? "+" : "") + juce::String (n) + " %";
}

bool routeExists (const std::vector<mod::LfoRoute>& routes, int source, const juce::String& target)
{
    for (const auto& r : routes)
        if (r.lfo == source && r.target == target)
            return true;
    return false;
}

// Checks the visible flag of the control and its parents below `top`, since a knob on a hidden
// page is still flagged visible itself. `top` is left out, so the answer doesn't depend on the
// window being on screen.
bool visibleUpTo (juce::Component& c, juce::Component& top)
{
    for (auto* p = &c; p != nullptr && p != &top; p = p->getParentComponent())
        if (! p->isVisible())
            return false;
    return true;
}
} // namespace

ModEdits::ModEdits (TembrixFrame& p) : panel (p)
{
}

ModEdits::~ModEdits()
{
    // The dials hold a pointer to this object as their listener, so it has to come off them before
    // it is destroyed.
    for (auto& [key, f] : followed)
        if (f.dial != nullptr)
            f.dial->removeListener (this);
}

void ModEdits::sliderValueChanged (juce::Slider* dial)
{
    // The arc of a source starts at the knob's position: a turned knob takes its arcs along.
    const auto it = followed.find (dial);
    if (it == followed.end() || it->second.dial == nullptr || it->second.control == nullptr)
        return;
    auto& model = panel.services().modulation().model();
    // The last argument asks for no ring: the knob's ring is already there, and another would be
    // stacked on it with each movement.
    markModulatedKnob (*it->second.control, *dial, it->second.id, dial->valueToProportionOfLength (dial->getValue()),
                       model.copyMacroLinks(), model.copyLfoRoutes(), false);
}

// For changes to the set of routes or links. Changing a depth by its ring doesn't come through
// here, because the rebuild would replace the ring being dragged.
void ModEdits::routesChanged()
{
    if (onRoutesChanged != nullptr)
        onRoutesChanged();
    refreshMacroMapping();
}

void ModEdits::assignModulation (int source, const juce::String& target)
{
    // An existing route keeps its depth and makes no undo step; only a new one starts at 0.5.
    // Either way the target becomes the source's chosen one.
    auto& model = panel.services().modulation().model();
    if (! routeExists (model.copyLfoRoutes(), source, target))
    {
        const undo::EditScope step (&panel.services().history());
        model.addLfoRoute (source, target, 0.5f);
    }
    // Clamped so that a source number outside 0..4 can't index past the five slots.
    lfoTargets[(size_t) juce::jlimit (0, 4, source)] = target;
    panel.showStatus (kitui::modSourceName (source) + " moves " + kitui::captionForParam (panel, target) + ": drag its ring for how far", 4000);
    routesChanged();
}

void ModEdits::dropSource (int source, juce::Component* c)
{
    const auto target = kitui::paramIdUnder (panel, c);
    const auto caption = kitui::captionForParam (panel, target);
    auto& model = panel.services().modulation().model();
    // Covers a drop on something with no parameter as well as a parameter the model won't route
    // to; without a caption the message says "that".
    if (target.isEmpty() || ! model.isRouteTarget (target))
    {
        panel.showStatus ("an lfo can't move " + (caption.isNotEmpty() ? caption : juce::String ("that")), 3000);
        return;
    }
    {
        const undo::EditScope step (&panel.services().history());
        model.addLfoRoute (source, target, 0.5f);
    }
    lfoTargets[(size_t) juce::jlimit (0, 4, source)] = target;
    // The source's own name: the wheel and pressure are no LFOs.
    panel.showStatus (kitui::modSourceName (source) + " moves " + caption + ": drag its ring for how far", 4000);
    routesChanged();
}

// Builds the menu and returns with it what the answer will need. Ids 1 to 5 stop source id - 1, 10
// removes the macro, 20 clears the sound's own value, and 30 to 34 add source id - 30.
// `applyKnobModChoice` decodes the same numbers, so the two must change together.
ModEdits::KnobMenu ModEdits::makeKnobModMenu (const juce::String& target)
{
    KnobMenu out;
    auto& model = panel.services().modulation().model();
    const auto routes = model.copyLfoRoutes();
    std::vector<int> movers;
    for (const auto& r : routes)
        if (r.target == target)
            movers.push_back (r.lfo);
    // When several macros turn this knob, the last link in the list is the one the menu offers to
    // remove.
    for (const auto& l : model.copyMacroLinks())
        if (l.param == target)
            out.macro = l.macro;
    bool overridden = false;
    // An '@' marks a target on a single sound, the control's key standing before it. The item with
    // id 20 appears only if that key has an own setting and the picked sound has it switched on.
    if (target.containsChar ('@'))
    {
        out.overrideSetting = kitui::overrideSetting (target.upToFirstOccurrenceOf ("@", false, false));
        const auto& zones = panel.services().editing().zones();
        const int picked = panel.services().editing().picked();
        overridden = out.overrideSetting.has_value() && picked >= 0 && picked < (int) zones.size() && zones[(size_t) picked].isOwn (*out.overrideSetting);
    }
    out.paramIndex = kitui::parameterIndex (panel, target);
    const auto moves = [&movers] (int s) { return std::find (movers.begin(), movers.end(), s) != movers.end(); };

    auto& menu = out.menu;
    menu.addSectionHeader (kitui::captionForParam (panel, target));
    // Adding is offered only for targets the model accepts; the ticks show which sources already
    // move this one.
    if (model.isRouteTarget (target))
    {
        for (int s = 0; s < 3; ++s)
            menu.addItem (30 + s, juce::String (s == 0 ? "move with lfo " : "lfo ") + juce::String (s + 1) + " (" + kitui::modSourceSummary (panel.services(), s) + ")",
                          true, moves (s));
        menu.addItem (33, "move with the mod wheel", true, moves (3));
        menu.addItem (34, "move with pressure", true, moves (4));
    }
    for (int s : movers)
        menu.addItem (s + 1, "stop " + kitui::modSourceName (s) + " moving this");
    if (out.macro >= 0)
        menu.addItem (10, "take it off " + model.macroName (out.macro));
    // The wording follows what clearing leaves behind: the kit's value, a flat EQ band or an
    // effect that is off.
    if (overridden)
        menu.addItem (20, replacesKitKnob (*out.overrideSetting) ? "back to the kit's" : isOwnEq (*out.overrideSetting) ? "flat" : "off");
    if (panel.learnMenu() != nullptr && out.paramIndex >= 0)
    {
        menu.addSeparator();
        panel.learnMenu()->addMenuItems (menu, out.paramIndex);
    }
    return out;
}

void ModEdits::showKnobModMenu (const juce::String& target, juce::Component* knob)
{
    if (! kitui::isModulatable (panel, target))
        return;
    auto made = makeKnobModMenu (target);
    juce::Component::SafePointer<juce::Component> safe (&panel.frameComponent());
    uikit::useLookOf (made.menu, knob);
    made.menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (knob).withMousePosition(),
                             [this, safe, target, macro = made.macro, setting = made.overrideSetting, param = made.paramIndex] (int r) {
                                 if (safe != nullptr && r > 0)
                                     applyKnobModChoice (target, macro, setting, param, r);
                             });
}

void ModEdits::applyKnobModChoice (const juce::String& target, int macro, std::optional<OwnSetting> overrideSetting, int paramIndex, int r)
{
    auto& model = panel.services().modulation().model();
    // Has to come first: a learn item that isn't taken here would be read as one of the ids below,
    // in the end as source r - 30.
    if (panel.learnMenu() != nullptr && paramIndex >= 0 && panel.learnMenu()->handleMenuResult (r, paramIndex))
        return;
    const auto caption = kitui::captionForParam (panel, target);
    if (r == 20)
    {
        const auto p = panel.services();
        const int picked = p.editing().picked();
        // The pick is read again, since it may have changed while the menu was open.
        if (overrideSetting.has_value() && picked >= 0 && picked < (int) p.editing().zones().size())
        {
            const auto setting = *overrideSetting;
            p.editing().editSound (picked, [setting] (Zone& z) { z.clearOwn (setting); });
            panel.showStatus (replacesKitKnob (setting) ? "it follows the kit again" : isOwnEq (setting) ? "flat again" : "off again", 2500);
        }
        return;
    }
    if (r == 10)
    {
        {
            const undo::EditScope step (&panel.services().history());
            // A toggle removes here because the item is only offered for a linked macro.
            model.toggleMacroLink (macro, target);
        }
        panel.showStatus (caption + " no longer follows the macro", 2500);
        routesChanged();
        return;
    }
    // With 10 and 20 handled above, what remains below 30 are the "stop" items: 4 stops source 3,
    // the mod wheel.
    if (r < 30)
    {
        {
            const undo::EditScope step (&panel.services().history());
            model.removeLfoRoute (r - 1, target);
        }
        panel.showStatus (caption + " no longer follows " + kitui::modSourceName (r - 1), 2500);
        routesChanged();
        return;
    }
    // Item 33 adds source 3, the mod wheel.
    assignModulation (r - 30, target);
}

void ModEdits::showLfoMenu (int source, juce::Component* button)
{
    juce::StringArray targets;
    juce::PopupMenu menu;
    for (const auto& r : panel.services().modulation().model().copyLfoRoutes())
        if (r.lfo == source)
        {
            // Read before the target is appended, so the first item gets id 1 and id - 1 is its
            // index in `targets`. The tick marks the source's chosen target.
            menu.addItem (targets.size() + 1, kitui::captionForParam (panel, r.target) + "  " + percent (r.depth), true,
                          r.target == lfoTargets[(size_t) juce::jlimit (0, 4, source)]);
            targets.add (r.target);
        }
    // The placeholder is disabled, and its negative id would fail the r > 0 test anyway.
    if (targets.isEmpty())
        menu.addItem (-1, "nothing yet: drag the dot onto a knob", false);
    else
    {
        menu.addSeparator();
        juce::PopupMenu off;
        for (int j = 0; j < targets.size(); ++j)
            off.addItem (100 + j, kitui::captionForParam (panel, targets[j]));
        // In this submenu id 102 takes off the third target.
        menu.addSubMenu ("take it off", off);
        menu.addItem (99, "take it off everything");
    }
    juce::Component::SafePointer<juce::Component> safe (&panel.frameComponent());
    // `targets` is captured as a copy, so an id still means the same target if the routes change
    // while the menu is open.
    uikit::showToggleMenu (menu, button, [this, safe, source, targets] (int r) {
        if (safe != nullptr && r > 0)
            applyLfoChoice (source, targets, r);
    });
}

void ModEdits::applyLfoChoice (int source, const juce::StringArray& targets, int r)
{
    auto& model = panel.services().modulation().model();
    // 99 clears all listed targets and 100 up removes one. A low id only makes that target the
    // chosen one, which leaves the routes alone and needs no undo step.
    if (r == 99 || (r >= 100 && r - 100 < targets.size()))
    {
        // A removal is one undo step like every other route edit, all targets at once included.
        const undo::EditScope step (&panel.services().history());
        if (r == 99)
            for (const auto& t : targets)
                model.removeLfoRoute (source, t);
        else
            model.removeLfoRoute (source, targets[r - 100]);
    }
    else if (r >= 1 && r - 1 < targets.size())
        lfoTargets[(size_t) juce::jlimit (0, 4, source)] = targets[r - 1];
    routesChanged();
}

// Sets the depth on the source's chosen target and does nothing when none is chosen. It opens no
// undo step itself.
void ModEdits::setPickedDepth (int source, float depth)
{
    const auto& target = lfoTargets[(size_t) juce::jlimit (0, 4, source)];
    if (target.isEmpty())
        return;
    panel.services().modulation().model().setLfoDepth (source, target, depth);
    // With the cache empty, the refresh writes and repaints the marks of all the knobs it visits.
    modsCache.clear();
    refreshMacroMapping();
}

// Takes the macro's index, or a negative number to end mapping; `mapClick` and `mouseUp` do
// nothing while it is negative.
void ModEdits::startMapping (int macro)
{
    mappingMacro = macro;
    if (macro >= 0)
        panel.showStatus ("click the knobs " + panel.services().modulation().model().macroName (macro) + " should turn, then MAP again", 6000);
    refreshMacroMapping();
    panel.frameComponent().repaint();
}

bool ModEdits::mapClick (const juce::String& id)
{
    const int m = mappingMacro;
    // Macro knobs are left out, so a macro can't be mapped to turn another macro.
    if (m < 0 || id.isEmpty() || id.startsWith ("macro"))
        return false;
    auto& model = panel.services().modulation().model();
    // Compared with the state after the toggle to learn whether the model took it, and used to
    // choose between "follows" and "no longer follows".
    const bool had = model.hasLink (m, id);
    {
        const undo::EditScope step (&panel.services().history());
        model.toggleMacroLink (m, id);
    }
    if (model.hasLink (m, id) == had)
        return false; // the model refused the link
    panel.showStatus (kitui::captionForParam (panel, id) + (had ? " no longer follows " : " follows ") + model.macroName (m), 2500);
    routesChanged();
    return true;
}

void ModEdits::mouseDown (const juce::MouseEvent& e)
{
    // A ring asks for its knob's menu itself.
    if (! e.mods.isPopupMenu() || dynamic_cast<uikit::RingGrab*> (e.eventComponent) != nullptr)
        return;
    const auto id = kitui::paramIdUnder (panel, e.eventComponent);
    if (id.isNotEmpty())
        showKnobModMenu (id, e.eventComponent);
}

void ModEdits::mouseUp (const juce::MouseEvent& e)
{
    // Only a plain click maps a knob; turning one while mapping is on must not link it.
    if (mappingMacro < 0 || e.mods.isPopupMenu() || e.mouseWasDraggedSinceMouseDown())
        return;
    // The click usually lands on a child such as the dial, so the search climbs to the enclosing
    // knob and stops at the frame.
    for (auto* c = e.eventComponent; c != nullptr && c != &panel.frameComponent(); c = c->getParentComponent())
        if (auto* k = dynamic_cast<uikit::Knob*> (c))
        {
            mapClick (k->paramId);
            return;
        }
}

// Compares the number of visible knobs moved by a source with the number of rings. When a page
// change hides one of three such knobs, 2 against 3 reports the rings as stale.
bool ModEdits::ringsStale() const
{
    int shown = 0;
    for (const auto& [key, f] : followed)
        if (f.moved && f.control != nullptr && visibleUpTo (*f.control, panel.frameComponent()))
            ++shown;
    return shown != ringGrabs.size();
}

void ModEdits::refreshMacroMapping()
{
    // A held ring would be destroyed in the middle of its drag by the clearing below. Leaving
    // before `seenLinkVersion` is stored also keeps a pending change marked as unseen.
    for (auto* ring : ringGrabs)
        if (ring->isMouseButtonDown())
            return;
    auto& model = panel.services().modulation().model();
    seenLinkVersion = model.linksVersion();
    // One copy of links and routes serves all the knobs, so the marks in a pass agree with each
    // other.
    const auto links = model.copyMacroLinks();
    const auto routes = model.copyLfoRoutes();
    ringGrabs.clear();

    for (auto* k : kitui::panelKnobs (panel))
        markModulatedKnob (*k, k->slider, k->paramId, k->param->getValue(), links, routes);
    // The picked sound's own knobs: their target is the control's key and the sound's id.
    for (const auto& z : kitui::panelZoneDials (panel))
        markModulatedKnob (*z.control, *z.dial, kitui::paramIdUnder (panel, z.control),
                           z.dial->valueToProportionOfLength (z.dial->getValue()), links, routes);

    std::array<int, 3> counts {};
    for (const auto& l : links)
        if (l.macro >= 0 && l.macro < 3)
            ++counts[(size_t) l.macro];
    mappedCounts = counts;
    for (int i = 0; i < 3; ++i)
    {
        if (auto* b = mapButtons[(size_t) i])
        {
            const bool mapping = mappingMacro == i;
            // The button reads "map" with no links and "map  3" with three, or "mapping..." while
            // its macro is being mapped.
            const juce::String text = mapping ? "mapping..." : counts[(size_t) i] == 0 ? "map" : "map  " + juce::String (counts[(size_t) i]);
            if (b->caption != text)
            {
                b->caption = text;
                b->repaint();
            }
            panelui::setLit (*b, mapping);
        }
    }
    // Six characters means "macro" and one digit; "macro2" gives m = 1, and digits outside 1 to 3
    // are skipped.
    for (auto* k : kitui::panelKnobs (panel))
        if (k->paramId.startsWith ("macro") && k->paramId.length() == 6)
        {
            const int m = k->paramId.getTrailingIntValue() - 1;
            if (m < 0 || m > 2)
                continue;
            const int colour = (int) kitui::macroColour (m).getARGB();
            k->setName (model.macroName (m));
            // A missing property reads as 0, so its presence is tested too; otherwise a colour
            // equal to 0 would never be stored.
            if ((int) k->getProperties()["macroColour"] != colour || ! k->getProperties().contains ("macroColour"))
            {
                k->getProperties().set ("macroColour", colour);
                k->slider.getProperties().set ("macroColour", colour);
                k->repaint();
            }
        }
    // The macros' names change with the links' version too: the page's words follow both.
    if (onMappingShown != nullptr)
        onMappingShown();
}

// Gathers the arcs for one knob, writes them to the dial if they differ from the last ones, keeps
// the dial followed, and on request lays a ring over it. `v` is the knob's position from 0 to 1. A
// caller asking for a ring must have cleared the old ones first, since this only adds.
void ModEdits::markModulatedKnob (juce::Component& k, juce::Slider& dial, const juce::String& id, double v,
                                  const std::vector<mod::MacroLink>& links, const std::vector<mod::LfoRoute>& routes,
                                  bool withRing)
{
    juce::Array<juce::var> mods;
    for (const auto& l : links)
        if (l.param == id)
            mods.add (juce::Array<juce::var> { (int) kitui::macroColour (l.macro).getARGB(), l.from, l.to });
    int lastSource = -1;
    for (const auto& r : routes)
        if (r.target == id)
        {
            // A source's arc runs from the knob's position over half the depth: at 0.4 with depth
            // 0.5 it ends at 0.65, and at 0.9 it is cut off at 1.
            mods.add (juce::Array<juce::var> { (int) kitui::modSourceColour (r.lfo).getARGB(), v,
                                               juce::jlimit (0.0, 1.0, v + r.depth * 0.5) });
            // With several sources on a knob, the ring belongs to the last route in the list.
            lastSource = r.lfo;
        }
    // The arcs as text, plus the macro being mapped, so that starting or ending mapping also
    // counts as a change.
    auto signature = juce::JSON::toString (juce::var (mods), true);
    const int m = mappingMacro;
    if (m >= 0)
        signature << "L" << m;
    // A knob not seen before has an empty entry, which no signature equals, so its marks are
    // written the first time.
    if (modsCache[&k] != signature)
    {
        modsCache[&k] = signature;
        auto& props = dial.getProperties();
        props.set ("mods", mods);
        // The "learn" colour goes on while mapping, but not on macros, a single sound's own dials
        // or the volume.
        if (m >= 0 && id.isNotEmpty() && ! id.startsWith ("macro") && ! id.containsChar ('@') && id != "volume")
            props.set ("learn", (int) kitui::macroColour (m).getARGB());
        else
            props.remove ("learn");
        dial.repaint();
        k.repaint();
    }
    // A knob that has lost its last arc stays in the list so that its `moved` flag is turned off;
    // one that never had an arc isn't listened to.
    if (mods.size() > 0 || followed.count (&dial) > 0)
    {
        auto& f = followed[&dial];
        // Tested before the entry is overwritten: an empty dial means this object isn't listening
        // to it yet.
        if (f.dial == nullptr)
            dial.addListener (this);
        f = { &dial, &k, id, lastSource >= 0 };
    }
    if (! withRing || lastSource < 0 || ! visibleUpTo (k, panel.frameComponent()))
        return;

    // The ring is a child of the frame, not of the knob, so the dial's bounds are converted to the
    // frame's coordinates.
    const auto b = panel.frameComponent().getLocalArea (dial.getParentComponent(), dial.getBounds());
    const int s = std::min (b.getWidth(), b.getHeight());
    auto* ring = ringGrabs.add (new uikit::RingGrab());
    ring->innerRadius = (float) s / 2.0f - 12.0f;
    ring->outerRadius = (float) s / 2.0f;
    // A square centred on the dial: for 60 by 80, s is 60, the ring sits 10 below the dial's top
    // and takes the band between radius 18 and 30.
    ring->setBounds (b.getX() + b.getWidth() / 2 - s / 2, b.getY() + b.getHeight() / 2 - s / 2, s, s);
    ring->target = id;
    ring->source = lastSource;
    ring->getProperties().set ("hintName", kitui::modSourceName (lastSource) + " depth");
    ring->getProperties().set ("hint", "drag up or down: how far it moves this knob");
    auto& model = panel.services().modulation().model();
    // Reads the model at each call, so the ring follows depths changed elsewhere; a route that has
    // gone reads as 0.
    ring->getDepth = [&model, id, src = lastSource] {
        for (const auto& r : model.copyLfoRoutes())
            if (r.lfo == src && r.target == id)
                return r.depth;
        return 0.0f;
    };
    ring->onMenu = [this, id, ring] { showKnobModMenu (id, ring); };
    // Brackets the whole drag, so its many `setDepth` calls make one undo step.
    ring->onGesture = [this] (bool starting) {
        if (starting)
            panel.services().history().beginEditOnMessageThread();
        else
            panel.services().history().endEdit();
    };
    ring->setDepth = [this, id, src = lastSource] (float x) {
        panel.services().modulation().model().setLfoDepth (src, id, x);
        lfoTargets[(size_t) juce::jlimit (0, 4, src)] = id;
        // Drops the remembered marks, so the next refresh writes them anew; a refresh from here
        // would return at once because the ring is held.
        modsCache.clear();
        panel.showStatus (kitui::modSourceName (src) + " on " + kitui::captionForParam (panel, id) + ": " + percent (x), 1500);
        if (onRoutesChanged != nullptr)
            onRoutesChanged();
    };
    panel.frameComponent().addAndMakeVisible (ring);
    // In front of the knobs, so the ring gets the mouse before the dial beneath it.
    ring->toFront (false);
}
} // namespace qv::sampler
