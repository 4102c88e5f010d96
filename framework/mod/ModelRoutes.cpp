// The model's LFO routes: the message thread's list, its LFOS element and text form, and the
// table published to the audio thread.

#include "framework/mod/Model.h"
#include "framework/xml/SafeXml.h"

#include <cmath>

namespace qv::mod
{
namespace
{
// These tags are the names in saved states, so changing one makes existing states read as having
// no routes.
const juce::Identifier lfosTag ("LFOS");
const juce::Identifier routeTag ("ROUTE");

// The finite test comes first because NaN passes through jlimit unchanged. NaN and infinity become
// 0, and a finite depth of 3.0 becomes 1.0.
float clampDepth (float d) noexcept
{
    return std::isfinite (d) ? juce::jlimit (-1.0f, 1.0f, d) : 0.0f;
}
} // namespace

bool Model::isRouteTarget (const juce::String& target) const
{
    // The rule is tested before the call because calling an empty std::function throws. With
    // routeSources at 0 every target is refused, which also keeps the source range in
    // routeFromFields valid.
    return pol.routeSources > 0 && pol.isRouteTarget && pol.isRouteTarget (target, tree);
}

int Model::routeTargetCode (const juce::String& target) const
{
    // The lookup uses the name before the first "@", so "zpan@3" asks for "zpan"; a target without
    // "@" is passed whole. With no code rule the answer is -1.
    return pol.routeTargetCode ? pol.routeTargetCode (target.upToFirstOccurrenceOf ("@", false, false)) : -1;
}

bool Model::addLfoRoute (int lfo, const juce::String& target, float depth)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    if (lfo < 0 || lfo >= pol.routeSources || ! isRouteTarget (target))
        return false;
    // Depths below -1.5 lie outside the valid range and so can ask for the default. This must run
    // before the clamp, which would turn -2 into an ordinary -1.
    if (pol.defaultRouteDepth && depth < -1.5f)
        depth = pol.defaultRouteDepth (target);
    depth = clampDepth (depth);

    const juce::ScopedLock sl (editLock);
    const bool full = (int) routes.size() >= maxRoutes;
    if (full && pol.fullRouteListRefusesDepthChange)
        return false;

    // Adding a pair that exists changes its depth in place. That needs no free entry, so it works
    // on a full list unless the policy has refused above.
    for (auto& r : routes)
        if (r.lfo == lfo && r.target == target)
        {
            r.depth = depth;
            publishRoutesLocked();
            return true;
        }

    if (full)
        return false;
    routes.push_back ({ lfo, target, depth });
    publishRoutesLocked();
    return true;
}

void Model::removeLfoRoute (int lfo, const juce::String& target)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    const juce::ScopedLock sl (editLock);
    // Takes out every copy of the pair, as a list read from state or text may repeat one. An
    // unknown pair changes nothing, but the table is still published.
    routes.erase (std::remove_if (routes.begin(), routes.end(),
                                  [&] (const LfoRoute& r) { return r.lfo == lfo && r.target == target; }),
                  routes.end());
    publishRoutesLocked();
}

void Model::setLfoDepth (int lfo, const juce::String& target, float depth)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    const juce::ScopedLock sl (editLock);
    // Updates all matching entries and never adds one; addLfoRoute is the way to create a route.
    for (auto& r : routes)
        if (r.lfo == lfo && r.target == target)
            r.depth = clampDepth (depth);
    publishRoutesLocked();
}

std::vector<LfoRoute> Model::copyLfoRoutes() const
{
    const juce::ScopedLock sl (editLock);
    return routes;
}

int Model::lfoRoutedTo (const juce::String& target) const
{
    const juce::ScopedLock sl (editLock);
    // The first match in list order wins when several sources drive the target; -1 means no route,
    // since 0 is a valid source.
    for (const auto& r : routes)
        if (r.target == target)
            return r.lfo;
    return -1;
}

void Model::publishLfoRoutes()
{
    const juce::ScopedLock sl (editLock);
    publishRoutesLocked();
}

// The caller must hold editLock, because this walks routes. The table is built locally and handed
// over in one publish, and the counter rises only afterwards, so a thread that reads the new count
// with acquire order also sees that publish. Routes past maxRoutes stay in the list but are not
// published.
void Model::publishRoutesLocked()
{
    RouteTable table;
    for (const auto& r : routes)
    {
        if (table.count >= maxRoutes)
            break;
        RouteSlot s;
        s.source = r.lfo;
        s.code = routeTargetCode (r.target);
        s.depth = r.depth;
        // A plain target has its parameter looked up here, on the publishing side, while "zpan@3"
        // sets zone 3 and leaves the parameter at its default.
        const int at = r.target.indexOfChar ('@');
        if (at < 0)
            s.parameter = findParameter (r.target);
        else
            s.zone = r.target.substring (at + 1).getIntValue();
        table.slots[(size_t) table.count++] = s;
    }
    routeBuffer.publish (table);
    routeChanges.fetch_add (1, std::memory_order_acq_rel);
}

// The caller holds editLock and publishes once after its last call. Unlike addLfoRoute, an
// out-of-range source is clamped, not refused: with four sources, "9" becomes 3. The target check
// must come first, as it guarantees at least one source for that clamp.
bool Model::routeFromFields (const juce::String& lfo, const juce::String& target, const juce::String& depth)
{
    if (! isRouteTarget (target) || (pol.capRoutesOnRead && (int) routes.size() >= maxRoutes))
        return false;
    routes.push_back ({ juce::jlimit (0, pol.routeSources - 1, lfo.trim().getIntValue()), target,
                        clampDepth (depth.trim().getFloatValue()) });
    return true;
}

void Model::readLfoRoutes (const juce::ValueTree& state)
{
    const juce::ScopedLock sl (editLock);
    // The loaded list replaces the old one, so a state without an LFOS element leaves no routes.
    routes.clear();
    for (const auto& child : state.getChildWithName (lfosTag))
        if (child.hasType (routeTag))
            routeFromFields (child.getProperty ("lfo").toString(), child.getProperty ("target").toString(),
                             child.getProperty ("depth").toString());
    publishRoutesLocked();
}

void Model::writeLfoRoutes (juce::ValueTree& parent) const
{
    juce::ValueTree lfos (lfosTag);
    {
        const juce::ScopedLock sl (editLock);
        for (const auto& r : routes)
        {
            juce::ValueTree route (routeTag);
            route.setProperty ("lfo", r.lfo, nullptr);
            route.setProperty ("target", r.target, nullptr);
            route.setProperty ("depth", (double) r.depth, nullptr);
            lfos.appendChild (route, nullptr);
        }
    }
    // The old element goes first so that repeated writes to one parent do not pile up LFOS
    // children. An empty list still writes an empty element.
    parent.removeChild (parent.getChildWithName (lfosTag), nullptr);
    parent.appendChild (lfos, nullptr);
}

void Model::lfoRoutesFromText (const juce::String& text)
{
    const juce::ScopedLock sl (editLock);
    routes.clear();
    // Text that is not UTF-8 (never from a checked file or state) reads as no routes.
    const auto pieces = qv::xml::tokens (text, ";").value_or (juce::StringArray());
    const juce::String separator = juce::String::charToString (pol.routeSeparator);
    for (const auto& piece : pieces)
    {
        // "0|cutoff|0.5" splits into three fields when the separator is "|". A piece with any
        // other field count is skipped and the rest still load.
        juce::StringArray fields;
        fields.addTokens (piece, separator, "");
        if (fields.size() == 3)
            routeFromFields (fields[0], fields[1], fields[2]);
    }
    publishRoutesLocked();
}

juce::String Model::lfoRoutesToText() const
{
    const juce::ScopedLock sl (editLock);
    const juce::String separator = juce::String::charToString (pol.routeSeparator);
    juce::StringArray pieces;
    // Depths are rounded to four decimals here, whereas writeLfoRoutes stores the whole float
    // value.
    for (const auto& r : routes)
        pieces.add (juce::String (r.lfo) + separator + r.target + separator + juce::String (r.depth, 4));
    return pieces.joinIntoString (";");
}
} // namespace qv::mod
