/*
 * Draws the prompt box, turns its buttons and keys into one answer, and delivers that answer once
 * the box is off the call stack. PromptBox only reports: its buttons, name field and keyPressed()
 * call onDone or onSecond, which ask() points at finish(). finish() reads the text, hides the box
 * and posts the rest to the message loop. The children's visible flags double as state, since
 * layout, key handling and answerText() read them.
 */
#include "presetbrowser/Prompt.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::presetbrowser
{
namespace
{
constexpr int boxWidth = 460, pad = 28, titleHeight = 30, fieldHeight = 38, pickerHeight = 34, buttonHeight = 34;
constexpr int buttonWidth = 132, gap = 14;

juce::Font messageFont() { return uikit::monoFont (10.0f, 0.06f); }
} // namespace

PromptBox::PromptBox (const PromptRequest& s, bool wantsAnswer) : request (s)
{
    setWantsKeyboardFocus (true);

    nameField.setComponentID ("name");
    nameField.setText (request.initialName, false);
    nameField.setFont (uikit::sansFont (17.0f, 0.03f));
    nameField.setIndents (12, 0);
    nameField.setJustification (juce::Justification::centredLeft);
    nameField.setSelectAllWhenFocused (true);
    // A focused text editor takes Return and Escape itself, so they are wired here as well as in
    // keyPressed(). onDone is tested at each press because ask() sets it only after construction.
    nameField.onReturnKey = [this] { if (onDone) onDone (true); };
    nameField.onEscapeKey = [this] { if (onDone) onDone (false); };
    addChildComponent (nameField);
    nameField.setVisible (request.nameField || request.initialName.isNotEmpty());

    if (request.folderPicker)
    {
        picker = std::make_unique<uikit::FolderPicker> (request.folders, request.folder);
        addAndMakeVisible (*picker);
    }

    okButton.caption = request.button;
    okButton.on = true;
    okButton.filled = true;
    okButton.onClick = [this] { if (onDone) onDone (true); };
    addAndMakeVisible (okButton);

    secondButton.caption = request.second;
    secondButton.onClick = [this] { if (onSecond) onSecond(); };
    addChildComponent (secondButton);

    cancelButton.caption = request.cancel;
    cancelButton.onClick = [this] { if (onDone) onDone (false); };
    addChildComponent (cancelButton);
    cancelButton.setVisible (wantsAnswer);
}

PromptBox::~PromptBox() = default;

// Measures the wrapped message at the text width, 460 - 2 * 28 = 404, rounding up to whole pixels.
// Font, wrapping and width have to match those in paint(), or the text would not fit the room left
// for it.
int PromptBox::messageHeight() const
{
    if (request.message.isEmpty())
        return 0;
    juce::AttributedString text;
    text.setWordWrap (juce::AttributedString::byWord);
    text.append (request.message, messageFont());
    juce::TextLayout layout;
    layout.createLayout (text, (float) (boxWidth - 2 * pad));
    return (int) std::ceil (layout.getHeight());
}

// The height adds up the same parts that resized() steps through, so a change to one needs the
// other. With a name field, no message and no picker it is 28 + 30 + 14, then 14 + 38, then 14 + 6
// + 34 + 28, so 206.
juce::Rectangle<int> PromptBox::boxBounds() const
{
    int h = pad + titleHeight + gap + messageHeight();
    if (nameField.isVisible())
        h += gap + fieldHeight;
    if (picker != nullptr)
        h += gap + pickerHeight;
    h += gap + 6 + buttonHeight + pad;
    return juce::Rectangle<int> (boxWidth, h).withCentre (getLocalBounds().getCentre());
}

void PromptBox::resized()
{
    const auto box = boxBounds();
    int y = box.getY() + pad + titleHeight + gap + messageHeight();
    const int x = box.getX() + pad, w = boxWidth - 2 * pad;
    if (nameField.isVisible())
    {
        nameField.setBounds (x, y + gap, w, fieldHeight);
        y += gap + fieldHeight;
    }
    if (picker != nullptr)
    {
        picker->setBounds (x, y + gap, w, pickerHeight);
        y += gap + pickerHeight;
    }
    y += gap + 6;
    okButton.setBounds (box.getRight() - pad - buttonWidth, y, buttonWidth, buttonHeight);
    const bool second = secondButton.isVisible();
    secondButton.setBounds (okButton.getX() - gap - buttonWidth, y, buttonWidth, buttonHeight);
    cancelButton.setBounds ((second ? secondButton.getX() : okButton.getX()) - gap - buttonWidth, y, buttonWidth,
                            buttonHeight);
}

void PromptBox::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;

    g.fillAll (palette->back.withAlpha (0.6f));
    const auto box = boxBounds().toFloat();
    g.setColour (palette->back);
    g.fillRoundedRectangle (box, 18.0f);
    g.setColour (palette->line);
    g.drawRoundedRectangle (box.reduced (1.0f), 18.0f, 2.0f);
    g.setColour (palette->accent);
    // The bar takes 62 to 65 below the box's top, in the gap between the title's end at 58 and the
    // message at 72.
    g.fillRect (box.getX() + pad, box.getY() + pad + titleHeight + 4.0f, 36.0f, 3.0f);

    uikit::drawText (g, request.title, { box.getX() + pad, box.getY() + pad, box.getWidth() - 2.0f * pad, (float) titleHeight },
                   uikit::sansFont (24.0f, 0.02f), palette->text, juce::Justification::centredLeft);

    if (request.message.isNotEmpty())
    {
        juce::AttributedString text;
        text.setWordWrap (juce::AttributedString::byWord);
        text.append (request.message, messageFont(), palette->dim);
        juce::TextLayout layout;
        const auto w = (float) (boxWidth - 2 * pad);
        layout.createLayout (text, w);
        layout.draw (g, { box.getX() + pad, box.getY() + pad + titleHeight + gap, w, layout.getHeight() });
    }
}

// Returning true keeps the key from travelling on to the parent components. The box is still there
// after onDone, since finish() only hides it and posts the deletion.
bool PromptBox::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
    {
        if (onDone)
            onDone (true);
        return true;
    }
    if (key == juce::KeyPress::escapeKey)
    {
        if (onDone)
            onDone (! cancelButton.isVisible()); // a plain alert's Escape is its one button
        return true;
    }
    return false;
}

juce::String PromptBox::answerText() const
{
    const auto name = nameField.isVisible() ? nameField.getText() : juce::String();
    // A name of blanks alone goes back as typed: with the folder put before it, "A/B/" would
    // read as a name "B" in folder "A", and a save would write something nobody named.
    if (picker == nullptr || name.trim().isEmpty())
        return name;
    return picker->pathFor (name.trim());
}

//==============================================================================
Prompt::Prompt (juce::Component& ownerToUse) : owner (ownerToUse) {}

Prompt::~Prompt() = default;

void Prompt::ask (const PromptRequest& request, Answer onOk) { ask (request, std::move (onOk), nullptr); }

void Prompt::ask (const PromptRequest& request, Answer onOk, Answer onSecond)
{
    // An open prompt goes first, its pending answers dropped. The new generation number keeps a
    // call still posted for it from deleting the box made below, and pending is set before that
    // box because it decides whether Cancel shows.
    close();
    ++generation;
    pending = std::move (onOk);
    pendingSecond = std::move (onSecond);
    box = std::make_unique<PromptBox> (request, pending != nullptr);
    box->onDone = [this] (bool ok) { finish (ok); };
    if (pendingSecond != nullptr)
    {
        box->secondButton.setVisible (true);
        box->onSecond = [this] { finish (false, true); };
        box->resized();
    }

    auto* host = owner.getParentComponent() != nullptr ? owner.getParentComponent() : &owner;
    box->setBounds (host->getLocalBounds());
    host->addAndMakeVisible (*box);
    box->toFront (true);
    // toFront (true) gives the focus to the box, so the name field has to take it afterwards. JUCE
    // expects a component to be showing when it grabs the focus.
    if (box->nameField.isVisible() && box->nameField.isShowing())
        box->nameField.grabKeyboardFocus();
}

void Prompt::close()
{
    pending = nullptr;
    pendingSecond = nullptr;
    box.reset();
}

void Prompt::press (bool ok)
{
    if (box != nullptr && box->onDone)
        box->onDone (ok);
}

void Prompt::pressSecond()
{
    if (box != nullptr && box->onSecond)
        box->onSecond();
}

void Prompt::finish (bool ok, bool second)
{
    if (box == nullptr || ! box->isVisible())
        return; // answered already; the box goes with the posted call
    const auto text = box->answerText();
    auto answer = second ? std::move (pendingSecond) : std::move (pending);
    pending = nullptr;
    pendingSecond = nullptr;
    ok = ok || second;
    box->setVisible (false);

    // The box is the caller here (its button or keys): it is deleted, and the answer given,
    // from the message loop, and only while the owner, and so this prompt, still exists.
    const int shown = generation;
    // The lambda holds a raw this and checks only the owner, so the prompt has to live as long as
    // its owner does.
    juce::Component::SafePointer<juce::Component> alive (&owner);
    juce::MessageManager::callAsync ([this, alive, shown, ok, text, answer] {
        if (alive == nullptr)
            return;
        // When the numbers differ, a newer ask() has put its own box here and that one stays; the
        // earlier answer is still given, as the lambda holds its own copy. Resetting before
        // answering lets an answer open the next prompt.
        if (shown == generation)
            box.reset();
        if (ok && answer)
            answer (text);
    });
}
} // namespace qv::presetbrowser
