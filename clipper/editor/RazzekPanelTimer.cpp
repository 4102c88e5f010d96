// The panel's part of the shell's 33 ms tick: the scope and band repaints, the live view's mode
// from the control under the mouse, the shaved meter, the output meter, the pup and the small
// repaints of the static face.

#include "clipper/dsp/Published.h"
#include "clipper/editor/RazzekPanel.h"
#include "clipper/processor/FactoryPresets.h"
#include "clipper/processor/RazzekParameters.h"
#include "clipper/processor/RazzekProcessor.h"

namespace qv::clipper
{
namespace
{
bool active (juce::Component& c) { return c.isMouseOverOrDragging (true); }
} // namespace

void RazzekPanel::tick()
{
    // Silence count, from the values as they stand before this tick takes them.
    auto& pub = processor.published();
    if (pub.outputPeakLeft.load() > 0.0001f || pub.outputPeakRight.load() > 0.0001f || shavedShown > 0.01f)
        silentTicks = 0;
    else
        ++silentTicks;

    // The scope repaints for every new column, drive change and palette change.
    const auto newScopeKey = std::make_tuple (pub.columns.writeIndex.load(), value (ids::drive), look.palette.dark);
    if (newScopeKey != scopeKey)
    {
        scopeKey = newScopeKey;
        scope.repaint();
    }

    // Live view.
    if (display.live())
        updateLiveView();

    // Shaved display: jumps up to each new maximum, falls 10 % per tick.
    const float s = clipper::takeMax (pub.shavedDb);
    const float candidate = std::max (shavedShown * 0.9f, s);
    if (std::abs (candidate - shavedShown) > 0.01f || s > shavedHeld)
    {
        shavedShown = candidate;
        shavedHeld = std::max (shavedHeld, s);
        repaint (shavedArea());
    }

    // Output meter (it repaints itself only when something moved).
    const float left = clipper::takeMax (pub.outputPeakLeft);
    const float right = clipper::takeMax (pub.outputPeakRight);
    outputMeter.setLevels (left, right);

    // Pup.
    if (display.pup())
        updatePup (s, left, right);

    // Small repaints of the static face.
    const auto bounds = getLocalBounds();
    if (clipMode() != lastClipMode)
    {
        lastClipMode = clipMode();
        release.setVisible (lastClipMode == 2);
        modeSwitch.repaint();
        repaint (juce::Rectangle<int>::leftTopRightBottom (20, 380, 250, 630).getIntersection (bounds));
    }
    const float key = value (ids::drive) * 1000.0f + value (ids::density);
    if (key != lastDriveDensityKey)
    {
        lastDriveDensityKey = key;
        repaint (juce::Rectangle<int>::leftTopRightBottom (20, 490, 140, 610).getIntersection (bounds));
    }
    const bool full = bandIsFullRange();
    if (full != lastFullRange)
    {
        lastFullRange = full;
        repaint (juce::Rectangle<int>::leftTopRightBottom (460, 540, 660, 600).getIntersection (bounds));
    }

    // Band selector.
    const auto newBandKey = std::make_tuple (value (ids::bandlo), value (ids::bandhi), look.palette.dark);
    if (newBandKey != bandKey)
    {
        bandKey = newBandKey;
        band.repaint();
    }

    // A program change made by the host, seen against the factory list's own text: the host's
    // program name is a string made for each call.
    const auto& programs = clipper::factoryTable().rows();
    const int program = juce::jlimit (0, (int) programs.size() - 1, processor.getCurrentProgram());
    if (presetPill.title != programs[(size_t) program].name || processor.isProgramEdited() != shownEdited)
        refreshProgramPill();
}

RazzekPanel::LiveChoice RazzekPanel::liveChoiceFor (juce::StringRef control, int mode)
{
    const auto is = [control] (const char* name) { return control == juce::StringRef (name); };
    if (is ("volume"))
        return { live::View::Levels, "THE LEVEL, LIVE" };
    if (is ("release"))
        return { live::View::Levels, "THE LIMITER, LIVE" };
    if (is ("band"))
        return { live::View::Spectrum, "WHERE IT CLIPS" };
    if (is ("density"))
        return { live::View::Scope, "THE SHAPE, LIVE: QUIET PARTS COME UP" };
    if (is ("drive") || is ("mode"))
        return { live::View::Scope, mode == 2   ? "THE SHAPE, LIVE: THE PEAKS GET LOWERED"
                                   : mode == 1 ? "THE SHAPE, LIVE: THE PEAKS GET CUT FLAT"
                                               : "THE SHAPE, LIVE: THE PEAKS GET ROUNDED" };
    return { live::View::Waterfall, "THE SOUND'S FREQUENCIES AS THEY MOVE, LIVE" };
}

void RazzekPanel::updateLiveView()
{
    // The control being worked with; a later line wins. Literals and the pointer as the shell's
    // watch saw it: this runs on every tick, and a made string or a question to the window system
    // would allocate each time.
    const char* control = "";
    const auto over = [this] (const juce::Component& c) { return pointer.isOver (c); };
    if (active (drive))
        control = "drive";
    if (active (volume) || over (link))
        control = "volume";
    if (active (density))
        control = "density";
    if (active (release))
        control = "release";
    if (active (bandLo) || active (bandHi) || over (band) || over (bandCaption))
        control = "band";
    if (over (modeSwitch))
        control = "mode";

    const auto [mode, caption] = liveChoiceFor (control, clipMode());
    liveView.mode = mode;
    if (liveView.title != caption)
        liveView.title = caption;
    // After about five seconds without sound the view rests until the control changes.
    if (silentTicks < 151 || mode != lastLiveMode || lastLiveCaption != caption)
    {
        lastLiveMode = mode;
        if (lastLiveCaption != caption)
            lastLiveCaption = caption;
        liveView.pull();
        liveView.repaint();
    }
}

void RazzekPanel::updatePup (float shaved, float left, float right)
{
    float dt = 1.0f / 30.0f;
    if (silentTicks >= 151)
    {
        // Long silence: one update in five ticks.
        if (++pupSlowTicks < 5)
            return;
        dt = 5.0f / 30.0f;
    }
    pupSlowTicks = 0;

    sinceHit += dt;
    const bool hit = shaved > 0.8f && shaved > pupEnvelope + 0.6f && sinceHit > 0.15f;
    if (hit)
        sinceHit = 0.0f;
    pupEnvelope = std::max (pupEnvelope * 0.8f, shaved);

    mascot::Pulse pulse;
    pulse.effort = juce::jlimit (0.0f, 1.0f, shavedShown / 6.0f); // squashed by what gets shaved
    pulse.level = juce::jlimit (0.0f, 1.0f, std::max (left, right) * 1.2f);
    pulse.beat = hit;
    pulse.status = shavedShown > 0.1f ? "SHAVING  -" + juce::String (shavedShown, 1) + " DB" : juce::String ("NOTHING TO SHAVE");
    pup.tick (pulse, dt);
}
} // namespace qv::clipper
