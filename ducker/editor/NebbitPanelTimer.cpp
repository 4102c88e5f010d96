// The panel's part of the shell's 33 ms tick: the preset page's name, edit mark and status; the
// readouts (balance, learn and match, the profile pill); the dip meter; the pup; the see-it
// views; the duck shape; a freshly learned reference. Everything is change-driven: only what
// changed is repainted, and after 150 quiet ticks the pup and the see-it view slow down.

#include "ducker/editor/NebbitPanel.h"

#include "ducker/processor/NebbitParameters.h"

#include <cmath>

namespace qv::ducker
{
void NebbitPanel::tick()
{
    presets.setHint (hint);
    presets.tick();
    if (presets.isOpen())
        return;

    readoutsMark = {};
    refreshReadouts();

    const auto& engine = processor.engine();
    const int last = engine.lastCell.load();
    const BarCell* cell = last >= 0 && last < DuckEngine::numCells ? &engine.barCells[(size_t) last] : nullptr;
    const bool quiet = std::abs (balance.duckNow) <= 0.01f
                       && (cell == nullptr
                           || (cell->kick.load() <= 1.0e-4f && cell->bassIn.load() <= 1.0e-4f && cell->bassOut.load() <= 1.0e-4f));
    idleTicks = quiet ? idleTicks + 1 : 0;

    // Dip meter: the engine's deepest dip is taken by exchange, so none between two ticks is lost.
    const float now = std::abs (balance.duckNow);
    const float deepest = -processor.engine().deepestDip.exchange (0.0f);
    if (std::abs (now - dipShown) > 0.05f || std::max (deepest, now) > dipMax)
    {
        dipShown = now;
        dipMax = std::max ({ dipMax, now, deepest });
        if (! readoutsMark.contains (dipArea))
            repaint (dipArea);
    }

    if (display.pup())
        tickPup();
    if (display.live())
        tickSeeIt();

    if (tab == "DUCK")
    {
        const ShapeNumbers shape { processor.plainValue (ids::depth), processor.plainValue (ids::length),
                                   processor.plainValue (ids::delay), look.palette.dark ? 1.0f : 0.0f };
        if (shape != shapeNumbers)
        {
            shapeNumbers = shape;
            repaint (300, 516, 520, 90);
        }
    }
    else
    {
        shapeNumbers.reset();
    }

    // The lows note under the switch follows the split and the switch.
    const int lowsKey = lowsSwitch->isOn() ? juce::roundToInt (processor.plainValue (ids::split)) : -1;
    if (lowsKey != lowsNoteKey)
    {
        lowsNoteKey = lowsKey;
        repaint (27, 466, 208, 22);
    }

    Profile reference;
    if (processor.takeLearnedReference (reference))
        offerLearnedReference (reference);
}

void NebbitPanel::tickPup()
{
    float dt = 1.0f / 30.0f;
    if (idleTicks <= 150)
    {
        pupSlowTicks = 0;
    }
    else
    {
        // Long silence: one step in five ticks.
        if (++pupSlowTicks < 5)
            return;
        dt = (float) pupSlowTicks / 30.0f;
        pupSlowTicks = 0;
    }

    const auto& engine = processor.engine();
    const int last = engine.lastCell.load();
    mascot::Pulse pulse;
    if (last >= 0 && last < DuckEngine::numCells)
    {
        const auto& cell = engine.barCells[(size_t) last];
        const float kick = cell.kick.load(), gainDb = cell.gainDb.load();
        pupSinceHit += dt;
        pulse.beat = kick > 0.04f && kick > pupLastKick * 1.6f + 0.02f && pupSinceHit > 0.15f;
        if (pulse.beat)
            pupSinceHit = 0.0f;
        pupLastKick = kick;
        pulse.effort = juce::jlimit (0.0f, 1.0f, -gainDb / 18.0f);
        pulse.duckDb = std::max (-gainDb, 0.0f);
        pulse.level = juce::jlimit (0.0f, 1.0f, cell.bassOut.load() * 2.5f);
    }
    pupView.tick (pulse, dt);
}

void NebbitPanel::tickSeeIt()
{
    // The control being worked with; a later match wins. Under the pointer as the shell's watch
    // saw it, and named by a reference to a kept text: this runs on every tick, and a question to
    // the window system or a made string would allocate each time.
    juce::StringRef id;
    for (auto& [paramId, knob] : knobs)
        if (knob->isVisible() && (pointer.isOver (*knob) || knob->isMouseButtonDown (true)))
            id = paramId;
    if (pointer.isOver (*lowsSwitch))
        id = ids::lowsonly;
    if (pointer.isOver (quickTrim))
        id = ids::trim;

    if (id.isNotEmpty())
        duckSee.spectrumMode = id == juce::StringRef (ids::lowsonly) || id == juce::StringRef (ids::split);
    const bool spectrum = id.isEmpty();
    if (spectrum != seeShowsSpectrum)
    {
        seeShowsSpectrum = spectrum;
        duckSee.setVisible (! spectrum);
        seeView.setVisible (spectrum);
        if (spectrum)
            seeView.clearTraces();
    }
    const int mode = 2 * (duckSee.spectrumMode ? 1 : 0) + (spectrum ? 1 : 0);
    if (idleTicks <= 150 || mode != seeModeShown)
    {
        seeModeShown = mode;
        if (spectrum)
        {
            seeView.pull();
            seeView.repaint();
        }
        else
        {
            duckSee.update();
            duckSee.repaint();
        }
    }
}
} // namespace qv::ducker
