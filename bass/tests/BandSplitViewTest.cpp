// The MIX page's equaliser curve against known gains, the dimming of switched-off sections, the
// scoop and wave marks, the proposed save folder, and the split lines of the band view moved and
// reset with the mouse.

#include "bass/editor/BandSplitView.h"
#include "GruntelTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace qv::bass
{
using namespace bassui;

namespace
{
// A parameter set without a processor. An ID that was never set reads as 0, which the tests use as
// "switched off".
struct Values
{
    std::map<juce::String, float> v;
    // The reader keeps a pointer to this object, so it must not outlive it. It looks values up at
    // each call and so sees later changes to the map.
    ParamReader reader()
    {
        return [this] (const char* id)
        {
            const auto it = v.find (id);
            return it != v.end() ? it->second : 0.0f;
        };
    }
};

// Looks up one control's dimming. A missing ID fails the test here, since the false it returns
// would otherwise satisfy an EXPECT_FALSE.
bool dimmedIn (const std::vector<std::pair<juce::String, bool>>& dims, const juce::String& id)
{
    for (const auto& [name, dimmed] : dims)
        if (name == id)
            return dimmed;
    ADD_FAILURE() << id << " not listed";
    return false;
}
} // namespace

TEST (GruntelMixPage, TheEqualiserCurveMatchesItsModel)
{
    struct Case
    {
        EqModel eq;
        float hz, db, tolerance;
    };
    // A low gain of 12 dB is nearly whole at 30 Hz, half at 100 Hz and almost gone at 1 kHz. The
    // middle band reaches its full 6 dB at its own 700 Hz.
    const std::vector<Case> cases {
        { {}, 30.0f, 0.0f, 1e-4f },          { {}, 16000.0f, 0.0f, 1e-4f },
        { { 12.0f }, 30.0f, 11.87f, 0.02f }, { { 12.0f }, 100.0f, 6.0f, 1e-3f }, { { 12.0f }, 1000.0f, 0.0f, 0.1f },
        { { 0.0f, 6.0f, 700.0f }, 700.0f, 6.0f, 1e-3f }, { { 0.0f, 0.0f, 400.0f, -9.0f }, 16000.0f, -9.0f, 0.2f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (eqResponseDb (c.eq, c.hz), c.db, c.tolerance) << c.hz << " Hz, low " << c.eq.lowDb << " mid " << c.eq.midDb;
    // At 100 Hz the low band gives about -30 dB and the middle band -60 dB, so the sum would fall
    // below the floor.
    EXPECT_EQ (eqResponseDb ({ -60.0f, -60.0f, 100.0f, -60.0f }, 100.0f), -60.0f) << "the floor";
}

TEST (GruntelMixPage, SwitchedOffSectionsDimTheirControls)
{
    Values p;
    // Each band's own switch is on, so only the master "bands" switch can dim the band controls.
    p.v = { { "bands", 0.0f }, { "band1", 1.0f }, { "band2", 1.0f }, { "band3", 1.0f }, { "macroson", 1.0f }, { "macro1on", 1.0f },
            { "macro2on", 0.0f }, { "macro3on", 1.0f } };
    auto dims = sectionDimming ("MIX", 1, p.reader());
    for (const char* id : { "xlow", "xhigh", "thresh1", "makeup3", "solo2" })
        EXPECT_TRUE (dimmedIn (dims, id)) << id << ": the bands are off";
    EXPECT_FALSE (dimmedIn (dims, "macro1"));
    EXPECT_TRUE (dimmedIn (dims, "macro2"));
    EXPECT_TRUE (dimmedIn (dims, "map2"));

    p.v["bands"] = 1.0f;
    p.v["band2"] = 0.0f;
    // The list is a snapshot and has to be built again after each change of the values.
    dims = sectionDimming ("MIX", 1, p.reader());
    EXPECT_FALSE (dimmedIn (dims, "xlow"));
    EXPECT_FALSE (dimmedIn (dims, "ratio1"));
    EXPECT_TRUE (dimmedIn (dims, "ratio2"));
    // Solo stays lit while its own band is off, unlike that band's ratio.
    EXPECT_FALSE (dimmedIn (dims, "solo2"));

    // Effects: the master switch rules over each effect's own.
    p.v["fxon"] = 0.0f;
    p.v["dlon"] = 1.0f;
    dims = sectionDimming ("FX", 0, p.reader());
    EXPECT_TRUE (dimmedIn (dims, "dltime"));
    p.v["fxon"] = 1.0f;
    dims = sectionDimming ("FX", 0, p.reader());
    EXPECT_FALSE (dimmedIn (dims, "dltime"));
    // "rvon" was never set and reads as 0, so the reverb stays dimmed with the master switch on.
    EXPECT_TRUE (dimmedIn (dims, "rvmix"));

    // Macros off dims all three; the presets view leaves them alone.
    p.v["macroson"] = 0.0f;
    dims = sectionDimming ("FX", 0, p.reader());
    EXPECT_TRUE (dimmedIn (dims, "macro1"));
    dims = sectionDimming ("PRESETS", 2, p.reader());
    EXPECT_TRUE (dims.empty());

    juce::Component a, b;
    std::map<juce::String, juce::Component*> controls { { "macro1", &a }, { "macro3", &b } };
    // With macros off, both controls in the map change, hence 2. Listed IDs without a control in
    // the map are passed over.
    EXPECT_EQ (applyDimming (sectionDimming ("FX", 0, p.reader()), controls), 2);
    // JUCE keeps a component's alpha in 8 bits, so it comes back only to within a step of 1/255,
    // about 0.004.
    EXPECT_NEAR (a.getAlpha(), dimmedAlpha, 0.005f);
    EXPECT_EQ (applyDimming (sectionDimming ("FX", 0, p.reader()), controls), 0) << "only a change touches a control";
}

TEST (GruntelMixPage, ScoopAndWaveMarks)
{
    Values p;
    // The limit belongs to the dimmed side: 0.05 is still dimmed and 0.051 is not.
    for (const auto& [scoop, dimmed] : std::vector<std::pair<float, bool>> { { 0.0f, true }, { 0.05f, true }, { 0.051f, false } })
    {
        p.v["scoop"] = scoop;
        EXPECT_EQ (scoopDimmed (p.reader()), dimmed) << scoop;
    }
    p.v["scoopshape"] = 2.0f;
    EXPECT_EQ (selectedScoop (p.reader()), 2);

    struct Case
    {
        float wave, fm;
        int button;
    };
    // Buttons do not follow the wave numbers: wave 2 is button 0 and wave 1 is button 2. Wave 4
    // has no button and gives -1, until FM is on and selects button 4.
    for (const Case c : { Case { 2, 0, 0 }, Case { 3, 0, 1 }, Case { 1, 0, 2 }, Case { 6, 0, 3 }, Case { 4, 0, -1 }, Case { 4, 1, 4 } })
    {
        p.v["o1wave"] = c.wave;
        p.v["dxmode"] = c.fm;
        EXPECT_EQ (selectedWaveButton (p.reader()), c.button) << c.wave << " fm " << c.fm;
    }
}

TEST (GruntelMixPage, TheSaveFolderFollowsTheShownFolderOrTheUserPreset)
{
    EXPECT_EQ (saveFolderHint (2, "u:Bass/Dark", false, "x"), "Bass/Dark");
    // "u:all" names no single folder, so the folder comes from the user preset's path, without its
    // last part. With the flag false, the next case gives no folder.
    EXPECT_EQ (saveFolderHint (2, "u:all", true, "Bass/Dark/One"), "Bass/Dark");
    EXPECT_EQ (saveFolderHint (2, "u:all", false, "Factory One"), "");
    EXPECT_EQ (saveFolderHint (0, "u:Bass", true, "Top"), "");
}

TEST (GruntelMixPage, SplitLinesDragAndResetAsHostGestures)
{
    auto proc = gtest::sineSynth();
    BandView view (proc->parameters());
    // The size comes first, because the conversions between x and frequency depend on the view's
    // width.
    view.setSize (800, 150);
    EXPECT_NEAR (view.splitHz (1), 120.0f, 0.5f);
    EXPECT_NEAR (view.hzForX (view.xForHz (700.0f)), 700.0f, 0.5f);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Builds a left-button event at x that remembers where the press began, as a drag needs both
    // places.
    const auto at = [&] (float x, float downX)
    {
        return juce::MouseEvent (source, { x, 70.0f }, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, &view, &view,
                                 juce::Time::getCurrentTime(), { downX, 70.0f }, juce::Time::getCurrentTime(), 1, false);
    };
    // Taken before the drag, since the split's position moves with it.
    const float x1 = view.xForHz (view.splitHz (1));
    view.mouseDown (at (x1, x1));
    view.mouseDrag (at (view.xForHz (300.0f), x1));
    view.mouseUp (at (view.xForHz (300.0f), x1));
    EXPECT_NEAR (view.splitHz (1), 300.0f, 8.0f);

    // The split now lies near 300 Hz, so its position is worked out anew to hit the line.
    view.mouseDoubleClick (at (view.xForHz (view.splitHz (1)), 0));
    EXPECT_NEAR (view.splitHz (1), 120.0f, 0.5f) << "a double click puts the split back";
}
} // namespace qv::bass
