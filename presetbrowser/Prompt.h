#pragma once

// presetbrowser::Prompt, the page's name prompt and alert: a box drawn in the panel's look,
// centred over the panel (its host), with a title, a message, an optional "name" field, an
// optional folder picker, the button and, when an answer is wanted, "Cancel".
//
// It lives inside the plug-in window, over a backdrop that takes the panel's clicks while it is
// up, instead of a desktop window that a host can stack behind its own, and it never runs a
// modal loop: the button (or Return) hands the answer back later, posted to the message thread,
// and only while the owner still exists. "Cancel", Escape, a replaced prompt and a deleted owner
// answer nothing. One prompt at a time: asking again replaces the open one.
//
// Threading: message thread only.

#include "uikit/Button.h"
#include "uikit/menus/FolderPicker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qv::presetbrowser
{
struct PromptRequest
{
    juce::String title, message, button, cancel;
    juce::String second;          // a second answer's button, shown when ask() is given one
    juce::String initialName;     // the "name" field shows when this is not empty...
    bool nameField = false;       // ...or when this is set
    bool folderPicker = false;    // a folder picker over folders, set to folder
    juce::StringArray folders;
    juce::String folder;
};

/** The box itself (a component covering the host, the box centred in it). */
class PromptBox : public juce::Component
{
public:
    PromptBox (const PromptRequest& request, bool wantsAnswer);
    ~PromptBox() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    /** Clicks beside the box do nothing (the panel below is out of reach while it is up). */
    void mouseDown (const juce::MouseEvent&) override {}

    /** What the button passes on: the typed name (empty without a name field), joined to the
        picked folder when there is a picker. */
    juce::String answerText() const;

    juce::Rectangle<int> boxBounds() const;

    PromptRequest request;
    juce::TextEditor nameField;
    std::unique_ptr<uikit::FolderPicker> picker;
    uikit::Button okButton, cancelButton, secondButton;
    std::function<void (bool ok)> onDone;
    std::function<void()> onSecond;

private:
    int messageHeight() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PromptBox)
};

class Prompt
{
public:
    using Answer = std::function<void (const juce::String& text)>;

    /** owner: the component whose lifetime the answers depend on; the box is placed over the
        component hostOf (owner) gives (its parent when it has one, else the owner itself). */
    explicit Prompt (juce::Component& owner);
    ~Prompt();

    /** Shows the prompt; onOk empty makes it a plain alert with the one button. */
    void ask (const PromptRequest& request, Answer onOk);
    /** The same with a second answer (request.second's button), given the same typed text. */
    void ask (const PromptRequest& request, Answer onOk, Answer onSecond);
    /** Removes the open prompt without answering. */
    void close();

    bool isOpen() const noexcept { return box != nullptr && box->isVisible(); }
    PromptBox* current() const noexcept { return box.get(); }

    /** Presses the prompt's button (true) or Cancel (false), as the mouse or the keys do. */
    void press (bool ok);
    /** Presses the second answer's button, when the prompt has one. */
    void pressSecond();

private:
    void finish (bool ok, bool second = false);

    juce::Component& owner;
    std::unique_ptr<PromptBox> box;
    Answer pending, pendingSecond;
    int generation = 0;

    JUCE_DECLARE_NON_COPYABLE (Prompt)
};
} // namespace qv::presetbrowser
