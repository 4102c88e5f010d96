/*
 * Ties a list or a word row to a choice parameter by giving the control two callbacks: one reads
 * the index from the parameter at each call, the other writes a clicked index back. Every write
 * ends in setAsGesture, so a click reaches the host as one complete gesture. No selection is
 * stored here; the parameter holds the only copy.
 */
#include "sampler/editor/kit/Binders.h"

namespace qv::sampler::binders
{
void setAsGesture (juce::RangedAudioParameter& param, float normalised)
{
    param.beginChangeGesture();
    param.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    param.endChangeGesture();
}

void setRealAsGesture (juce::RangedAudioParameter& param, float real)
{
    const auto& range = param.getNormalisableRange();
    // Snapping comes before normalising because the step is in real units: on an even range of 0
    // to 3 with step 1, 2.4 becomes 2 and then 0.667.
    setAsGesture (param, range.convertTo0to1 (range.snapToLegalValue (real)));
}

int indexOf (const juce::RangedAudioParameter& param)
{
    return (int) param.convertFrom0to1 (param.getValue());
}

namespace
{
std::function<int()> getterFor (juce::RangedAudioParameter& param)
{
    return [&param] { return indexOf (param); };
}
} // namespace

void bindChoice (QuietList& list, juce::RangedAudioParameter& param, const juce::StringArray& words,
                 const juce::String& hintName, const juce::String& hint, std::function<void()> after)
{
    list.items = words;
    list.asWritten = true;
    list.header = hintName;
    auto& props = list.getProperties();
    props.set ("paramId", param.getParameterID());
    props.set ("hintName", hintName);
    props.set ("hint", hint);
    list.selectedRow = getterFor (param);
    // The parameter is set before the repaint and before after runs, so both find the new index.
    // An empty after is allowed.
    list.onClick = [&param, &list, after = std::move (after)] (int i) {
        setRealAsGesture (param, (float) i);
        list.repaint();
        if (after)
            after();
    };
}

void bindWordChoice (WordChoice& choice, juce::RangedAudioParameter& param, const juce::StringArray& words,
                     const juce::String& title, const juce::String& hint, std::function<void()> after)
{
    choice.words = words;
    choice.title = title;
    choice.hint = hint;
    choice.getProperties().set ("paramId", param.getParameterID());
    choice.getter = getterFor (param);
    choice.setter = [&param, &choice, after = std::move (after)] (int i) {
        setRealAsGesture (param, (float) i);
        choice.repaint();
        if (after)
            after();
    };
}
} // namespace qv::sampler::binders
