/*
 * Passes both kinds of replacement to the shared writer and keeps only ok from its result,
 * dropping the reason.
 */
#include "sampler/kits/AtomicFile.h"

#include "framework/files/SafeWrite.h"

namespace qv::sampler::kits
{
bool replaceAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    return files::writeFile (target, write).ok;
}

bool replaceWithXml (const juce::File& target, const juce::XmlElement& xml)
{
    return files::writeXml (target, xml).ok;
}
} // namespace qv::sampler::kits
