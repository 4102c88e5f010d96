#pragma once

// The meters plug-in's shared names and small helpers: meter indices and names, the marker
// record and its colours, the loudness targets, the dB text, and which meter and marker are in
// focus. The name lists are function-local statics built once (thread-safe initialisation) and
// never changed; everything else is a pure function.

#include <juce_graphics/juce_graphics.h>

namespace qv::meters
{
class LumetraProcessor;

/** Meter indices, shared by the strips, the masks, the markers and the advice. */
enum Meter
{
    peakMeter = 0, truePeakMeter, rmsMeter, vuMeter, momentaryMeter, shortTermMeter, integratedMeter,
    rangeMeter, correlationMeter, numMeters
};

struct Marker
{
    float value = 0.0f;  // in the meter's unit
    juce::String name;   // may be empty
    int colour = 0;      // 0..5, see markerColour

    bool operator== (const Marker& o) const { return value == o.value && name == o.name && colour == o.colour; }
};

static constexpr int maxMarkersPerMeter = 8;
static constexpr int numMarkerColours = 6;
static constexpr int numTargets = 6;

/** "peak", "true peak", "rms", "vu", "momentary", "short term", "integrated", "range", "correlation". */
const juce::StringArray& meterNames();
/** "orange", "blue", "purple", "pink", "teal", "yellow". */
const juce::StringArray& markerColourNames();
/** "none", "spotify  -14", "youtube  -14", "apple music  -16", "club  -8", "broadcast  -23". */
const juce::StringArray& targetNames();

/** The marker colour of an index (below 0 the first, above 5 the last). */
juce::Colour markerColour (int index);
/** The integrated loudness of a target index: -200 for none or below 0, the last above 5. */
float targetLufs (int index);

/** "0 db" within 0.05 of zero, else a signed number with one decimal and " db" (+3.5 db, -12.0 db). */
juce::String dbText (float db);

/** The meter whose markers are in focus: the chosen one, else the first shown meter with
    markers, the first with markers, the first shown but integrated and range, else short term. */
int focusMeter (const LumetraProcessor& p);
/** The marker of focusMeter in focus: -1 when it has none, the chosen one when valid, else 0. */
int focusMarkerIndex (const LumetraProcessor& p);

/** The warning red, the accent green and the amber of the meters. */
inline const juce::Colour warningRed { 0xffe5484d };
inline const juce::Colour accentGreen { 0xff42c87a };
inline const juce::Colour amberYellow { 0xffe8c547 };
} // namespace qv::meters
