#pragma once

// The family's parameter classes and the helpers a product's parameter layout uses.
//
// Threading: parameters are JUCE's; nothing here adds state to them. The short-name table is
// process-wide: a processor's constructor replaces it (message thread, or whichever thread the
// host constructs on) while hosts may call getName from other threads for other instances. The
// table is therefore swapped whole under a lock and read under the same lock; it is never read
// on the audio thread.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace qv::params
{
using Layout = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

/** The name for a host that has little room: the rule every parameter's getName uses. */
juce::String fitName (const juce::String& id, const juce::String& name, int maxLength);

/** Replaces the process-wide short-name table with these pairs (an id given twice keeps its
    first short name). Readers see the old table or the new one, never a half-filled one. */
void setShortNames (std::initializer_list<std::pair<juce::String, juce::String>> pairs);
void setShortNames (const std::vector<std::pair<juce::String, juce::String>>& pairs);

/** The registered short name of an id, or an empty string. */
juce::String shortNameFor (const juce::String& id);

class Float : public juce::AudioParameterFloat
{
public:
    Float (const juce::ParameterID& id, const juce::String& parameterName, juce::NormalisableRange<float> valueRange,
           float defaultValue, const juce::AudioParameterFloatAttributes& attributes = {});
    ~Float() override;
    juce::String getName (int maximumStringLength) const override;
};

class Bool : public juce::AudioParameterBool
{
public:
    Bool (const juce::ParameterID& id, const juce::String& parameterName, bool defaultValue,
          const juce::AudioParameterBoolAttributes& attributes = {});
    ~Bool() override;
    juce::String getName (int maximumStringLength) const override;
};

class Int : public juce::AudioParameterInt
{
public:
    Int (const juce::ParameterID& id, const juce::String& parameterName, int minValue, int maxValue, int initialValue,
         const juce::AudioParameterIntAttributes& attributes = {});
    ~Int() override;
    juce::String getName (int maximumStringLength) const override;
};

class Choice : public juce::AudioParameterChoice
{
public:
    Choice (const juce::ParameterID& id, const juce::String& parameterName, const juce::StringArray& choiceNames,
            int defaultIndex, const juce::AudioParameterChoiceAttributes& attributes = {});
    ~Choice() override;
    juce::String getName (int maximumStringLength) const override;
};

/** The default moved, if need be, to the nearest float that survives normalise and restore. */
float stableDefault (const juce::NormalisableRange<float>& range, float requested);

Float& addFloat (Layout& layout, const juce::String& id, const juce::String& name,
                 juce::NormalisableRange<float> range, float defaultValue,
                 std::function<juce::String (float)> valueToText);
Bool& addBool (Layout& layout, const juce::String& id, const juce::String& name, bool defaultValue);
Choice& addChoice (Layout& layout, const juce::String& id, const juce::String& name,
                   const juce::StringArray& choices, int defaultIndex);
Int& addInt (Layout& layout, const juce::String& id, const juce::String& name, int minValue, int maxValue,
             int defaultValue, std::function<juce::String (int)> valueToText = {});

struct GroupDef
{
    juce::String id;
    juce::String name;
    juce::StringArray members;
};

/** Moves the parameters into their groups (definition order, members in list order), then the
    rest into a last group "More" in creation order; "More" only when it has members. */
juce::AudioProcessorValueTreeState::ParameterLayout groupParameters (Layout&& parameters,
                                                                     const std::vector<GroupDef>& groups);

/** "macro1", "macro2", ...: the ids of the macro parameters. */
juce::String macroId (int index);
} // namespace qv::params
