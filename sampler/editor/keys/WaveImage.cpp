/*
 * Renders a waveform into an image and reuses it while a text key built from the drawing inputs
 * stays the same. On a miss, get picks one data source for the whole view through waveSourceFor,
 * then asks columnRange for the low and high of each pixel column and fills one bar per column.
 * Positions are fractions of the sample's length, so the same q serves bins and raw samples. The
 * overviews hold interleaved low, high pairs, which is why their sizes are halved.
 */
#include "sampler/editor/keys/WaveImage.h"

namespace qv::sampler
{
int waveSourceFor (const Sample& s, double viewStart, double viewEnd, int columns)
{
    const double samples = s.getNumFrames();
    // spp is samples per pixel column. With 48000 samples, the whole sound over 1000 columns gives
    // 48, above 48000 / 1024 = 46.9, so the coarse bins serve; half the sound gives 24 and takes
    // the fine ones.
    const double spp = (viewEnd - viewStart) * samples / juce::jmax (1, columns);
    const int source = spp >= samples / 1024.0 ? 0 : 1;
    const auto& bins = source == 0 ? s.overview : s.fineOverview;
    const double binCount = juce::jmax<double> (1.0, (double) (bins.size() / 2));
    return spp < samples / binCount ? 2 : source;
}

ColumnRange columnRange (const Sample& s, int source, double q0, double q1)
{
    ColumnRange r;
    const int samples = s.getNumFrames();
    if (source == 2 || (source == 0 ? s.overview : s.fineOverview).empty())
    {
        const int channels = s.getNumChannels();
        if (samples <= 0 || channels <= 0)
            return r;
        const int a = juce::jlimit (0, samples - 1, (int) (q0 * samples));
        // The extra sample past the ceiling makes neighbouring columns overlap, so the drawn line
        // has no breaks: q 0.25 to 0.25048 of 10000 samples reads 2500 to 2505, and the next
        // column starts at 2504.
        const int b = juce::jmax (a + 1, juce::jmin (samples, (int) std::ceil (q1 * samples) + 1));
        const float scale = 1.0f / (float) channels;
        for (int i = a; i < b; ++i)
        {
            float v = 0.0f;
            for (int c = 0; c < channels; ++c)
                v += s.audio.getReadPointer (c)[i];
            v *= scale;
            r.lo = juce::jmin (r.lo, v);
            r.hi = juce::jmax (r.hi, v);
        }
        return r;
    }
    const auto& bins = source == 0 ? s.overview : s.fineOverview;
    const int count = (int) bins.size() / 2;
    const int a = juce::jlimit (0, count - 1, (int) std::floor (q0 * count));
    const int b = juce::jmax (a + 1, juce::jmin (count, (int) std::floor (q1 * count)));
    for (int i = a; i < b; ++i)
    {
        r.lo = juce::jmin (r.lo, bins[(size_t) i * 2]);
        r.hi = juce::jmax (r.hi, bins[(size_t) i * 2 + 1]);
    }
    return r;
}

const juce::Image& WaveImage::get (const Sample& s, double viewStart, double viewEnd, float start, float end,
                                   juce::Rectangle<float> area, juce::Point<int> size, const WaveLook& look, float scale)
{
    juce::String description;
    description << juce::String::toHexString ((juce::pointer_sized_int) &s) << "|" << juce::String (viewStart, 9) << "|"
                << juce::String (viewEnd, 9) << "|" << juce::String (start, 7) << "|" << juce::String (end, 7) << "|"
                << area.toString() << "|" << size.toString() << "|" << (look.dark ? 1 : 0) << "|" << look.accent.toString() << "|"
                << look.line.toString() << "|" << juce::String (scale, 0);
    if (description == key && image.isValid())
        return image;
    // The key is stored before drawing, so the early return below also keeps its blank image.
    key = description;
    ++renders;

    image = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) size.x * scale)),
                         juce::jmax (1, juce::roundToInt ((float) size.y * scale)), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    const int columns = (int) area.getWidth();
    if (columns <= 0 || area.getHeight() <= 0.0f || s.getNumFrames() <= 0)
        return image;
    const int source = waveSourceFor (s, viewStart, viewEnd, columns);
    const float half = 0.48f * area.getHeight(), mid = area.getCentreY();
    const double span = viewEnd - viewStart;
    const juce::Colour played = look.dark ? look.accent : look.accent.withAlpha (0.45f), cap (0xff8a6408);
    for (int x = 0; x < columns; ++x)
    {
        const double q0 = viewStart + x * span / columns, q1 = viewStart + (x + 1) * span / columns;
        const auto r = columnRange (s, source, q0, q1);
        // A silent column still gets a 1 pixel bar, from half a pixel above the middle.
        const juce::Rectangle<float> bar (area.getX() + (float) x, mid - juce::jmax (0.5f, r.hi * half), 1.0f,
                                          juce::jmax (1.0f, (r.hi - r.lo) * half));
        const bool inPart = q0 >= start && q0 <= end;
        g.setColour (inPart ? played : look.line);
        g.fillRect (bar);
        if (inPart && ! look.dark)
        {
            // A bar shorter than 1.5 pixels gets caps of its own height, so they stay inside it.
            const float c = juce::jmin (1.5f, bar.getHeight());
            g.setColour (cap);
            g.fillRect (bar.withHeight (c));
            g.fillRect (bar.withY (bar.getBottom() - c).withHeight (c));
        }
    }
    return image;
}
} // namespace qv::sampler
