// The window shell a product's face is built on: the scaled window and its stored scale, the
// header's palette switch and power, the hint line's default and, on a real display, the hint
// under the pointer as the panel's own mouse events place it, the update notice, and the About
// overlay (closed after its own callback, a stale close request ignored, a small window grown and
// given back its size).

#include "UiTestSupport.h"

#include "testing/OnScreen.h"
#include "uikit/Knob.h"
#include "uikit/window/AboutHost.h"
#include "uikit/window/DrawerEditor.h"
#include "uikit/window/ShellEditor.h"

#include <atomic>

namespace qv
{
namespace
{
constexpr juce::uint32 accent = 0xFF42C87A;

struct ShellProcessor : uitest::TestProcessor
{
    ShellProcessor() { history.attach (this, {}); }
    ~ShellProcessor() override { history.attach (nullptr, {}); }

    undo::History history;
    std::atomic<bool> dark { true };
    std::atomic<float> scale { 1.0f };
};

struct Face : uikit::Shell
{
    explicit Face (ShellProcessor& p)
        : uikit::Shell ({ "test", "Testora", juce::Colour (accent), {} }, { p.tree, "bypass", p.history, p.dark })
    {
    }

    void tick() override { ++ticks; }
    void paint (juce::Graphics& g) override
    {
        paintHeader (g);
        paintFrame (g);
        paintHint (g);
    }
    int ticks = 0;
};

struct Window : uikit::ShellEditor
{
    explicit Window (ShellProcessor& p) : uikit::ShellEditor (p, p.scale, std::make_unique<Face> (p)), face (shellAs<Face>()) {}
    Face& face;
};

struct DrawerWindow : uikit::DrawerEditor
{
    explicit DrawerWindow (ShellProcessor& p) : uikit::DrawerEditor (p, p.scale, std::make_unique<Face> (p), open)
    {
        setDrawer (keys, 132);
    }
    std::atomic<bool> open { false };
    juce::Component keys;
};

juce::ResizableCornerComponent* cornerOf (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
            return corner;
    return nullptr;
}

/** A mouse event on c at p (c's coordinates), pressed at down. */
juce::MouseEvent mouseOn (juce::Component& c, juce::Point<float> p, juce::Point<float> down)
{
    return { juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier, 1.0f,
             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1,
             p != down };
}
} // namespace

TEST (WindowShell, OpensAtTheStoredScaleLimitedAndKeepsItsShape)
{
    struct Case { float stored; int width, height; };
    for (const auto& c : { Case { 1.0f, 1120, 690 }, Case { 1.5f, 1680, 1035 }, Case { 0.2f, 672, 414 }, Case { 9.0f, 2240, 1380 } })
    {
        SCOPED_TRACE (c.stored);
        ShellProcessor p;
        p.scale = c.stored;
        Window window (p);
        EXPECT_EQ (window.getWidth(), c.width);
        EXPECT_EQ (window.getHeight(), c.height);
        EXPECT_EQ (window.face.getBounds(), juce::Rectangle<int> (0, 0, 1120, 690)); // drawn at its design size
        EXPECT_NEAR (window.face.getTransform().mat00, c.width / 1120.0f, 1.0e-6f);
        EXPECT_NEAR (p.scale.load(), c.width / 1120.0f, 1.0e-6f); // the limited scale is what is kept
    }

    ShellProcessor p;
    Window window (p);
    auto* c = window.getConstrainer();
    ASSERT_NE (c, nullptr);
    EXPECT_NEAR (c->getFixedAspectRatio(), 1120.0 / 690.0, 1.0e-9);
    window.setSize (1680, 1035);
    EXPECT_FLOAT_EQ (p.scale.load(), 1.5f);

    // A taller design (a drawer below the face) moves the limits and the shape with it.
    window.setDesignHeight (822.0f);
    EXPECT_NEAR (c->getFixedAspectRatio(), 1120.0 / 822.0, 1.0e-9);
    EXPECT_EQ (c->getMinimumHeight(), juce::roundToInt (0.6 * 822));
    EXPECT_EQ (c->getMaximumHeight(), 2 * 822);
    window.setDesignHeight (756.0f, false); // while it moves, any shape
    EXPECT_EQ (c->getFixedAspectRatio(), 0.0);
}

// The drawer's slide moves the window's limits on every tick. The resize corner the user holds
// must stay the same one through it, its drag carried on, and the window keep the limits it ends
// with.
TEST (WindowShell, ADragOnTheResizeCornerLivesThroughTheDrawersSlide)
{
    ShellProcessor p;
    DrawerWindow window (p);
    window.setVisible (true);
    const juce::Component::SafePointer<juce::ResizableCornerComponent> corner (cornerOf (window));
    ASSERT_NE (corner, nullptr);
    const auto before = window.getBounds();
    const auto grip = corner->getLocalBounds().getCentre().toFloat();
    juce::Component& held = *corner; // its mouse callbacks are public as a component's
    held.mouseDown (mouseOn (held, grip, grip));

    window.setDrawerOpen (true);
    for (int step = 0; step < 3; ++step)
        window.timerCallback();
    ASSERT_TRUE (window.isTimerRunning()) << "still sliding";
    ASSERT_NE (corner, nullptr) << "the corner held is still there";
    EXPECT_EQ (cornerOf (window), corner.getComponent());

    // Dragged 112 to the right mid-slide: the corner sizes the window from where the press found
    // it, and the shape is free while the drawer moves.
    held.mouseDrag (mouseOn (held, grip + juce::Point<float> (112.0f, 0.0f), grip));
    EXPECT_EQ (window.getWidth(), before.getWidth() + 112);
    EXPECT_EQ (window.getHeight(), before.getHeight());
    held.mouseUp (mouseOn (held, grip + juce::Point<float> (112.0f, 0.0f), grip));

    for (int step = 0; step < 200 && window.isTimerRunning(); ++step)
        window.timerCallback();
    ASSERT_FALSE (window.isTimerRunning());
    EXPECT_EQ (cornerOf (window), corner.getComponent());
    EXPECT_EQ (corner->getBottom(), window.getHeight());
    EXPECT_EQ (corner->getRight(), window.getWidth());
    const auto* limits = window.getConstrainer();
    ASSERT_NE (limits, nullptr);
    const float open = window.heightFor (1.0f);
    EXPECT_NEAR (limits->getFixedAspectRatio(), 1120.0 / open, 1.0e-9) << "the shape kept again at rest";
    EXPECT_EQ (limits->getMinimumHeight(), juce::roundToInt (0.6f * open));
    EXPECT_EQ (limits->getMaximumHeight(), juce::roundToInt (2.0f * open));
    EXPECT_NEAR ((float) window.getHeight(), open * window.scale(), 1.0f);
}

TEST (WindowShell, HeaderSwitchesPaletteAndBypassAndTheHintLineInvitesToHover)
{
    ShellProcessor p;
    Window window (p);
    auto& face = window.face;
    face.setVisible (true);
    EXPECT_EQ (face.shownHint(), (uikit::Hint { "testora", {}, uikit::Shell::defaultHintText }));

    auto image = face.createComponentSnapshot ({ 0, 0, 1120, 690 });
    EXPECT_EQ (image.getPixelAt (5, 200), uikit::makePalette (true, juce::Colour (accent)).back);
    EXPECT_EQ (image.getPixelAt (5, 118), juce::Colour (accent)); // the rule under the header

    face.darkSwitch.onChange (false);
    EXPECT_FALSE (p.dark.load());
    EXPECT_FALSE (face.darkSwitch.dark);
    image = face.createComponentSnapshot ({ 0, 0, 1120, 690 });
    EXPECT_EQ (image.getPixelAt (5, 200), uikit::makePalette (false, juce::Colour (accent)).back);
    EXPECT_EQ (image.getPixelAt (5, 118), juce::Colour (accent));

    // A reopened window comes back light.
    Window again (p);
    EXPECT_FALSE (again.face.look.palette.dark);

    ASSERT_NE (face.power.param, nullptr);
    EXPECT_EQ (face.power.param->getParameterID(), "bypass");
    uitest::click (face.power, 19, 19);
    EXPECT_EQ (p.value ("bypass"), 1.0f);
}

TEST (WindowShell, TheUpdateNoticeFollowsTheCheckAndEveryTickReachesTheProduct)
{
    ShellProcessor p;
    Window window (p);
    auto& face = window.face;
    ASSERT_NE (face.updates, nullptr);
    face.updates->hasUpdate = false;
    face.timerCallback();
    EXPECT_FALSE (face.updateTag.isVisible());
    EXPECT_EQ (face.ticks, 1);

    face.updates->hasUpdate = true;
    face.timerCallback();
    EXPECT_TRUE (face.updateTag.isVisible());
    EXPECT_EQ (face.updateTag.getX(), face.aboutButton.getRight() + 8);
    EXPECT_EQ (face.ticks, 2);
    face.updates->hasUpdate = false;
}

// On a real display, in a window scaled up: the hint line follows the pointer from the face's own
// mouse events, in the face's coordinates, and reads what is there now on every tick.
// The same with the pointer on the private display: pressed on the corner, held while the drawer
// slides, dragged, and the window follows the drag.
TEST (WindowShellOnScreen, ADragOnTheResizeCornerLivesThroughTheDrawersSlide)
{
    const bool display = qtest::needDisplay();
    qtest::FakeInput input;
    if (! display || ! input.ok())
        GTEST_SKIP() << "no display";
    ShellProcessor p;
    p.scale = 0.7f;
    DrawerWindow window (p);
    ASSERT_TRUE (qtest::showOnScreen (window));
    const juce::Component::SafePointer<juce::ResizableCornerComponent> corner (cornerOf (window));
    ASSERT_NE (corner, nullptr);
    const auto before = window.getBounds();
    const auto grip = corner->getScreenBounds().getCentre();
    ASSERT_TRUE (input.moveTo (grip));
    ASSERT_TRUE (input.press (true));

    // The slide's ticks come from the test, so that the drag lands mid-slide however busy the
    // machine is.
    window.setDrawerOpen (true);
    window.stopTimer();
    for (int step = 0; step < 3; ++step)
        window.timerCallback();
    ASSERT_NE (corner, nullptr) << "the corner pressed is still there";
    ASSERT_TRUE (input.dragTo (grip + juce::Point<int> (84, 0)));
    EXPECT_EQ (window.getWidth(), before.getWidth() + 84) << "the drag reached the window";
    ASSERT_TRUE (input.press (false));

    for (int step = 0; step < 200 && window.drawerOpenness() < 1.0f; ++step)
        window.timerCallback();
    EXPECT_EQ (cornerOf (window), corner.getComponent());
    EXPECT_EQ (window.getWidth(), before.getWidth() + 84);
    EXPECT_NEAR ((float) window.getHeight(), window.heightFor (1.0f) * window.scale(), 1.0f);
}

TEST (WindowShellOnScreen, TheHintFollowsThePointerAndWhatIsUnderIt)
{
    const bool display = qtest::needDisplay();
    qtest::FakeInput input;
    if (! display || ! input.ok())
        GTEST_SKIP() << "no display";
    ShellProcessor p;
    p.scale = 1.1f;
    Window window (p);
    auto& face = window.face;
    uikit::Knob knob (p.tree, "gain", "gain", "how loud");
    face.addAndMakeVisible (knob);
    knob.place (500, 220, 19);
    juce::Component cover; // shown over the knob later on
    cover.setBounds (knob.getBounds());
    face.addChildComponent (cover);
    ASSERT_TRUE (qtest::showOnScreen (window));

    EXPECT_FALSE (face.pointer.position().has_value()) << "nothing seen yet";
    ASSERT_TRUE (qtest::restOn (input, knob.slider));
    EXPECT_TRUE (face.pointer.isOver (knob));
    const auto inKnob = face.pointer.positionIn (knob);
    ASSERT_TRUE (inKnob.has_value());
    EXPECT_LE (inKnob->getDistanceFrom (knob.slider.getBounds().getCentre()), 2) << "scaled window, face coordinates";
    face.timerCallback();
    auto* gain = p.tree.getParameter ("gain");
    const auto quarter = gain->getCurrentValueAsText();
    EXPECT_EQ (face.hint, (uikit::Hint { "gain", quarter, "how loud" }));

    // The pointer rests; the value moves (automation) and the next tick shows it.
    p.set ("gain", 0.5f);
    face.timerCallback();
    EXPECT_NE (face.hint.value, quarter);
    EXPECT_EQ (face.hint.value, gain->getCurrentValueAsText());

    // Something shown over the knob under a resting pointer takes the hint away from it.
    cover.setVisible (true);
    face.timerCallback();
    EXPECT_FALSE (face.pointer.isOver (knob));
    EXPECT_TRUE (face.hint.isEmpty());
    cover.setVisible (false);
    face.timerCallback();
    EXPECT_EQ (face.hint.name, "gain");

    // An empty part of the face, then off the window: the invitation to hover again.
    ASSERT_TRUE (input.moveTo (window.getScreenPosition() + juce::Point<int> (30, 400)));
    face.timerCallback();
    EXPECT_TRUE (face.pointer.position().has_value());
    EXPECT_EQ (face.shownHint(), (uikit::Hint { "testora", {}, uikit::Shell::defaultHintText }));
    ASSERT_TRUE (qtest::restOn (input, knob.slider));
    face.timerCallback();
    ASSERT_EQ (face.hint.name, "gain");
    ASSERT_TRUE (input.moveTo (window.getScreenBounds().getBottomRight() + juce::Point<int> (20, 20)));
    face.timerCallback();
    EXPECT_FALSE (face.pointer.position().has_value());
    EXPECT_TRUE (face.hint.isEmpty());
    window.removeFromDesktop();
}

TEST (AboutHost, ClosesAfterItsOwnCallbackAndIgnoresAStaleRequest)
{
    uitest::Holder owner;
    owner.setSize (1120, 690);
    uikit::AboutHost about (owner, { "test", "Testora", {} });
    int closed = 0;
    about.onClosed = [&closed] { ++closed; };

    about.open ("credits");
    ASSERT_TRUE (about.isOpen());
    EXPECT_EQ (about.get()->tab, "CREDITS");
    EXPECT_EQ (about.get()->getBounds(), owner.getLocalBounds());
    EXPECT_EQ (about.get()->info().name, "Testora");

    // A close request from an overlay that has since been replaced does nothing to the new one.
    auto staleRequest = about.get()->onClose;
    about.open ("about");
    auto* current = about.get();
    staleRequest();
    ASSERT_TRUE (qtest::settle (10000));
    EXPECT_EQ (about.get(), current);
    EXPECT_EQ (closed, 0);

    // Its own request closes it from the message loop, not inside the callback.
    about.get()->onClose();
    EXPECT_TRUE (about.isOpen());
    ASSERT_TRUE (qtest::pumpUntil ([&about] { return ! about.isOpen(); }, 10000));
    EXPECT_EQ (closed, 1);
    EXPECT_EQ (owner.getNumChildComponents(), 0);
}

TEST (AboutHost, ASmallWindowGrowsWhileItIsOpenAndGetsItsSizeBack)
{
    struct Case { int w, h, openW, openH; };
    for (const auto& c : { Case { 252, 940, 700, 940 }, Case { 300, 200, 700, 460 }, Case { 900, 600, 900, 600 } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        uitest::Holder owner;
        owner.setSize (c.w, c.h);
        uikit::AboutHost about (owner, { "test", "Testora", {} });
        std::vector<juce::Point<int>> asked;
        about.resizeWindow = [&] (int w, int h)
        {
            asked.push_back ({ w, h });
            owner.setSize (w, h);
        };
        about.open ("about");
        EXPECT_EQ (owner.getWidth(), c.openW);
        EXPECT_EQ (owner.getHeight(), c.openH);
        about.open ("credits"); // a second page does not grow it twice or forget the first size
        about.close();
        EXPECT_EQ (owner.getWidth(), c.w);
        EXPECT_EQ (owner.getHeight(), c.h);
        EXPECT_EQ (asked.size(), c.w == c.openW && c.h == c.openH ? 0u : 2u);
    }
}
} // namespace qv
