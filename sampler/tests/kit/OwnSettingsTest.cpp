// The "whose" switch of the kit's pages: on THIS SOUND the envelope and filter pages carry the
// picked sound's own knobs and its own filter type in place of the kit's; turning one sets the
// sound's override bit, and the render shows that sound following it while the others follow
// the kit. Each edit is one undo step.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/SoundFixtures.h"
#include "sampler/editor/kit/KitPage.h"

namespace qv::sampler
{
namespace
{
using soundfixtures::rmsOf;

/** A click released at x, y of the control. */
juce::MouseEvent clickOn (juce::Component& c, float x, float y)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                             juce::Time(), { x, y }, juce::Time(), 1, false);
}

Zone on (double hz, int key) { return soundfixtures::on (soundfixtures::tone (hz, 2.0), key); }

/** A window with two tones of hz on keys 60 and 62, the first picked, on the page given. */
struct OwnRig
{
    OwnRig (const char* pageId, double hz) : rig (edtest::Kit::empty)
    {
        auto& p = *rig.processor;
        p.editing().setZones ({ on (hz, 60), on (hz, 62) });
        p.editing().pick (0);
        p.setPlain ("velsens", 0.0f);
        rig.panel().showPage (PageId (pageId));
        rig.panel().tick();
        page = dynamic_cast<KitPage*> (&rig.panel().room ("kit page"));
    }

    void turn (const char* key, double v)
    {
        auto& k = *page->own.knobs.knob (key);
        k.onGesture (true);
        k.dial.setValue (v, juce::sendNotificationSync);
        k.onGesture (false);
    }

    /** The level of the key held from 0 to 1.9 s, measured from..to. */
    double level (int key, double from, double to)
    {
        const auto out = gtest::play (*rig.processor, 2.0, { gtest::on (0.0, key), gtest::off (1.9, key) });
        gtest::play (*rig.processor, 0.6, {});
        return rmsOf (out.left, from, to);
    }

    edtest::Rig rig;
    KitPage* page = nullptr;
};
} // namespace

TEST (TembrixOwnSettings, ThisSoundPutsThePickedSoundsOwnKnobsOnTheKitPages)
{
    struct Case
    {
        const char* page;
        std::vector<const char*> own, kit;
    };
    const Case cases[] = {
        { "ENV", { "oattack", "odecay", "osustain", "orelease" }, { "attack", "decay", "sustain", "release" } },
        { "FILTER", { "ocutoff", "oreso", "ofenv", "ofdecay", "odrive" }, { "cutoff", "reso", "fenv", "fdecay" } },
        { "PLAYING", { "otouch" }, { "touch" } },
        { "MAIN", { "ocutoff", "oreso", "oattack", "odecay", "osustain", "orelease", "ztune" }, { "cutoff", "attack", "tune" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.page);
        OwnRig r (c.page, 220.0);
        ASSERT_NE (r.page, nullptr);
        auto& own = r.page->own;
        ASSERT_TRUE (own.whose.isVisible());
        EXPECT_EQ (own.whose.selectedIndex(), 0);
        const auto shows = [&r, &c] (bool mine) {
            for (const auto* key : c.own)
                EXPECT_EQ (r.page->own.knobs.knob (key)->isVisible(), mine) << key;
            for (const auto* id : c.kit)
                EXPECT_EQ (r.page->knob (id)->isVisible(), ! mine) << id;
            if (juce::String (c.page) == "FILTER")
            {
                EXPECT_EQ (r.page->own.filterType.isVisible(), mine);
                EXPECT_EQ (r.page->wordChoice ("ftype")->isVisible(), ! mine);
            }
        };
        shows (false);
        const auto h = (float) own.whose.getHeight() / 2.0f, w = (float) own.whose.getWidth();
        own.whose.mouseUp (clickOn (own.whose, 0.75f * w, h)); // on THIS SOUND
        EXPECT_EQ (own.whose.selectedIndex(), 1);
        shows (true);
        // The own knob's face lies inside the page, in the row the page gives it.
        const auto* first = r.page->own.knobs.knob (c.own.front());
        const auto b = first->getBounds();
        const juce::Rectangle<int> face (b.getCentreX() - first->radius, b.getY() + 22, 2 * first->radius, 2 * first->radius);
        EXPECT_TRUE (r.page->getLocalBounds().contains (face)) << face.toString();

        // Nothing picked: the kit's knobs come back, and with a sound picked again its own.
        r.rig.processor->editing().pick (-1);
        r.rig.panel().tick();
        shows (false);
        r.rig.processor->editing().pick (1);
        r.rig.panel().tick();
        shows (true);
        own.whose.mouseUp (clickOn (own.whose, 0.25f * w, h)); // on WHOLE KIT
        shows (false);
    }
}

TEST (TembrixOwnSettings, AnOwnKnobMovesThePickedSoundWhileTheOthersFollowTheKit)
{
    struct Case
    {
        const char* page;
        const char* key;
        OwnSetting setting;
        double value;
        double hz;
        double from, to; // where the level is measured while the key is held
        const char* kitParam;
        float kitValue;
    };
    const Case cases[] = {
        { "FILTER", "ocutoff", OwnSetting::cutoff, 250.0, 3000.0, 0.3, 0.8, "cutoff", 8000.0f }, // its own filter closes on its tone
        { "ENV", "osustain", OwnSetting::sustain, 0.0, 220.0, 1.4, 1.8, "sustain", 0.5f },     // it dies away while held
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        OwnRig r (c.page, c.hz);
        auto& p = *r.rig.processor;
        const double own0 = r.level (60, c.from, c.to), other0 = r.level (62, c.from, c.to);
        ASSERT_GT (own0, 0.05);

        r.page->own.whose.setter (1);
        r.turn (c.key, c.value);
        EXPECT_TRUE (p.editing().zones()[0].isOwn (c.setting));
        EXPECT_FALSE (p.editing().zones()[1].isOwn (c.setting));
        EXPECT_NEAR (p.editing().zones()[0].ownValue (c.setting), c.value, 1.0);
        EXPECT_TRUE (r.page->own.knobs.knob (c.key)->isOwn());
        const double own1 = r.level (60, c.from, c.to), other1 = r.level (62, c.from, c.to);
        EXPECT_LT (own1, 0.2 * own0) << own0 << " -> " << own1;
        EXPECT_NEAR (other1, other0, 0.03 * other0);

        // The kit's knob moved later: the sound's own value stays, and its knob shows it.
        const auto kitWas = p.parameters().getRawParameterValue (c.kitParam)->load();
        p.setPlain (c.kitParam, c.kitValue);
        r.page->own.knobs.refresh();
        EXPECT_NEAR (r.page->own.knobs.knob (c.key)->value(), c.value, 1.0);
        EXPECT_NEAR (p.editing().zones()[0].ownValue (c.setting), c.value, 1.0);
        p.setPlain (c.kitParam, kitWas);

        // Back on WHOLE KIT the sound keeps its own value and the kit's knobs edit the kit.
        r.page->own.whose.setter (0);
        EXPECT_TRUE (p.editing().zones()[0].isOwn (c.setting));
        EXPECT_NEAR (r.level (60, c.from, c.to), own1, 0.05 * own0 + 1.0e-4);
    }
}

TEST (TembrixOwnSettings, ItsFilterTypeIsTheSoundsOwnAndOneUndoStep)
{
    OwnRig r ("FILTER", 220.0);
    auto& p = *r.rig.processor;
    auto& type = r.page->own.filterType;
    r.page->own.whose.setter (1);
    EXPECT_EQ (type.selectedIndex(), 0) << "the kit's low pass, while the sound has none of its own";
    p.setPlain ("ftype", 1.0f);
    EXPECT_EQ (type.selectedIndex(), 1) << "the kit's type shows through";
    p.setPlain ("ftype", 0.0f);

    const double own0 = r.level (60, 0.3, 0.8), other0 = r.level (62, 0.3, 0.8);
    p.history().commit();
    const auto steps = p.history().undoSteps().size();
    type.setter (2); // a high pass at the kit's open cutoff leaves nothing of the low tone
    p.history().commit();
    EXPECT_EQ (p.history().undoSteps().size(), steps + 1);
    EXPECT_TRUE (p.editing().zones()[0].isOwn (OwnSetting::filterType));
    EXPECT_FALSE (p.editing().zones()[1].isOwn (OwnSetting::filterType));
    EXPECT_EQ (type.selectedIndex(), 2);
    EXPECT_LT (r.level (60, 0.3, 0.8), 0.1 * own0);
    EXPECT_NEAR (r.level (62, 0.3, 0.8), other0, 0.03 * other0);

    p.history().undo();
    EXPECT_FALSE (p.editing().zones()[0].isOwn (OwnSetting::filterType));
    EXPECT_EQ (type.selectedIndex(), 0);

    // Without a picked sound the choice shows the first word and changes nothing.
    p.editing().pick (-1);
    p.setPlain ("ftype", 2.0f);
    EXPECT_EQ (type.selectedIndex(), 0);
    type.setter (1);
    for (const auto& z : p.editing().zones())
        EXPECT_FALSE (z.isOwn (OwnSetting::filterType));
}

TEST (TembrixOwnSettings, TheMixPagesCarryThePickedSoundsDriveAndSends)
{
    struct Case
    {
        const char* page;
        const char* key;
        float Zone::*field;
    };
    for (const auto& c : { Case { "DRIVE", "odrive", nullptr }, Case { "ECHO", "zechosend", &Zone::echoSend },
                           Case { "ROOM", "zroomsend", &Zone::roomSend } })
    {
        SCOPED_TRACE (c.page);
        OwnRig r (c.page, 220.0);
        auto& p = *r.rig.processor;
        auto& k = *r.page->own.knobs.knob (c.key);
        EXPECT_TRUE (k.isVisible()) << "on WHOLE KIT too";
        r.turn (c.key, 0.25);
        if (c.field != nullptr)
        {
            EXPECT_FLOAT_EQ (p.editing().zones()[0].*(c.field), 0.25f);
            EXPECT_FLOAT_EQ (p.editing().zones()[1].*(c.field), 1.0f);
        }
        else
        {
            EXPECT_TRUE (p.editing().zones()[0].isOwn (OwnSetting::drive));
            EXPECT_FALSE (p.editing().zones()[1].isOwn (OwnSetting::drive));
        }
        p.editing().pick (-1);
        r.rig.panel().tick();
        EXPECT_FALSE (k.isVisible()) << "no sound to send";
    }
}
} // namespace qv::sampler
