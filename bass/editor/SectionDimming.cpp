// The bass panel's section dimming: the table of what dims what, and the alpha it sets.

#include "bass/editor/SectionDimming.h"

#include <cmath>

namespace qv::bass::bassui
{
namespace
{
// When a control is drawn dimmed (alpha 0.35): unless every switch of `needs` is on, or when
// every switch of `dimmedBy` is on. A switch is on above 0.5 ("clipmode" counts as on in its
// limit mode, above 1.5).
struct Dim
{
    const char* control;
    std::array<const char*, 2> needs;
    std::array<const char*, 2> dimmedBy;
};
const Dim dims[] = {
    // The effects, behind their own switch and the page's "fx" switch.
    { "chmix", { "fxon", "chon" }, {} },     { "chrate", { "fxon", "chon" }, {} },   { "chdepth", { "fxon", "chon" }, {} },
    { "chlo", { "fxon", "chon" }, {} },      { "chhi", { "fxon", "chon" }, {} },     { "dlmix", { "fxon", "dlon" }, {} },
    { "dltime", { "fxon", "dlon" }, {} },    { "dlfb", { "fxon", "dlon" }, {} },     { "dllo", { "fxon", "dlon" }, {} },
    { "dlhi", { "fxon", "dlon" }, {} },      { "dlduck", { "fxon", "dlon" }, {} },   { "rvmix", { "fxon", "rvon" }, {} },
    { "rvsize", { "fxon", "rvon" }, {} },    { "rvdamp", { "fxon", "rvon" }, {} },   { "rvlo", { "fxon", "rvon" }, {} },
    { "rvhi", { "fxon", "rvon" }, {} },      { "rvduck", { "fxon", "rvon" }, {} },   { "lowcut", { "fxon", "cuton" }, {} },
    { "highcut", { "fxon", "cuton" }, {} },  { "tatk", { "fxon", "trnon" }, {} },    { "tsus", { "fxon", "trnon" }, {} },
    { "dsdrive", { "fxon", "dson" }, {} },   { "dsmix", { "fxon", "dson" }, {} },    { "dslo", { "fxon", "dson" }, {} },
    { "dshi", { "fxon", "dson" }, {} },
    // The three bands and where they split, behind "bands" and each band's own switch.
    { "xlow", { "bands", nullptr }, {} },    { "xhigh", { "bands", nullptr }, {} },
    { "thresh1", { "bands", "band1" }, {} }, { "ratio1", { "bands", "band1" }, {} }, { "attack1", { "bands", "band1" }, {} },
    { "release1", { "bands", "band1" }, {} }, { "makeup1", { "bands", "band1" }, {} },
    { "thresh2", { "bands", "band2" }, {} }, { "ratio2", { "bands", "band2" }, {} }, { "attack2", { "bands", "band2" }, {} },
    { "release2", { "bands", "band2" }, {} }, { "makeup2", { "bands", "band2" }, {} },
    { "thresh3", { "bands", "band3" }, {} }, { "ratio3", { "bands", "band3" }, {} }, { "attack3", { "bands", "band3" }, {} },
    { "release3", { "bands", "band3" }, {} }, { "makeup3", { "bands", "band3" }, {} },
    // The layer, the macros, and the controls another switch overrides.
    { "lyunder", { "lyon", nullptr }, {} },  { "lyalign", { "lyon", nullptr }, {} }, { "lylevel", { "lyon", nullptr }, {} },
    { "macro1", { "macroson", "macro1on" }, {} }, { "macro2", { "macroson", "macro2on" }, {} },
    { "macro3", { "macroson", "macro3on" }, {} },
    { "o1detune", {}, { "tight", nullptr } }, { "o2detune", {}, { "tight", nullptr } }, { "drift", {}, { "tight", nullptr } },
    { "retrig", {}, { "tight", nullptr } },   { "o3detune", {}, { "tight", "o3kbd" } }, { "fm", { "fmon", nullptr }, {} },
    { "reltime", {}, { "release", nullptr } }, { "cliprel", { "clipmode", nullptr }, {} },
};

bool switchOn (const std::atomic<float>* raw, bool clipMode)
{
    return raw != nullptr && raw->load() > (clipMode ? 1.5f : 0.5f);
}
} // namespace

SectionDimming::SectionDimming (juce::AudioProcessorValueTreeState& p) : parameters (p) {}

void SectionDimming::add (juce::Component* control, std::array<const char*, 2> needs, std::array<const char*, 2> dimmedBy)
{
    const auto raw = [this] (const char* id) -> std::atomic<float>* {
        return id != nullptr ? parameters.getRawParameterValue (id) : nullptr;
    };
    Target t;
    t.control = control;
    for (size_t i = 0; i < 2; ++i)
    {
        t.needs[i] = raw (needs[i]);
        t.dimmedBy[i] = raw (dimmedBy[i]);
    }
    t.clipMode = juce::String (needs[0]) == "clipmode";
    targets.push_back (t);
}

void SectionDimming::build (const Finder& knobOf, const Finder& pillOf, std::array<uikit::Button, 3>& mapButtons,
                            std::array<uikit::Button, 3>& soloButtons)
{
    for (const auto& d : dims)
    {
        if (auto* k = knobOf (d.control))
            add (k, d.needs, d.dimmedBy);
        if (auto* pl = pillOf (d.control))
            add (pl, d.needs, d.dimmedBy);
    }
    // A macro's map button follows its knob, the band solo buttons the bands switch.
    static const char* const macroOn[3] = { "macro1on", "macro2on", "macro3on" };
    for (int m = 0; m < 3; ++m)
        add (&mapButtons[(size_t) m], { "macroson", macroOn[m] }, {});
    for (auto& solo : soloButtons)
        add (&solo, { "bands", nullptr }, {});
}

void SectionDimming::refresh()
{
    for (const auto& d : targets)
    {
        bool dim = false;
        for (auto* need : d.needs)
            dim = dim || (need != nullptr && ! switchOn (need, d.clipMode));
        bool overridden = d.dimmedBy[0] != nullptr;
        for (auto* by : d.dimmedBy)
            overridden = overridden && (by == nullptr || switchOn (by, false));
        const float alpha = dim || overridden ? 0.35f : 1.0f;
        // The component keeps its alpha as a byte: compare in that unit.
        if (std::abs (d.control->getAlpha() - alpha) > 0.01f)
            d.control->setAlpha (alpha);
    }
}
} // namespace qv::bass::bassui
