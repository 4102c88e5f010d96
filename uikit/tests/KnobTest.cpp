/*
 * Draws knob faces into images and reads back single pixels, then checks the cached picture of a
 * knob and the component that holds it. The face tests sample at fixed angles and radii worked out
 * from the layout, so a change to the face's proportions must be matched by the radii used here.
 * What a face shows besides its value comes from properties set on the slider. The cache test
 * depends on the order of its snapshots, because one snapshot can leave a picture that the next
 * one finds.
 */
#include "UiTestSupport.h"

#include "uikit/KnobFace.h"
#include "uikit/Knob.h"

#include <cmath>

namespace qv
{
using uitest::near;

namespace
{
constexpr float start = juce::MathConstants<float>::pi * 1.25f;
constexpr float end = juce::MathConstants<float>::pi * 2.75f;

// A point at angle (clockwise from twelve o'clock) and distance from the centre of a square.
juce::Point<int> at (float size, float angle, float radius)
{
    // Image y grows downwards, so the cosine is subtracted. With size 82 the centre is 41, and
    // angle 1.5 pi at radius 27 gives (14, 41), straight left of it.
    const auto c = size / 2.0f;
    return { juce::roundToInt (c + radius * std::sin (angle)), juce::roundToInt (c - radius * std::cos (angle)) };
}

juce::Image face (const uikit::Palette& p, juce::Slider& slider, float pos, int size = 82)
{
    // The palette's background goes in as the fill, so a pixel the face leaves alone can be
    // compared with p.back.
    return uitest::render (size, size, [&] (juce::Graphics& g) {
        uikit::drawKnobFace (p, g, 0, 0, (float) size, (float) size, pos, start, end, slider);
    }, p.back);
}

juce::var modEntry (juce::Colour c, float from, float to)
{
    // The colour goes in as a signed int because var has no unsigned 32-bit constructor; the bits
    // are unchanged and turn back into the same colour.
    return juce::Array<juce::var> { (int) c.getARGB(), from, to };
}
} // namespace

TEST (KnobFace, OrdinaryLayoutArcTrackFaceAndPointer)
{
    const auto p = uikit::makePalette (true, juce::Colour (0xFFF0913A));
    juce::Slider slider;
    // Slider square 82: face radius 19, track radius 27, stroke 5.
    const auto image = face (p, slider, 0.5f);
    // Position 0.5 puts the value at 2 pi, so 1.5 pi lies between start and value and is lit. The
    // right-hand point at 0.5 pi is the same direction as 2.5 pi, which is past the value but
    // before the end.
    const auto left = at (82, 1.5f * juce::MathConstants<float>::pi, 27);   // inside the arc (start .. top)
    const auto right = at (82, 0.5f * juce::MathConstants<float>::pi, 27);  // track only
    EXPECT_TRUE (near (image.getPixelAt (left.x, left.y), p.accent));
    EXPECT_TRUE (near (image.getPixelAt (right.x, right.y), p.field));
    // Five pixels above the centre is inside the face of radius 19 and clear of the pointer's dot,
    // which is sampled 0.66 * 19 = 12.5 pixels out, at y 28.
    EXPECT_TRUE (near (image.getPixelAt (41, 36), p.knobFace));
    const auto dot = at (82, 2.0f * juce::MathConstants<float>::pi, 0.66f * 19.0f); // the value angle is the top
    EXPECT_TRUE (near (image.getPixelAt (dot.x, dot.y), p.knobDot));
    const auto inGap = at (82, juce::MathConstants<float>::pi, 27); // the sweep's gap still shows the full track
    EXPECT_TRUE (near (image.getPixelAt (inGap.x, inGap.y), p.field));
}

TEST (KnobFace, WhereTheValueArcStarts)
{
    const auto p = uikit::makePalette (true, juce::Colour (0xFFF0913A));
    const auto pi = juce::MathConstants<float>::pi;
    const auto leftPt = at (82, 1.5f * pi, 27), rightPt = at (82, 0.5f * pi, 27), topPt = at (82, 2.0f * pi, 27);
    // The extra 0.02 radians is about half a pixel along a circle of radius 27, enough to step
    // just inside an arc that begins at start.
    const auto startPt = at (82, start + 0.02f, 27);
    struct Case { const char* name; const char* prop; float pos; bool left, right, top, nearStart; };
    // The expected flags follow from the arc's two ends. Bipolar at 0.9 runs from 2 pi to 1.25 pi
    // + 0.9 * 1.5 pi = 2.6 pi, so it covers the right point (2.5 pi) and the top but not the left.
    // At 0.1 it runs from 1.4 pi up to 2 pi, covering the left point but stopping short of start.
    const Case cases[] = {
        { "from start", nullptr, 0.5f, true, false, true, true },
        { "from end", "fromEnd", 0.5f, false, true, true, false },
        { "bipolar above", "bipolar", 0.9f, false, true, true, false },
        { "bipolar below", "bipolar", 0.1f, true, false, true, false },
        { "bipolar middle: a dot", "bipolar", 0.5f, false, false, true, false },
        { "at 0.001: nothing", nullptr, 0.001f, false, false, false, false },
        { "from end at 0.999: nothing", "fromEnd", 0.999f, false, false, false, false },
    };
    for (auto& c : cases)
    {
        // A fresh slider per case keeps a property set for one case from changing the next.
        juce::Slider slider;
        if (c.prop != nullptr)
            slider.getProperties().set (c.prop, true);
        const auto image = face (p, slider, c.pos);
        auto lit = [&] (juce::Point<int> q) { return near (image.getPixelAt (q.x, q.y), p.accent, 40); };
        EXPECT_EQ ((bool) lit (leftPt), c.left) << c.name;
        EXPECT_EQ ((bool) lit (rightPt), c.right) << c.name;
        EXPECT_EQ ((bool) lit (topPt), c.top) << c.name;
        EXPECT_EQ ((bool) lit (startPt), c.nearStart) << c.name;
    }
}

TEST (KnobFace, MacroColourModulationAndLearnRings)
{
    const auto p = uikit::makePalette (true, juce::Colour (0xFFF0913A));
    const auto pi = juce::MathConstants<float>::pi;
    const juce::Colour macro (0xFF4F8FE0), modA (0xFF22CC44), modB (0xFFCC22AA), learn (0xFFFFFF00);

    juce::Slider slider;
    slider.getProperties().set ("macroColour", (int) macro.getARGB());
    // The first entry has two elements only: it is skipped and does not move the next one out.
    slider.getProperties().set ("mods", juce::Array<juce::var> { juce::Array<juce::var> { (int) modB.getARGB(), 0.1f },
                                                                 modEntry (modA, 0.0f, 1.0f) });
    const auto image = face (p, slider, 0.5f);
    // With a macro colour the track moves out to 29 and thickens; the first drawn mod sits at 35.
    const auto arc = at (82, 1.5f * pi, 29), mod = at (82, 1.5f * pi, 35), skipped = at (82, 1.5f * pi, 39);
    EXPECT_TRUE (near (image.getPixelAt (arc.x, arc.y), macro));
    EXPECT_TRUE (near (image.getPixelAt (mod.x, mod.y), modA, 30));
    EXPECT_FALSE (near (image.getPixelAt (skipped.x, skipped.y), modA, 60));
    // The whole image is searched, so the malformed entry must not be drawn at any radius.
    EXPECT_EQ (uitest::countNear (image, image.getBounds(), modB, 40), 0);

    juce::Slider learning;
    learning.getProperties().set ("learn", (int) learn.getARGB());
    const auto ring = face (p, learning, 0.5f);
    // A dashed ring at 27 + 6: some of its circle is yellow, some is not.
    int onRing = 0, samples = 0;
    // Steps of 0.05 round the circle give 126 samples, so the bounds below accept 26 to 99 yellow
    // ones. A solid ring would exceed the upper bound and a missing ring would fall under the
    // lower one.
    for (float angle = 0; angle < 2.0f * pi; angle += 0.05f, ++samples)
    {
        const auto q = at (82, angle, 33);
        onRing += near (ring.getPixelAt (q.x, q.y), learn, 60) ? 1 : 0;
    }
    EXPECT_GT (onRing, samples / 5);
    EXPECT_LT (onRing, samples * 4 / 5);
}

TEST (KnobFace, BigLayoutLightsTicksInTheAccentOnly)
{
    const auto p = uikit::makePalette (true, juce::Colour (0xFFF0913A));
    juce::Slider slider;
    slider.getProperties().set ("big", true);
    slider.getProperties().set ("macroColour", (int) 0xFF4F8FE0);
    // Square 140: face radius 49, ring at 69, ticks from 55 to 63.
    const auto image = face (p, slider, 0.5f, 140);
    // Radius 59 is the middle of the ticks. At position 0.5 the tick at start is lit and the one
    // at end is not. The outer ring is sampled 0.5 radians past the value angle, so it has to be
    // in the accent whatever the value is.
    const auto firstTick = at (140, start, 59), lastTick = at (140, end, 59), ring = at (140, 0.5f, 69);
    EXPECT_TRUE (near (image.getPixelAt (firstTick.x, firstTick.y), p.accent, 30));
    EXPECT_TRUE (near (image.getPixelAt (lastTick.x, lastTick.y), p.field, 30));
    EXPECT_TRUE (near (image.getPixelAt (ring.x, ring.y), p.accent, 30));
    // The macro colour set above must leave no trace in this layout, although the ordinary one
    // draws its arc with it.
    EXPECT_EQ (uitest::countNear (image, image.getBounds(), juce::Colour (0xFF4F8FE0), 30), 0);
    const auto dot = at (140, 2.0f * juce::MathConstants<float>::pi, 0.66f * 49.0f);
    EXPECT_TRUE (near (image.getPixelAt (dot.x, dot.y), p.knobDot));
}

TEST (KnobFace, LightSetHasRimAndShadowDarkSetNeither)
{
    juce::Slider slider;
    const auto light = uikit::makePalette (false, juce::Colour (0xFFF0913A));
    const auto dark = uikit::makePalette (true, juce::Colour (0xFFF0913A));
    const auto lit = face (light, slider, 0.5f);
    const auto unlit = face (dark, slider, 0.5f);
    // Rim: a 1.5-pixel ring just inside the face edge (radius 19 around 41, 41), on the left side.
    EXPECT_TRUE (near (lit.getPixelAt (23, 41), light.knobRim, 30));
    // Shadow: below the face, 1 to 3 pixels under its bottom edge (y 60 .. 63), above the track.
    EXPECT_TRUE (near (lit.getPixelAt (41, 61), light.back.interpolatedWith (juce::Colours::black, 15.0f / 255.0f), 3));
    // Zero tolerance: in the dark set these two pixels must be exactly the background and the face
    // colour.
    EXPECT_TRUE (near (unlit.getPixelAt (41, 61), dark.back, 0));
    EXPECT_TRUE (near (unlit.getPixelAt (23, 41), dark.knobFace, 0));
}

TEST (KnobPictureCache, ReusedAtOneSizeDoubledAtScaleTwoBypassedAtOddScales)
{
    uitest::TestProcessor proc;
    uitest::Holder holder;
    uikit::Knob knob (proc.tree, "gain", "gain", "");
    holder.addAndMakeVisible (knob);
    knob.place (60, 60, 19);

    // The odd scales come first, while no picture exists yet. After a snapshot at scale one, a
    // valid picture could be left over and would say nothing about the bypass.
    uitest::snapshot (holder, 1.25f);
    EXPECT_FALSE (uikit::cachedKnobImage (knob.slider).isValid()); // drawn directly
    uitest::snapshot (holder, 1.5f);
    EXPECT_FALSE (uikit::cachedKnobImage (knob.slider).isValid());

    const auto first = uitest::snapshot (holder);
    auto picture = uikit::cachedKnobImage (knob.slider);
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 82, 82));
    const auto* pixels = picture.getPixelData();
    // A plain copy of a juce::Image shares its pixels, so it would change along with the redraw
    // and the comparison below could not see a difference. createCopy keeps the old pixels.
    const auto before = picture.createCopy();

    proc.set ("gain", 0.9f);
    const auto second = uitest::snapshot (holder);
    picture = uikit::cachedKnobImage (knob.slider);
    EXPECT_EQ (picture.getPixelData(), pixels); // cleared and redrawn in place
    EXPECT_FALSE (uitest::sameImage (picture, before));
    EXPECT_FALSE (uitest::sameImage (first, second));

    // A property the face shows is part of the key.
    const auto beforeBipolar = picture.createCopy();
    knob.slider.getProperties().set ("bipolar", true);
    uitest::snapshot (holder);
    EXPECT_FALSE (uitest::sameImage (uikit::cachedKnobImage (knob.slider), beforeBipolar));

    uitest::snapshot (holder, 2.0f);
    // The picture is made in device pixels: 82 * 2 = 164.
    EXPECT_EQ (uikit::cachedKnobImage (knob.slider).getBounds(), juce::Rectangle<int> (0, 0, 164, 164));

    // Another knob never shares the picture.
    uikit::Knob other (proc.tree, "gain", "gain", "");
    // The second knob has the same parameter and radius, so neither of these may lead to a shared
    // picture.
    holder.addAndMakeVisible (other);
    other.place (200, 60, 19);
    uitest::snapshot (holder);
    EXPECT_NE (uikit::cachedKnobImage (other.slider).getPixelData(), uikit::cachedKnobImage (knob.slider).getPixelData());
}

TEST (KnobPictureCache, KeyCoversValuePropertiesModsAndPalette)
{
    const auto p = uikit::makePalette (true, juce::Colour (0xFFF0913A));
    juce::Slider slider;
    const auto base = uikit::knobPictureKey (p, 2, 0, 82, 82, 1, 0.5f, start, end, slider);
    EXPECT_EQ (base, uikit::knobPictureKey (p, 2, 0, 82, 82, 1, 0.5f, start, end, slider));
    EXPECT_TRUE (base.startsWith ("2,0,82,82,1,0.500000,3.92699,8.63938"));
    EXPECT_NE (base, uikit::knobPictureKey (p, 2, 0, 82, 82, 2, 0.5f, start, end, slider));
    // The position appears in the key with six decimals: 0.5000011 prints as 0.500001, which is
    // just enough to differ from 0.500000.
    EXPECT_NE (base, uikit::knobPictureKey (p, 2, 0, 82, 82, 1, 0.5000011f, start, end, slider));
    auto other = p;
    other.knobDot = juce::Colours::red;
    EXPECT_NE (base, uikit::knobPictureKey (other, 2, 0, 82, 82, 1, 0.5f, start, end, slider));
    // Starting again from p undoes the red dot, so the text colour is the one difference under
    // test.
    other = p;
    other.text = juce::Colours::red; // not shown by the face
    EXPECT_EQ (base, uikit::knobPictureKey (other, 2, 0, 82, 82, 1, 0.5f, start, end, slider));

    slider.getProperties().set ("mods", juce::Array<juce::var> { modEntry (juce::Colours::red, 0.1f, 0.2f) });
    const auto withMod = uikit::knobPictureKey (p, 2, 0, 82, 82, 1, 0.5f, start, end, slider);
    EXPECT_NE (base, withMod);
    // The colour and the number of mods stay the same; the range's end alone moves, from 0.2 to
    // 0.3.
    slider.getProperties().set ("mods", juce::Array<juce::var> { modEntry (juce::Colours::red, 0.1f, 0.3f) });
    EXPECT_NE (withMod, uikit::knobPictureKey (p, 2, 0, 82, 82, 1, 0.5f, start, end, slider));
}

TEST (Knob, PlacementAndLayout)
{
    uitest::TestProcessor proc;
    uikit::Knob knob (proc.tree, "gain", "gain", "how loud");
    knob.place (100, 80, 19);
    // place takes the centre of the dial and the face radius. The slider square is 2 * 19 + 44 =
    // 82 wide, so the top is 80 - 41 = 39 and the left is 100 - 60 = 40. The height adds 12 pixels
    // for the caption, and the square is centred in the 120: (120 - 82) / 2 = 19.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (40, 39, 120, 94));
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (19, 0, 82, 82));
    EXPECT_FALSE ((bool) knob.slider.getProperties()["big"]);

    knob.makeBig();
    knob.setBounds (20, 142, 160, 172);
    EXPECT_TRUE (knob.big);
    EXPECT_TRUE ((bool) knob.slider.getProperties()["big"]);
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (10, 0, 140, 140));

    knob.placeHome();
    EXPECT_FALSE (knob.big);
    // Going home also restores the ordinary size: 120 by 94 is what radius 19 gives, here around
    // the centre (1008, 172).
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (948, 131, 120, 94));

    knob.place (100, 100, 30);
    // The same sums with radius 30: the square is 2 * 30 + 44 = 104, the top 100 - 52 = 48 and the
    // height 104 + 12 = 116.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (40, 48, 120, 116));
    EXPECT_EQ (knob.slider.getWidth(), 104);

    // Sweep, sensitivity and the slider's id.
    const auto rotary = knob.slider.getRotaryParameters();
    // These are 1.25 pi and 2.75 pi, the angles the face tests draw with.
    EXPECT_NEAR (rotary.startAngleRadians, 3.92699f, 1.0e-5f);
    EXPECT_NEAR (rotary.endAngleRadians, 8.63938f, 1.0e-5f);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (knob.slider.getComponentID(), "gain");
    // Both flags start as the opposite of what is expected, so the checks fail if the call doesn't
    // write them.
    bool self = true, children = false;
    knob.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self); // every click lands on the slider
    EXPECT_TRUE (children);
}

TEST (Knob, FollowsItsParameterAndKeepsItsName)
{
    uitest::TestProcessor proc;
    uikit::Knob knob (proc.tree, "gain", "gain", "how loud");
    knob.setComponentID ("x");
    proc.set ("gain", 0.75f);
    EXPECT_NEAR (knob.slider.getValue(), 0.75, 1.0e-6);
    EXPECT_EQ (knob.valueText(), proc.tree.getParameter ("gain")->getCurrentValueAsText());

    const auto name = knob.getName();
    // Setting the name changes the caption text in label, while getName goes on returning what it
    // did before.
    knob.setName ("level");
    EXPECT_EQ (knob.label, "level");
    EXPECT_EQ (knob.getName(), name);

    // An id the tree doesn't know leaves the knob without a parameter: param is null, the value
    // text is empty and the slider keeps whatever it is set to.
    uikit::Knob loose (proc.tree, "nope", "ghost", "nothing");
    EXPECT_EQ (loose.param, nullptr);
    EXPECT_TRUE (loose.valueText().isEmpty());
    loose.slider.setValue (0.3);
    EXPECT_NEAR (loose.slider.getValue(), 0.3, 1.0e-9); // moves freely
}

TEST (Knob, CaptionShowsTheValueWhileHoveredOrDragged)
{
    uitest::TestProcessor proc;
    uitest::Holder holder;
    uikit::Knob knob (proc.tree, "gain", "gain", "");
    holder.addAndMakeVisible (knob);
    knob.place (60, 60, 19);
    const auto idle = uitest::snapshot (knob);
    // The caption line starts 72 pixels down; the idle caption is in `text`.
    EXPECT_GT (uitest::countNear (idle, { 0, 72, 120, 22 }, holder.look.palette.text, 20), 10);
    // The search can start at y 66 because the value arc ends above it: its lowest point is about
    // 41 + 27 * 0.71 + 2.5 = 62.6. Accent pixels below that can come from the caption.
    EXPECT_EQ (uitest::countNear (idle, { 0, 66, 120, 28 }, holder.look.palette.accent, 20), 0);

    // The handler is called directly, with an event that comes from the slider, since the slider
    // covers the dial and receives the mouse there.
    knob.mouseEnter (uitest::mouseAt (knob.slider, 40, 40, {}));
    EXPECT_TRUE (knob.showsValue());
    const auto hovered = uitest::snapshot (knob);
    EXPECT_GT (uitest::countNear (hovered, { 0, 66, 120, 28 }, holder.look.palette.accent, 20), 10);
    knob.mouseExit (uitest::mouseAt (knob.slider, 40, 40, {}));
    EXPECT_FALSE (knob.showsValue());

    // The hover has ended by now, so the drag alone has to bring the value up.
    knob.slider.onDragStart();
    EXPECT_TRUE (knob.showsValue());
    knob.slider.onDragEnd();
    EXPECT_FALSE (knob.showsValue());

    // Mapped to a macro: the caption takes the macro's colour.
    knob.slider.getProperties().set ("macroColour", (int) 0xFF4F8FE0);
    const auto mapped = uitest::snapshot (knob);
    EXPECT_GT (uitest::countNear (mapped, { 0, 72, 120, 22 }, juce::Colour (0xFF4F8FE0), 20), 10);
}
} // namespace qv
