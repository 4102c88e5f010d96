#include "framework/presets/Factory.h"

namespace qv::presets
{
FactoryTable::FactoryTable (std::vector<FactoryPreset> rows) : table (std::move (rows))
{
    jassert (! table.empty());
    // The texts are taken from the rows themselves, which this table owns and never changes, so
    // the programs' plain pointers stay valid for as long as the table does.
    for (const auto& row : table)
    {
        nameList.add (row.name);
        shell::Program program { row.name.toRawUTF8(), {} };
        for (const auto& [id, value] : row.values)
            program.values.push_back ({ id.toRawUTF8(), value });
        programList.push_back (std::move (program));
    }
}

const FactoryPreset& FactoryTable::operator[] (int index) const noexcept
{
    return table[(size_t) juce::jlimit (0, size() - 1, index)];
}

juce::StringArray FactoryTable::categories() const
{
    juce::StringArray out;
    for (const auto& row : table)
        out.addIfNotAlreadyThere (row.category);
    return out;
}

juce::String FactoryTable::categoryOf (const juce::String& name) const
{
    const int index = indexOf (name);
    return index >= 0 ? table[(size_t) index].category : juce::String ("init");
}
} // namespace qv::presets
