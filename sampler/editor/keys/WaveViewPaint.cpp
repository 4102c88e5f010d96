// Painting the wave view: the header line (title, layer controls, tempo or length, key), the overview
// strip with the shown range, then inside the wave area the loop, the kept waveform image, the
// parts cut from the sound, its cuts or slices, the hovered key's other sounds, the marked part
// and its chip, the fades, the start, end and loop marks, the freeze point and the play heads.

#include "sampler/editor/keys/WaveView.h"

#include "sampler/drops/SoundKeys.h"
#include "sampler/dsp/SoundModes.h"
#include "sampler/editor/Palettes.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/KitModes.h"
#include "sampler/processor/KitState.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
namespace
{
juce::String decimals (double v, double nearWhole, int places)
{
    // Writes a value near a whole number without decimals: with nearWhole 0.05 and one place,
    // 119.97 becomes 120 and 119.9 stays 119.9.
    return std::abs (v - std::round (v)) < nearWhole ? juce::String ((int) std::round (v)) : juce::String (v, places);
}

void centred (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, const juce::Font& f, juce::Colour c)
{
    uikit::drawText (g, text, r, f, c, juce::Justification::centred);
}
} // namespace

void WaveView::paint (juce::Graphics& g)
{
    const auto& p = kitui::paletteOf (this);
    const float w = (float) getWidth(), h = (float) getHeight(), ww = waveWidth(), a = waveHeight();
    g.setColour (p.field.withAlpha (0.55f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 16.0f);
    if (dragOver)
    {
        juce::Path outline, dashed;
        outline.addRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 16.0f);
        const float dashes[2] = { 6.0f, 4.0f };
        juce::PathStrokeType (2.5f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (p.accent);
        g.fillPath (dashed);
    }
    const auto* s = pickedSound();
    if (s == nullptr)
    {
        // Empty boxes contain no point, so controls of an earlier paint can't be hit.
        prevLayerBox = nextLayerBox = removeBox = tempoBox = {};
        centred (g, "DROP A SAMPLE HERE", { 12.0f, 30.0f + (a - 30.0f) / 2.0f - 10.0f, ww, 30.0f }, uikit::monoFont (14.0f, 0.2f), p.text);
        centred (g, "OR ONTO A KEY BELOW. WAV, AIFF, FLAC, MP3 AND OGG", { 12.0f, 30.0f + (a - 16.0f) / 2.0f + 18.0f, ww, 16.0f },
                 uikit::monoFont (9.0f, 0.12f), p.dim);
        return;
    }
    // Drawn with or without a sample, so the layer boxes elementAt uses exist even while the file
    // is loading or missing.
    paintHeader (g, *s);
    if (const auto* sample = pickedSample())
        paintWave (g, *s, *sample);
    else
    {
        const bool missing = s->missing;
        centred (g, missing ? "MISSING" : "LOADING", { 12.0f, 30.0f + (a - 30.0f) / 2.0f - 10.0f, ww, 30.0f }, uikit::monoFont (16.0f, 0.2f),
                 missing ? juce::Colour (0xffe25b4f) : p.text);
        const auto file = s->path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false).toUpperCase();
        centred (g, missing ? "WE CAN'T FIND " + file + ". THE KEY STAYS QUIET" : juce::String ("READING THE FILE"),
                 { 12.0f, 30.0f + (a - 16.0f) / 2.0f + 18.0f, ww, 16.0f }, uikit::monoFont (9.0f, 0.12f), p.dim);
    }
}

// Lays the header out from the right. o is the width left for the title; the layer controls, the
// tempo button and the key text lower it in turn, which is why the title is drawn last. This
// method also sets the hit boxes that elementAt tests, so what is drawn and what can be clicked
// must change together.
void WaveView::paintHeader (juce::Graphics& g, const Zone& s)
{
    const auto& p = kitui::paletteOf (this);
    const auto& zones = processor.editing().zones();
    const float ww = waveWidth();
    const PlayMode mode = modes::effective (s, processor.modes().kitMode());
    juce::String title;
    if (s.preview)
        title = "PREVIEW   .   " + s.getDisplayName().toUpperCase();
    else
    {
        title = s.getDisplayName().toUpperCase() + "   .   ";
        if (s.source)
        {
            // Counts the direct children, slices included.
            const int n = (int) std::count_if (zones.begin(), zones.end(), [&s] (const Zone& z) { return z.parent == s.id; });
            title << "SOURCE   .   " << n << (n == 1 ? " PART" : " PARTS");
        }
        else
        {
            if (s.keyLow == s.keyHigh)
                title << "KEY " << kitui::noteName (s.keyLow);
            else if (s.keyLow == 0 && s.keyHigh == 127)
                title << "ALL KEYS";
            else
                title << kitui::noteName (s.keyLow) << " TO " << kitui::noteName (s.keyHigh);
            if (mode != PlayMode::beats)
            {
                title << "   .   ROOT " << kitui::noteName (s.root);
                // The pitch is compared after rounding, so 59.6 matches root 60.
                if (s.sample != nullptr && s.sample->pitch > 0.0f && std::lround (s.sample->pitch) == s.root)
                    title << " (FOUND)";
            }
        }
    }

    float o = ww;
    const auto* sample = pickedSample();
    const bool tempo = sample != nullptr && s.bpm > 0.0f;
    const auto layers = layersOfPickedKey();
    const bool layerControls = layers.size() >= 2 && ! s.source;
    if (! layerControls)
    {
        // elementAt checks just the number of layers, so for a source the boxes must be emptied
        // here to stay unclickable.
        prevLayerBox = nextLayerBox = removeBox = {};
        o = ww - 110.0f;
    }
    else
    {
        // e is the right edge for the layer controls, moved 136 pixels left when the tempo button
        // needs the corner. With a wave width of 600 and no tempo, e is 612, the left arrow starts
        // at 276 and the title, from x 16 and 254 wide, ends 6 pixels before it.
        const float e = 12.0f + ww - (tempo ? 136.0f : 0.0f);
        prevLayerBox = { e - 336.0f, 6.0f, 22.0f, 20.0f };
        nextLayerBox = { e - 222.0f, 6.0f, 22.0f, 20.0f };
        removeBox = { e - 192.0f, 6.0f, 78.0f, 20.0f };
        for (const int box : { (int) prevLayer, (int) nextLayer })
        {
            const auto r = box == prevLayer ? prevLayerBox : nextLayerBox;
            const float d = box == prevLayer ? 3.0f : -3.0f, cx = r.getCentreX(), cy = r.getCentreY();
            juce::Path chevron;
            chevron.startNewSubPath (cx + d, cy - 5.0f);
            chevron.lineTo (cx - d, cy);
            chevron.lineTo (cx + d, cy + 5.0f);
            g.setColour (hover == box ? p.accent : p.text);
            g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        // A pick missing from the list is shown as layer 1, matching stepLayer.
        const int at = layers.indexOf (processor.editing().picked());
        centred (g, "LAYER " + juce::String (at < 0 ? 1 : at + 1) + " / " + juce::String (layers.size()),
                 { prevLayerBox.getRight(), 6.0f, nextLayerBox.getX() - prevLayerBox.getRight(), 20.0f }, uikit::monoFont (8.5f, 0.1f), p.accent);
        g.setColour (hover == removeLayerBox ? p.accent : p.line);
        g.drawRoundedRectangle (removeBox.reduced (1.0f), 9.0f, 1.5f);
        centred (g, "REMOVE", removeBox, uikit::monoFont (8.0f, 0.1f), hover == removeLayerBox ? p.accent : p.text);
        o = ww - (tempo ? 136.0f : 0.0f) - 346.0f;
    }

    // Emptied first, so a sound without a tempo leaves nothing to click.
    tempoBox = {};
    if (tempo)
    {
        const float bars = s.bars;
        juce::String text = decimals (bars, 0.01, 2) + (std::abs (bars - 1.0f) < 0.01f ? " BAR . " : " BARS . ")
                            + decimals (s.bpm, 0.05, 1) + " BPM";
        const auto font = uikit::monoFont (8.5f, 0.1f);
        const float k = uikit::textWidth (font, text) + 22.0f;
        // The button grows leftwards with its text, its right edge fixed to the wave's. 2 bars at
        // 119.97 reads 2 BARS . 120 BPM.
        tempoBox = { 12.0f + ww - k, 6.0f, k, 20.0f };
        g.setColour (hover == tempoButton ? p.accent : p.line);
        g.drawRoundedRectangle (tempoBox.reduced (0.75f), 10.0f, 1.5f);
        centred (g, text, tempoBox, font, hover == tempoButton ? p.accent : p.text);
        // The smaller limit wins, so a long tempo text can shorten the title but not give it more
        // room.
        o = juce::jmin (o, tempoBox.getX() - 24.0f - (layerControls ? 236.0f : 0.0f));
    }
    else if (sample != nullptr)
        uikit::drawText (g, kitui::formatSeconds (sample->getLengthSeconds()), { 12.0f + ww - 106.0f, 8.0f, 102.0f, 16.0f },
                       uikit::sansFont (14.0f, 0.0f), p.dim, juce::Justification::centredRight);

    // The sound's musical key, where the layer controls leave room for it.
    if (sample != nullptr && ! layerControls)
        if (const auto& text = keyTextOf (s); text.isNotEmpty())
        {
            const auto font = uikit::monoFont (8.5f, 0.1f);
            const float width = uikit::textWidth (font, text) + 4.0f;
            // Ends 14 pixels before the tempo button, or 6 before the length text, which starts
            // 106 pixels from the wave's right edge.
            const float right = tempo ? tempoBox.getX() - 14.0f : 12.0f + ww - 112.0f;
            const juce::Rectangle<float> box (right - width, 6.0f, width, 20.0f);
            uikit::drawText (g, text, box, font, kitui::onColour (p), juce::Justification::centredRight);
            o = juce::jmin (o, box.getX() - 24.0f);
        }

    uikit::drawText (g, title, { 16.0f, 8.0f, juce::jmax (0.0f, o), 16.0f }, uikit::monoFont (9.0f, 0.12f), p.text,
                   juce::Justification::centredLeft);
}

const juce::String& WaveView::keyTextOf (const Zone& s)
{
    // Rebuilds the text when one of these four changes. Anything else the label depends on would
    // have to join this test, or the old text stays. s must be the picked sound, because the text
    // is worked out from picked() rather than from s.
    if (shownKey.id != s.id || shownKey.sample != s.sample.get() || shownKey.label != s.label || shownKey.path != s.path)
    {
        shownKey = { s.id, s.label, s.path, {}, s.sample.get() };
        shownKey.text = soundinfo::keyLabel (processor.kitEdits().keyOfZone (processor.editing().picked()), true);
    }
    return shownKey.text;
}

// Paints from back to front: the strip, the loop shade, the kept image, then parts, slices, other
// sounds and the mark, with the handles and play heads on top. The strip comes before the clip is
// set, since it lies below the clipped region.
void WaveView::paintWave (juce::Graphics& g, const Zone& s, const Sample& sample)
{
    const auto& p = kitui::paletteOf (this);
    const float h = (float) getHeight(), ww = waveWidth(), a = waveHeight();
    const auto& zones = processor.editing().zones();

    // The overview strip: the whole sound, with the shown range shaded.
    const float b = h - 16.0f;
    const int bins = (int) sample.overview.size() / 2;
    const int W = (int) ww;
    g.setColour (p.line.withAlpha (0.5f));
    for (int x = 0; x < W && bins > 0; x += 2)
    {
        // Maps the pixel pair to bins: 1000 bins over 500 pixels give bins 4 to 7 for x = 2. The
        // jmax keeps at least one bin when there are fewer bins than bars.
        const int from = juce::jlimit (0, bins - 1, bins * x / W);
        const int to = juce::jmax (from + 1, juce::jmin (bins, bins * (x + 2) / W));
        float peak = 0.0f;
        // Low values are negated, so peak is the largest magnitude either way.
        for (int i = from; i < to; ++i)
            peak = juce::jmax (peak, -sample.overview[(size_t) i * 2], sample.overview[(size_t) i * 2 + 1]);
        const float n = juce::jmax (1.0f, 9.0f * peak);
        g.fillRect (12.0f + (float) x, b + 4.5f - n / 2.0f, 1.5f, n);
    }
    const juce::Rectangle<float> shown (12.0f + (float) viewStart * ww, b - 1.0f, (float) (viewEnd - viewStart) * ww, 11.0f);
    g.setColour (p.accent.withAlpha (viewEnd - viewStart < 0.999 ? 0.35f : 0.12f));
    g.fillRoundedRectangle (shown, 2.0f);
    if (hover == overviewStrip)
    {
        g.setColour (p.accent);
        g.drawRoundedRectangle (shown, 2.0f, 1.2f);
    }

    juce::Graphics::ScopedSaveState clip (g);
    // The clip reaches 10 pixels past the wave on both sides, so the 18 pixel tags of lines at its
    // very edge aren't cut.
    g.reduceClipRegion (juce::Rectangle<float> (2.0f, 30.0f, ww + 20.0f, a).toNearestInt());
    const float top = 30.0f, bottom = 30.0f + a;
    const auto span = [&] (double from, double to) {
        const float x0 = px (juce::jmin (from, to)), x1 = px (juce::jmax (from, to));
        return juce::Rectangle<float> (x0, top, x1 - x0, a);
    };
    if (s.loop && ! s.freeze)
    {
        // Lies under the waveform, whose image is transparent between the bars.
        g.setColour (p.accent.withAlpha (0.14f));
        g.fillRect (span (s.loopStart, s.loopEnd));
    }

    const WaveLook look { p.dark, p.accent, p.line };
    // Rendering at the display's pixel scale and drawing back by its inverse keeps one image pixel
    // per screen pixel; at scale 2 the image is twice as wide and high as the view.
    const float scale = (float) juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    g.setOpacity (1.0f); // an image takes the opacity of the last colour set
    g.drawImageTransformed (waveCache.get (sample, viewStart, viewEnd, s.start, s.end, waveArea(), { getWidth(), getHeight() }, look, scale),
                            juce::AffineTransform::scale (1.0f / scale));

    // Parts cut from this sound onto other keys.
    static const juce::Colour partColours[4] = { juce::Colour (0xffe25b4f), juce::Colour (0xff4f8fe0), juce::Colour (0xff4cb87c),
                                                 juce::Colour (0xffb07ce8) };
    int drawn = 0;
    for (const auto& part : zones)
    {
        // Sounds with a slice number are left out here; the numbered marks further down show where
        // the cuts lie.
        if (part.parent != s.id || part.id == s.id || part.slice >= 1)
            continue;
        // Counts drawn parts only, so rows and colours follow one another without gaps. The bars
        // take 3 rows 7 pixels apart and 4 colours in turn: the fourth part is back in the lowest
        // row with the last colour.
        const int i = drawn++;
        const float x0 = px (part.start), y = bottom - 24.0f - 7.0f * (float) (i % 3);
        g.setColour (partColours[i % 4]);
        g.fillRoundedRectangle (x0, y, juce::jmax (px (part.end), x0 + 2.0f) - x0, 4.0f, 2.0f);
        g.fillRect (x0, 44.0f, 1.0f, a - 14.0f);
        const juce::Rectangle<float> chip (x0, y - 14.0f, 34.0f, 12.0f);
        g.fillRoundedRectangle (chip, 3.0f);
        centred (g, kitui::noteName (part.keyLow).toUpperCase(), chip, uikit::monoFont (7.5f, 0.04f), juce::Colours::white);
    }

    // Slices while the chop controls show, else the hand-made cuts, of the sound cut from.
    const int u = processor.kitEdits().parentZoneIndex (processor.editing().picked());
    // Marks are positions in the parent's sample, so they are drawn only if that is the one on
    // screen.
    if (processor.editing().list().isValidIndex (u) && zones[(size_t) u].sample.get() == &sample)
    {
        const auto& parent = zones[(size_t) u];
        std::vector<double> marks;
        if (showSlices && parent.chopBy != ChopBy::byHand)
        {
            marks = processor.kitEdits().findSlices (parent);
            // The first slice's start gets no line, so the first line left opens slice 2.
            // Hand-made cuts have no such entry, and their first line is also numbered 2; hence i
            // + 2 below.
            if (! marks.empty())
                marks.erase (marks.begin());
        }
        else
            marks.assign (parent.cuts.begin(), parent.cuts.end());
        for (size_t i = 0; i < marks.size(); ++i)
        {
            const float x = px (marks[i]);
            g.setColour (p.text.withAlpha ((juce::uint8) 0xd9));
            g.fillRect (x - 0.75f, 44.0f, 1.5f, a - 14.0f);
            uikit::drawText (g, juce::String ((int) i + 2), { x + 2.0f, 44.0f, 22.0f, 11.0f }, uikit::monoFont (7.0f, 0.0f), p.text,
                           juce::Justification::centredLeft);
        }
    }

    // The hovered key's other sounds on this sample.
    if (processor.kitState().window().hoveredKey() >= 0)
        for (const int i : processor.kitEdits().zonesOnKey (processor.kitState().window().hoveredKey()))
        {
            const auto& other = zones[(size_t) i];
            // Start and end of a sound on another sample would mean nothing on this waveform.
            if (other.id == s.id || other.sample.get() != &sample)
                continue;
            g.setColour (p.accent.withAlpha (0.22f));
            g.fillRect (span (other.start, other.end));
            g.setColour (p.accent);
            g.drawRect (span (other.start, other.end));
        }

    if (partFrom < partTo)
    {
        g.setColour (p.text.withAlpha ((juce::uint8) 0x24));
        g.fillRect (span (partFrom, partTo));
        g.setColour (p.text.withAlpha ((juce::uint8) 0x99));
        g.drawRect (span (partFrom, partTo));
    }
    // The chip stays while a part is marked; without one it shows just when the mouse is over the
    // view or dragging.
    if (const auto r = partChipBounds(); ! r.isEmpty() && (partFrom < partTo || isMouseOverOrDragging (true)))
    {
        g.setColour (hover == partChip ? p.accent : p.back.withAlpha (0.85f));
        g.fillRoundedRectangle (r, 10.0f);
        g.setColour (p.accent);
        g.drawRoundedRectangle (r.reduced (0.75f), 10.0f, 1.5f);
        centred (g, "DRAG TO A KEY", r, uikit::monoFont (8.0f, 0.1f), hover == partChip ? kitui::inkOnAccent (p) : p.text);
    }
    paintMarks (g, s);
    paintPlayHeads (g);
}

void WaveView::paintMarks (juce::Graphics& g, const Zone& s)
{
    const auto& p = kitui::paletteOf (this);
    const float a = waveHeight(), bottom = 30.0f + a;
    const auto played = playedOf (s);
    const auto handles = fadeHandles (s);
    g.setColour (p.text.withAlpha ((juce::uint8) 0xb2));
    // The ramp goes from the played edge at the bottom to the handle at the top. For a reversed
    // sound p0 is its end, so the fade in leaves from there, while the S and E marks keep to start
    // and end.
    g.drawLine (px (played.p0), bottom, handles.x, 36.0f, 1.5f);
    g.drawLine (px (played.p1), bottom, handles.y, 36.0f, 1.5f);
    for (const int code : { (int) fadeIn, (int) fadeOut })
    {
        const float x = code == fadeIn ? handles.x : handles.y;
        g.setColour (hover == code || dragMode == code ? p.accent : p.text);
        g.fillEllipse (x - 5.0f, 31.0f, 10.0f, 10.0f);
    }
    drawMark (g, s.start, startLine, "S", false);
    drawMark (g, s.end, endLine, "E", false);
    // The same condition as in elementAt, so a loop line can be grabbed when it is drawn.
    if (s.loop && ! s.freeze)
    {
        drawMark (g, s.loopStart, loopStart, "L", true);
        drawMark (g, s.loopEnd, loopEnd, "L", true);
    }
    if (s.freeze)
    {
        const float x = px (played.p0 + (played.p1 - played.p0) * s.freezeAt);
        g.setColour (hover == freezePoint || dragMode == freezePoint ? p.accent : p.text);
        juce::Path star;
        star.addStar ({ x, 30.0f + a / 2.0f }, 6, 4.0f, 10.0f);
        g.fillPath (star);
        g.fillRect (x - 1.0f, 44.0f, 2.0f, a - 14.0f);
    }
}

// code is the Element the mark stands for, compared with hover and dragMode for its colour, so a
// line stays lit while it is dragged. The letter tag sits centred on the line at the bottom of the
// wave and is painted over it.
void WaveView::drawMark (juce::Graphics& g, double position, int code, const juce::String& letter, bool dashed)
{
    const auto& p = kitui::paletteOf (this);
    const float a = waveHeight(), bottom = 30.0f + a, x = px (position);
    const auto colour = hover == code || dragMode == code ? p.accent : p.text;
    g.setColour (colour);
    if (dashed)
        for (float y = 44.0f; y < bottom; y += 7.0f)
            g.fillRect (x - 1.0f, y, 2.0f, 4.0f);
    else
        g.fillRect (x - 1.0f, 44.0f, 2.0f, a - 14.0f);
    const juce::Rectangle<float> tag (x - 9.0f, bottom - 14.0f, 18.0f, 14.0f);
    g.fillRoundedRectangle (tag, 4.0f);
    centred (g, letter, tag, uikit::monoFont (8.0f, 0.0f), p.back);
}
} // namespace qv::sampler
