#pragma once

// A product's factory presets, which the host also sees as its programs (program numbers are the
// table's rows): one row per preset with its name, its category on the preset page, the plain
// values it sets in the order they are applied, and the properties a file of it carries beside
// the parameters (the ducker's profile, say).
//
// Threading contract: a table is built once (a product keeps it in a thread-safe static) and
// never changed afterwards; any thread may read it, the audio thread included.

#include "framework/shell/Program.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace qv::presets
{
struct FactoryPreset
{
    juce::String name;
    juce::String category;
    /** Plain values applied in this order; every other parameter but the product's kept ones
        takes its default. */
    std::vector<std::pair<juce::String, float>> values;
    /** Properties a preset file written from this row sets on its root. */
    std::vector<std::pair<juce::String, juce::String>> properties = {};
};

class FactoryTable
{
public:
    explicit FactoryTable (std::vector<FactoryPreset> rows);

    int size() const noexcept { return (int) table.size(); }
    /** The row at index, clamped into the table (which is never empty). */
    const FactoryPreset& operator[] (int index) const noexcept;
    const std::vector<FactoryPreset>& rows() const noexcept { return table; }

    const juce::StringArray& names() const noexcept { return nameList; }
    /** The index of a factory name (exact, case-sensitive), or -1. */
    int indexOf (const juce::String& name) const { return nameList.indexOf (name); }
    /** The categories in the order they first appear in the table. */
    juce::StringArray categories() const;
    /** A factory preset's category by exact name; "init" for any other name. */
    juce::String categoryOf (const juce::String& name) const;

    /** The same rows as the shell applies them; their texts point into this table. */
    const std::vector<shell::Program>& programs() const noexcept { return programList; }

private:
    std::vector<FactoryPreset> table;
    juce::StringArray nameList;
    std::vector<shell::Program> programList;

    JUCE_DECLARE_NON_COPYABLE (FactoryTable)
};
} // namespace qv::presets
