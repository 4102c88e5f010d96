// The play heads: a thin line where each voice playing the picked sound is in its sample. The
// positions come from the audio thread once per block (PlayHeads.h); the panel's tick takes them
// and repaints only the strips the heads left and reached, so a held note costs a few narrow
// repaints a tick rather than the whole waveform.

#include "sampler/editor/keys/WaveView.h"

#include "sampler/dsp/LiveService.h"
#include "sampler/editor/Palettes.h"

namespace qv::sampler
{
void WaveView::refreshPlayHeads()
{
    nextPixels.clear();
    int count = 0;
    const auto* s = pickedSound();
    if (s != nullptr && pickedSample() != nullptr)
        for (int slot = 0; slot < PlayHeads::slots; ++slot)
        {
            const float at = processor.live().playHeads().positionOf (slot);
            if (at < 0.0f || processor.live().playHeads().zoneIdOf (slot) != s->id)
                continue;
            headPositions[(size_t) count++] = at;
            nextPixels.push_back (juce::roundToInt (px (at)));
        }
    headCount = count;
    if (nextPixels == headPixels)
        return;
    const int top = 30, height = (int) std::ceil (waveHeight());
    for (const auto* xs : { &headPixels, &nextPixels })
        for (const int x : *xs)
            repaint (x - 2, top, 4, height);
    std::swap (headPixels, nextPixels);
}

void WaveView::paintPlayHeads (juce::Graphics& g)
{
    if (headCount == 0)
        return;
    const auto& p = kitui::paletteOf (this);
    const float a = waveHeight();
    g.setColour (p.text.withAlpha ((juce::uint8) 0xcc));
    for (int i = 0; i < headCount; ++i)
        g.fillRect (px (headPositions[(size_t) i]) - 0.75f, 30.0f, 1.5f, a);
}
} // namespace qv::sampler
