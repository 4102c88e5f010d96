#pragma once

// uikit::Choice, a row of words in equal cells of which one is selected, bound to a value through
// a getter and a setter. Subclasses (the sampler's word rows) repaint it their own way.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::uikit
{
class Choice : public juce::Component
{
public:
    Choice();
    ~Choice() override;

    void paint (juce::Graphics&) override;
    /** A release inside, with words and a setter, calls the setter with the word under the mouse. */
    void mouseUp (const juce::MouseEvent&) override;

    /** The index of the word under x: (words * x) / width, clamped to the words. */
    int indexAt (int x) const;
    /** The selected index: getter() when set, else 0. */
    int selectedIndex() const;

    juce::StringArray words;
    juce::String title, hint;
    std::function<int()> getter;
    std::function<void (int)> setter;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Choice)
};
} // namespace qv::uikit
