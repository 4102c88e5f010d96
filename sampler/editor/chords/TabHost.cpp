/*
 * Gives the chords page's tabs their shared wiring for buttons and parameter switches. A bound
 * switch keeps no index of its own: it reads and writes the parameter through the host, so the
 * host must outlive any use of it.
 */
#include "sampler/editor/chords/TabHost.h"

namespace qv::sampler::chordspage
{
namespace
{
void setHint (juce::Component& c, const juce::String& name, const juce::String& hint)
{
    c.getProperties().set ("hintName", name);
    c.getProperties().set ("hint", hint);
}
} // namespace

void TabHost::addButton (uikit::Button& b, const juce::String& hint, std::function<void()> click)
{
    b.hint = hint;
    b.fontHeight = 9.5f;
    b.onClick = std::move (click);
    page().addChildComponent (b);
}

void TabHost::bindSwitch (uikit::Choice& s, const juce::String& paramId, const juce::StringArray& words,
                          const juce::String& hintName, const juce::String& hint)
{
    s.words = words;
    s.title = hintName;
    s.hint = hint;
    s.getProperties().set ("paramId", paramId);
    setHint (s, hintName, hint);
    s.getter = [this, paramId] { return parameterIndex (paramId); };
    juce::Component::SafePointer<uikit::Choice> safe (&s);
    // The parameter is set before the repaint so that the getter already returns the new index.
    // The switch is held by a SafePointer, and the controls are refreshed even if it has gone.
    s.setter = [this, paramId, safe] (int i) {
        setParameterIndex (paramId, i);
        if (safe != nullptr)
            safe->repaint();
        refreshControls();
    };
}
} // namespace qv::sampler::chordspage
