// Every kit knob and pill of the tables, as a user meets it: its parameter is the processor's and
// the built bundle's, it stands on some page, a drag (or a click) is one gesture and one undo
// step that undoes and redoes, an alt-click puts it back to its start, a right click offers
// "learn midi", and the hint line shows its caption and hint.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/kit/KitColumn.h"
#include "sampler/editor/kit/KitPage.h"
#include "sampler/editor/kit/KitTables.h"
#include "sampler/editor/kit/QuietList.h"
#include "sampler/editor/widgets/WordRow.h"
#include "uikit/ParamLookup.h"
#include "uikit/Hint.h"
#include "uikit/Pill.h"
#include "uikit/learn/MidiLearnUI.h"
#include "uikit/tests/UiTestSupport.h"

#include "tools/vst3host/Plugin.h"
#include "testing/Bundle.h"

#include <set>

namespace qv::sampler
{
using edtest::Rig;

namespace
{
/** Every page the section and tab buttons reach, MAIN (a section without tabs) first; the bands'
    page once for each band shown. */
std::vector<std::pair<juce::String, int>> everyPage()
{
    std::vector<std::pair<juce::String, int>> ids { { "MAIN", 0 } };
    for (const auto& t : PageModel::tabButtons())
        for (int band = 0; band < (juce::String (t.id) == "BANDS" ? 3 : 1); ++band)
            ids.push_back ({ t.id, band });
    return ids;
}

juce::MouseEvent event (juce::Component& c, juce::Point<float> at, juce::Point<float> down, juce::ModifierKeys mods, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, juce::MouseInputSource::defaultPressure,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1, dragged);
}

/** A drag up the slider by dy pixels in steps, as the mouse gives it. */
void dragUp (juce::Slider& s, float dy)
{
    const auto centre = s.getLocalBounds().getCentre().toFloat();
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    s.mouseDown (event (s, centre, centre, left, false));
    for (float d = 4.0f; d <= dy; d += 4.0f)
        s.mouseDrag (event (s, centre - juce::Point<float> (0.0f, d), centre, left, true));
    s.mouseUp (event (s, centre - juce::Point<float> (0.0f, dy), centre, juce::ModifierKeys(), true));
}

/** The alt-click the panel's reset listener hears on a control. */
void altClick (TembrixPanel& panel, juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    panel.altResetListener().mouseUp (event (c, centre, centre, alt, false));
}

bool offersLearn (const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "learn midi")
            return true;
    return false;
}

struct Control
{
    juce::String id, caption, hint;
    bool knob;
};

std::vector<Control> everyKitControl()
{
    std::vector<Control> out;
    for (const auto& k : kitcontrols::knobs())
        out.push_back ({ k.id, k.caption, k.hint, true });
    for (const auto& p : kitcontrols::pills())
        out.push_back ({ p.id, p.caption, p.hint, false });
    return out;
}

/** The visible knob or pill anywhere in the panel that stands for the control's parameter (the
    kit's rooms hold most; "macros on" stands on the MOVE page), null when none shows. */
juce::Component* shownControl (juce::Component& parent, const Control& c)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* k = dynamic_cast<uikit::Knob*> (child); k != nullptr && c.knob && k->paramId == c.id)
            return k;
        if (auto* p = dynamic_cast<uikit::Pill*> (child); p != nullptr && ! c.knob && p->paramId == c.id)
            return p;
        if (auto* found = shownControl (*child, c))
            return found;
    }
    return nullptr;
}
} // namespace

TEST (TembrixKitControls, EveryKitControlIsTheHostsOneUndoStepResetsLearnsAndExplainsItself)
{
    auto bundle = qtest::loadBundle ("Tembrix", 48000.0, 512, false);
    ASSERT_NE (bundle, nullptr);

    Rig rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    ASSERT_NE (panel.learnMenu(), nullptr);
    const auto controls = everyKitControl();
    std::set<juce::String> met;

    auto& kitPage = dynamic_cast<KitPage&> (panel.room ("kit page"));
    // The tremolo's rate in hertz stands only while it does not follow the song.
    auto* tremsync = p.parameters().getParameter ("tremsync");
    ASSERT_NE (tremsync, nullptr);
    for (const bool synced : { true, false })
    for (const auto& [page, band] : everyPage())
    {
        tremsync->setValueNotifyingHost (synced ? 1.0f : 0.0f);
        panel.showPage (PageId (page));
        if (page == "BANDS")
            kitPage.bandChoice.setter (band);
        for (const auto& c : controls)
        {
            if (met.count (c.id) != 0)
                continue;
            auto* control = shownControl (panel, c);
            if (control == nullptr)
                continue;
            met.insert (c.id);
            SCOPED_TRACE (c.id + " on " + page);

            auto* param = p.parameters().getParameter (c.id);
            ASSERT_NE (param, nullptr);
            EXPECT_NE (bundle->findParameter (c.id), nullptr) << "not in the built bundle";

            // The hint line names the control as its table does.
            const auto at = panel.getLocalPoint (control, control->getLocalBounds().getCentre());
            const auto hint = uikit::hintAt (panel, at);
            EXPECT_EQ (hint.name, c.caption);
            EXPECT_EQ (hint.text, c.hint);

            // A right click offers to learn a controller for it.
            const int index = panel.learnMenu()->parameterIndexFor (*control);
            EXPECT_EQ (index, param->getParameterIndex());
            EXPECT_TRUE (offersLearn (panel.learnMenu()->buildMenu (index)));

            // One drag or click: one undo step, undone and redone. A knob starts from its bottom,
            // so that a drag up always moves it.
            const float before = param->getValue();
            if (c.knob)
                param->setValueNotifyingHost (0.0f);
            p.history().commit();
            p.history().clear(); // the history keeps only so many steps: each control counts its own
            const float from = param->getValue();
            const auto steps = p.history().undoSteps().size();
            if (c.knob)
                dragUp (dynamic_cast<uikit::Knob&> (*control).slider, 60.0f);
            else
            {
                dynamic_cast<uikit::Pill&> (*control).triggerClick(); // delivered through the message loop
                ASSERT_TRUE (qtest::pumpUntil ([&] { return param->getValue() != from; }, 10000)) << "the click changed nothing";
            }
            p.history().commit();
            const float moved = param->getValue();
            ASSERT_NE (moved, from) << "the control changed nothing";
            EXPECT_EQ (p.history().undoSteps().size(), steps + 1);
            p.history().undo();
            EXPECT_FLOAT_EQ (param->getValue(), from) << "undo";
            p.history().redo();
            EXPECT_FLOAT_EQ (param->getValue(), moved) << "redo";

            // Alt-click: back to its start.
            altClick (panel, c.knob ? (juce::Component&) dynamic_cast<uikit::Knob&> (*control).slider : *control);
            EXPECT_FLOAT_EQ (param->getValue(), param->getDefaultValue()) << "alt-click";
            // The pages that follow lay out as the kit started.
            param->setValueNotifyingHost (before);
            p.history().commit();
        }
    }
    for (const auto& c : controls)
        EXPECT_EQ (met.count (c.id), 1u) << c.id << " stands on no page";
}

namespace
{
/** The visible word row or list anywhere in the panel bound to the parameter, null when none. */
juce::Component* shownChoice (juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;
        if ((dynamic_cast<WordChoice*> (child) != nullptr || dynamic_cast<QuietList*> (child) != nullptr)
            && uikit::paramIdOf (*child) == id)
            return child;
        if (auto* found = shownChoice (*child, id))
            return found;
    }
    return nullptr;
}
} // namespace

// The kit's word rows and lists the same way: each stands on some page, names itself on the hint
// line, offers "learn midi" on a right click, changes in one undo step and goes back to its start
// on an alt-click.
TEST (TembrixKitControls, EveryKitChoiceIsOneUndoStepResetsLearnsAndExplainsItself)
{
    Rig rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    ASSERT_NE (panel.learnMenu(), nullptr);
    std::set<juce::String> met;
    auto& kitPage = dynamic_cast<KitPage&> (panel.room ("kit page"));
    for (const auto& [page, band] : everyPage())
    {
        panel.showPage (PageId (page));
        if (page == "BANDS")
            kitPage.bandChoice.setter (band);
        for (const auto& row : kitcontrols::choices())
        {
            if (met.count (row.id) != 0)
                continue;
            auto* control = shownChoice (panel, row.id);
            if (control == nullptr)
                continue;
            met.insert (row.id);
            SCOPED_TRACE (row.id + " on " + page);
            auto* param = p.parameters().getParameter (row.id);
            ASSERT_NE (param, nullptr);

            const auto at = panel.getLocalPoint (control, control->getLocalBounds().getCentre());
            const auto hint = uikit::hintAt (panel, at);
            EXPECT_EQ (hint.name, row.title);
            EXPECT_EQ (hint.text, row.hint);

            const int index = uikit::paramIndexOf (control, p);
            EXPECT_EQ (index, param->getParameterIndex());
            EXPECT_TRUE (offersLearn (panel.learnMenu()->buildMenu (index)));

            p.history().commit();
            p.history().clear();
            const float from = param->getValue();
            const int other = (int) param->convertFrom0to1 (from) == 0 ? 1 : 0;
            if (auto* word = dynamic_cast<WordChoice*> (control))
                word->setter (other);
            else
                dynamic_cast<QuietList&> (*control).onClick (other);
            p.history().commit();
            const float moved = param->getValue();
            ASSERT_NE (moved, from);
            EXPECT_EQ (p.history().undoSteps().size(), 1u);
            p.history().undo();
            EXPECT_FLOAT_EQ (param->getValue(), from) << "undo";
            p.history().redo();
            EXPECT_FLOAT_EQ (param->getValue(), moved) << "redo";

            param->setValueNotifyingHost (param->getDefaultValue() == moved ? from : moved);
            altClick (panel, *control);
            EXPECT_FLOAT_EQ (param->getValue(), param->getDefaultValue()) << "alt-click";
            param->setValueNotifyingHost (from);
            p.history().commit();
            panel.showPage (PageId (page)); // the page lays out for the value it started with
            if (page == "BANDS")
                kitPage.bandChoice.setter (band);
        }
    }
    for (const auto& row : kitcontrols::choices())
        EXPECT_EQ (met.count (row.id), 1u) << row.id << " stands on no page";
}
} // namespace qv::sampler
