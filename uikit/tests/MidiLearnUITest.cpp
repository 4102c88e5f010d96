// The MIDI-learn overlay over a small panel of real kit controls, on a real learner attached to a
// processor: the menu it offers, what each entry does to the bindings, the marks on the controls
// and how fast they follow a binding made on the "audio thread".

#include "uikit/Knob.h"
#include "uikit/Look.h"
#include "uikit/Pill.h"
#include "uikit/learn/MidiLearnUI.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv
{
namespace
{
// A few float and bool parameters, one of them not automatable and one named too long for a
// menu header.
juce::AudioProcessorValueTreeState::ParameterLayout learnLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "drive", 1 }, "Drive", 0.0f, 1.0f, 0.5f));
    l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "tone", 1 }, "Tone", 0.0f, 1.0f, 0.5f));
    l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "mix", 1 }, "Mix", 0.0f, 1.0f, 1.0f));
    l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "punch", 1 }, "Punch", false));
    l.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "meter", 1 }, "Meter Readout", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f,
        juce::AudioParameterFloatAttributes().withAutomatable (false)));
    l.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "long", 1 }, "A Parameter Name That Is Far Too Long To Show In One Menu Header Line",
        0.0f, 1.0f, 0.0f));
    return l;
}

struct LearnProcessor : qtest::ParamProcessor
{
    LearnProcessor() : qtest::ParamProcessor (learnLayout()) {}

    int indexOf (const char* id) { return tree.getParameter (id)->getParameterIndex(); }
};

struct Panel : juce::Component
{
    explicit Panel (LearnProcessor& p)
        : drive (p.tree, "drive", "DRIVE", "how hard"), tone (p.tree, "tone", "TONE", "how bright"),
          mix (p.tree, "mix", "MIX", "how much"), meter (p.tree, "meter", "METER", "not automatable"),
          punch (p.tree, "punch", "PUNCH", "more attack")
    {
        for (auto* c : { (juce::Component*) &drive, (juce::Component*) &tone, (juce::Component*) &mix,
                         (juce::Component*) &meter, (juce::Component*) &punch, &custom, &stray, &plain })
            addAndMakeVisible (c);
        custom.getProperties().set ("paramId", "long");
        stray.getProperties().set ("paramId", "nope");
        custom.addAndMakeVisible (inner);
        setSize (560, 200);
        drive.place (70, 80, 30);
        tone.place (190, 80, 30);
        mix.place (310, 80, 30);
        meter.place (430, 80, 30);
        punch.setBounds (30, 150, 110, 34);
        custom.setBounds (160, 150, 120, 34);
        inner.setBounds (10, 5, 40, 20);
        stray.setBounds (300, 150, 60, 34);
        plain.setBounds (380, 150, 60, 34);
    }

    void paint (juce::Graphics& g) override
    {
        if (auto* p = uikit::findPalette (*this))
            g.fillAll (p->back);
    }

    uikit::Knob drive, tone, mix, meter;
    uikit::Pill punch;
    juce::Component custom, inner, stray, plain;
};

// Every controller free (a test program run as one process shares its settings folder).
void freeAll (midilearn::Learner& learner)
{
    for (auto& slot : learner.ccMap)
        slot.store (-1);
}

struct Rig
{
    LearnProcessor processor;
    midilearn::Learner learner;
    uikit::Look look;
    std::unique_ptr<Panel> panel;
    std::unique_ptr<uikit::MidiLearnUI> overlay;

    Rig()
    {
        learner.attach (processor, "Test");
        freeAll (learner);
        panel = std::make_unique<Panel> (processor);
        panel->setLookAndFeel (&look);
        overlay = uikit::MidiLearnUI::create (*panel, processor, learner);
    }

    ~Rig()
    {
        overlay.reset();
        panel->setLookAndFeel (nullptr);
    }

    int index (const char* id) { return processor.indexOf (id); }
    int version() const { return learner.mapVersion.load(); }

    // What the audio thread does with a controller message.
    void moveController (int cc, int value) { learner.handleController (cc, value); }
};

juce::String itemsOf (const juce::PopupMenu& menu)
{
    juce::StringArray parts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        parts.add (item.isSectionHeader ? "[" + item.text + "]"
                                        : item.text + "=" + juce::String (item.itemID)
                                              + (item.isEnabled && ! item.isTicked ? "" : "?"));
    }
    return parts.joinIntoString (",");
}

bool waits (juce::Component& c) { return (bool) c.getProperties().getWithDefault ("midiWait", false); }
int ccOf (juce::Component& c) { return c.getProperties().contains ("midiCC") ? (int) c.getProperties()["midiCC"] : -1; }
} // namespace

TEST (MidiLearnMenu, ItemsFollowTheBindingAndTheWaiting)
{
    Rig rig;
    const int drive = rig.index ("drive");
    EXPECT_EQ (itemsOf (rig.overlay->buildMenu (drive)), "[Drive],learn midi=9001");

    rig.learner.ccMap[12].store (drive);
    rig.learner.ccMap[7].store (drive);
    EXPECT_EQ (itemsOf (rig.overlay->buildMenu (drive)),
               "[Drive],learn midi again=9001,forget midi (cc 7)=9002"); // the lowest controller

    rig.learner.learnTarget.store (drive);
    EXPECT_EQ (itemsOf (rig.overlay->buildMenu (drive)), "[Drive],stop waiting for midi=9003");
    // Waiting for another parameter: this one offers its own items.
    EXPECT_EQ (itemsOf (rig.overlay->buildMenu (rig.index ("tone"))), "[Tone],learn midi=9001");

    juce::PopupMenu none;
    rig.overlay->addMenuItems (none, -1);
    EXPECT_EQ (none.getNumItems(), 0);

    // The header is the parameter's name cut to 40 characters.
    EXPECT_EQ (itemsOf (rig.overlay->buildMenu (rig.index ("long"))),
               "[A Parameter Name That Is Far Too Long To],learn midi=9001");
}

TEST (MidiLearnMenu, ForgetRemovesEveryBindingOfTheParameterAndSavesTheFile)
{
    Rig rig;
    const int drive = rig.index ("drive"), tone = rig.index ("tone");
    rig.learner.ccMap[7].store (drive);
    rig.learner.ccMap[12].store (drive);
    rig.learner.ccMap[20].store (tone);
    const int before = rig.version();

    EXPECT_TRUE (rig.overlay->handleMenuResult (uikit::MidiLearnUI::forgetItem, drive));
    EXPECT_EQ (rig.learner.ccMap[7].load(), -1);
    EXPECT_EQ (rig.learner.ccMap[12].load(), -1);
    EXPECT_EQ (rig.learner.ccMap[20].load(), tone);
    EXPECT_GT (rig.version(), before);

    // The file now names only the tone binding.
    const auto xml = juce::parseXML (midilearn::settingsFile ("Test"));
    ASSERT_NE (xml, nullptr);
    juce::StringArray maps;
    for (auto* map : xml->getChildIterator())
        maps.add (map->getStringAttribute ("cc") + ":" + map->getStringAttribute ("param"));
    EXPECT_EQ (maps.joinIntoString (" "), "20:tone");

    EXPECT_EQ (itemsOf (rig.overlay->buildMenu (drive)), "[Drive],learn midi=9001");
    EXPECT_EQ (ccOf (rig.panel->drive), -1);
    EXPECT_EQ (ccOf (rig.panel->tone), 20);
}

TEST (MidiLearnMenu, LearnStopAndUnknownIds)
{
    Rig rig;
    const int drive = rig.index ("drive");

    int v = rig.version();
    EXPECT_TRUE (rig.overlay->handleMenuResult (uikit::MidiLearnUI::learnItem, drive));
    EXPECT_EQ (rig.learner.learnTarget.load(), drive);
    EXPECT_EQ (rig.version(), v + 1);
    EXPECT_TRUE (waits (rig.panel->drive)); // marked at once, not at the next tick

    v = rig.version();
    EXPECT_TRUE (rig.overlay->handleMenuResult (uikit::MidiLearnUI::stopItem, drive));
    EXPECT_EQ (rig.learner.learnTarget.load(), -1);
    EXPECT_EQ (rig.version(), v + 1);
    EXPECT_FALSE (waits (rig.panel->drive));

    // An index at or beyond the learner's parameter count changes nothing but the version.
    v = rig.version();
    EXPECT_TRUE (rig.overlay->handleMenuResult (uikit::MidiLearnUI::learnItem, rig.learner.getNumParameters()));
    EXPECT_EQ (rig.learner.learnTarget.load(), -1);
    EXPECT_EQ (rig.version(), v + 1);

    for (int id : { 0, 9000, 9004, 1 })
    {
        v = rig.version();
        EXPECT_FALSE (rig.overlay->handleMenuResult (id, drive));
        EXPECT_EQ (rig.version(), v);
        EXPECT_EQ (rig.learner.learnTarget.load(), -1);
    }
}

TEST (MidiLearnOverlay, ControlsAreMarkedFromTheLearnerAtStartAndOnEveryChange)
{
    LearnProcessor processor;
    midilearn::Learner learner;
    learner.attach (processor, "Test");
    freeAll (learner);
    learner.ccMap[33].store (processor.indexOf ("punch"));
    learner.ccMap[40].store (processor.indexOf ("mix"));
    learner.ccMap[41].store (processor.indexOf ("long"));
    learner.learnTarget.store (processor.indexOf ("tone"));
    Panel panel (processor);
    const auto overlay = uikit::MidiLearnUI::create (panel, processor, learner);

    EXPECT_EQ (ccOf (panel.punch), 33); // a pill
    EXPECT_EQ (ccOf (panel.mix), 40);
    EXPECT_TRUE (waits (panel.tone));
    EXPECT_FALSE (waits (panel.drive));
    EXPECT_EQ (ccOf (panel.drive), -1);
    EXPECT_FALSE (panel.drive.getProperties().contains ("midiWait")); // removed, not set false
    // Only the kit's controls are marked; a plain component with a "paramId" is left alone.
    EXPECT_EQ (ccOf (panel.custom), -1);
    EXPECT_EQ (ccOf (panel.drive.slider), -1);
}

TEST (MidiLearnOverlay, ALearnedKnobIsReMarkedWithinATimerTick)
{
    Rig rig;
    const int tone = rig.index ("tone");
    ASSERT_TRUE (rig.overlay->handleMenuResult (uikit::MidiLearnUI::learnItem, tone));
    ASSERT_TRUE (waits (rig.panel->tone));

    // The controller moves on the audio thread: the learner binds it there.
    std::thread audio ([&rig] { rig.moveController (21, 100); });
    audio.join();
    EXPECT_EQ (rig.learner.ccMap[21].load(), tone);
    EXPECT_NEAR (rig.processor.tree.getParameter ("tone")->getValue(), 100.0f / 127.0f, 0.01f); // on its 0.01 grid

    // Counted in ticks, not milliseconds (a busy machine delays any timer): the next tick re-marks.
    EXPECT_NE (ccOf (rig.panel->tone), 21);
    rig.overlay->timerCallback();
    EXPECT_EQ (ccOf (rig.panel->tone), 21);
    EXPECT_FALSE (waits (rig.panel->tone));
    EXPECT_EQ (rig.overlay->seenVersion, rig.version());

    // And the overlay's own timer gets there too.
    rig.learner.forget (tone);
    ASSERT_TRUE (rig.overlay->handleMenuResult (uikit::MidiLearnUI::learnItem, tone));
    std::thread again ([&rig] { rig.moveController (22, 90); });
    again.join();
    EXPECT_TRUE (qtest::pumpUntil ([&rig] { return ccOf (rig.panel->tone) == 22; }, 10000));
}

TEST (MidiLearnOverlay, RightClickWhileWaitingOnlyStopsTheWaiting)
{
    Rig rig;
    rig.learner.learnTarget.store (rig.index ("drive"));
    rig.overlay->refresh();
    // Even on another control, or on one with no parameter at all: the waiting stops, no menu.
    for (auto* c : { (juce::Component*) &rig.panel->tone, &rig.panel->plain })
    {
        rig.learner.learnTarget.store (rig.index ("drive"));
        rig.overlay->refresh();
        const int v = rig.version();
        rig.overlay->mouseUp (uitest::rightButtonEvent (*c, { 5.0f, 5.0f }));
        EXPECT_EQ (rig.learner.learnTarget.load(), -1);
        EXPECT_EQ (rig.version(), v + 1);
        EXPECT_FALSE (waits (rig.panel->drive));
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
    // A left click does nothing.
    rig.learner.learnTarget.store (rig.index ("drive"));
    rig.overlay->mouseUp (uitest::leftButtonEvent (rig.panel->drive.slider, { 5.0f, 5.0f }));
    EXPECT_EQ (rig.learner.learnTarget.load(), rig.index ("drive"));
}

TEST (MidiLearnOverlay, EscapeStopsWaitingOnlyWithoutModifiers)
{
    Rig rig;
    const juce::KeyPress plainEscape (juce::KeyPress::escapeKey);
    EXPECT_FALSE (rig.overlay->keyPressed (plainEscape, rig.panel.get())); // nothing waits

    rig.learner.learnTarget.store (rig.index ("mix"));
    for (auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
    {
        EXPECT_FALSE (rig.overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys (mods), 0),
                                               rig.panel.get()));
        EXPECT_EQ (rig.learner.learnTarget.load(), rig.index ("mix"));
    }
    EXPECT_FALSE (rig.overlay->keyPressed (juce::KeyPress ('a'), rig.panel.get()));
    EXPECT_TRUE (rig.overlay->keyPressed (plainEscape, rig.panel.get()));
    EXPECT_EQ (rig.learner.learnTarget.load(), -1);
}

TEST (MidiLearnOverlay, RightClicksThatOpenNoMenu)
{
    // None of these may open a menu (and so they need no display): no parameter, a parameter the
    // processor does not have (even inside a parent that names one), one that is not
    // automatable, and one whose right click the panel takes for itself.
    Rig rig;
    juce::Component* clicked = nullptr;
    rig.overlay->onRightClick = [&clicked] (juce::Component* c) { clicked = c; return true; };
    juce::Component orphanParent, orphan;
    orphanParent.getProperties().set ("paramId", "mix");
    orphanParent.addChildComponent (orphan);
    orphan.getProperties().set ("paramId", "nope");
    for (auto* c : { &rig.panel->plain, &rig.panel->stray, (juce::Component*) &rig.panel->meter.slider, &orphan })
    {
        rig.overlay->mouseUp (uitest::rightButtonEvent (*c, { 3.0f, 3.0f }));
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        EXPECT_EQ (clicked, nullptr); // turned away before the panel was asked
    }
    rig.overlay->mouseUp (uitest::rightButtonEvent (rig.panel->drive.slider, { 3.0f, 3.0f }));
    EXPECT_EQ (clicked, &rig.panel->drive.slider);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

namespace
{
// Generous: the suite runs with every core busy.
constexpr int waitMs = 10000;

juce::Component* openMenu()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    return modal->getNumModalComponents() > 0 ? modal->getModalComponent (0) : nullptr;
}
} // namespace

TEST (MidiLearnOverlay, RightClickOpensTheMenuAndChoosingLearnArmsTheParameter)
{
    if (! uitest::haveDisplay())
        GTEST_SKIP() << "no virtual display: Xvfb (package xvfb) is missing";
    Rig rig;
    rig.panel->setTopLeftPosition (60, 60);
    rig.panel->addToDesktop (0);
    rig.panel->setVisible (true);
    qtest::FakeInput clicker;
    ASSERT_TRUE (clicker.ok()) << "the X test extension is missing (libxtst6)";
    ASSERT_TRUE (qtest::pumpUntil ([&rig] { return rig.panel->isShowing(); }, waitMs));

    // A real right click on the drive knob: the mouse listener on the panel sees it.
    ASSERT_TRUE (clicker.menuClick (rig.panel->drive.getScreenBounds().getCentre(), 3));
    ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() != nullptr; }, waitMs));
    auto* menu = openMenu();
    uitest::save (uitest::snapshot (*menu, 2.0f), "midi-learn-menu");

    // The first item under the header is "learn midi".
    ASSERT_GE (menu->getNumChildComponents(), 2);
    juce::Component* first = nullptr;
    for (auto* child : menu->getChildren())
        if (child->isVisible() && child->getHeight() > 0 && child->getY() > 8)
        {
            first = child;
            break;
        }
    ASSERT_NE (first, nullptr);
    ASSERT_TRUE (clicker.menuClick (first->getScreenBounds().getCentre()));
    ASSERT_TRUE (qtest::pumpUntil ([&rig] { return rig.learner.learnTarget.load() >= 0; }, waitMs));
    EXPECT_EQ (rig.learner.learnTarget.load(), rig.index ("drive"));
    EXPECT_TRUE (waits (rig.panel->drive));
    uitest::save (uitest::snapshot (*rig.panel, 2.0f), "midi-learn-waiting");

    // A right click anywhere now only stops the waiting (the click has been handled once the
    // pointer's release has: nothing is posted for it).
    ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() == nullptr; }, waitMs));
    ASSERT_TRUE (clicker.menuClick (rig.panel->tone.getScreenBounds().getCentre(), 3));
    ASSERT_TRUE (qtest::settle (waitMs));
    EXPECT_EQ (openMenu(), nullptr);
    EXPECT_EQ (rig.learner.learnTarget.load(), -1);
}

TEST (MidiLearnOverlay, AMenuResultAfterThePanelIsGoneIsDropped)
{
    if (! uitest::haveDisplay())
        GTEST_SKIP() << "no virtual display: Xvfb (package xvfb) is missing";
    auto rig = std::make_unique<Rig>();
    rig->panel->setTopLeftPosition (60, 60);
    rig->panel->addToDesktop (0);
    rig->panel->setVisible (true);
    rig->panel->toFront (true); // no window manager gives it the focus an open menu needs
    ASSERT_TRUE (qtest::pumpUntil ([&rig] { return rig->panel->isShowing(); }, waitMs));
    rig->overlay->mouseUp (uitest::rightButtonEvent (rig->panel->mix.slider, { 5.0f, 5.0f }));
    ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() != nullptr; }, waitMs));
    rig.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    // The dismissed menu's answer is posted: once a later message has run, it was dropped.
    ASSERT_TRUE (qtest::settle (waitMs));
    EXPECT_EQ (openMenu(), nullptr);
}

TEST (MidiLearnOverlay, PictureOfMarkedControls)
{
    Rig rig;
    rig.learner.ccMap[7].store (rig.index ("mix"));
    rig.learner.ccMap[9].store (rig.index ("punch"));
    rig.overlay->handleMenuResult (uikit::MidiLearnUI::learnItem, rig.index ("drive"));
    const auto image = uitest::save (uitest::snapshot (*rig.panel, 2.0f), "midi-learn-overlay");

    // The waiting badge: accent pixels at the top right of the drive knob's face, none at the
    // same spot of the unbound tone knob.
    const auto countAccent = [&] (uikit::Knob& k) {
        const auto face = k.slider.getBounds() + k.getPosition();
        const auto badgeArea = juce::Rectangle<int> (face.getRight() - 30, face.getY() - 4, 34, 20) * 2;
        return uitest::countNear (image, badgeArea, rig.look.palette.accent, 0);
    };
    EXPECT_GT (countAccent (rig.panel->drive), 40);
    EXPECT_EQ (countAccent (rig.panel->tone), 0);
    EXPECT_GT (countAccent (rig.panel->mix), 8); // the bound dot
    EXPECT_LT (countAccent (rig.panel->mix), countAccent (rig.panel->drive));
}
} // namespace qv
