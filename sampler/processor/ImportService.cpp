// The import service's side of an instrument import: it queues the file on its import worker,
// and when the record comes back through the message loop it offers the file's presets, reports
// a failure or installs the kit. A failure leaves the kit as it was.
//
// Threading: startImport and applyImport on the message thread; the worker's done callback only
// posts the record, which is applied while the lifeline says the processor is there.

#include "sampler/processor/ImportService.h"

#include "sampler/import/ImportedKit.h"
#include "sampler/import/Source.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/UserFolders.h"

#include <juce_events/juce_events.h>

namespace qv::sampler
{
namespace
{
/** A record on its way to the message thread; false when there is no message loop to take it
    (the record is dropped). */
bool postImportResult (ImportService& service, std::shared_ptr<MessageLifeline> life,
                       const juce::String& path, importer::ImportedInstrument&& record)
{
    auto done = std::make_shared<importer::ImportedInstrument> (std::move (record));
    return juce::MessageManager::callAsync ([&service, life, path, done]
    {
        const juce::ScopedLock hold (life->lock);
        if (life->alive)
            service.applyImport (path, std::move (*done));
    });
}
} // namespace

void ImportService::startImport (const juce::String& path, int presetIndex)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    host.setStatus ("reading " + importer::fileNameOf (path));
    worker.start (path, presetIndex, importer::importedFolder (kits::userKitsFolder()),
                        [this, life = lifeline, path] (importer::ImportedInstrument&& record)
                        {
                            postImportResult (*this, life, path, std::move (record));
                        });
}

void ImportService::applyImport (const juce::String& path, importer::ImportedInstrument&& record)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const auto fileName = importer::fileNameOf (path);
    if (record.writeProblem.isNotEmpty())
    {
        host.setStatus ("couldn't import " + fileName + ": " + record.writeProblem);
        return;
    }
    if (record.regions.empty() && record.error.isEmpty() && record.presets.size() >= 2)
    {
        offerPath = path;
        offerPresets = record.presets;
        ++offerCount;
        host.setStatus (juce::String (record.presets.size()) + " presets in " + fileName + ": pick one");
        return;
    }
    if (record.error.isNotEmpty() || record.regions.empty())
    {
        host.setStatus ("couldn't read " + fileName + ": " + (record.error.isNotEmpty() ? record.error : record.whyNothingPlays()));
        return;
    }

    const juce::ScopedLock hold (kitService.lock());
    const undo::EditScope step (&host.history());
    kitState.keepAsPreviousKit();
    auto kit = importer::buildImportedKit (record);
    host.setPlain ("mode", record.drumKit ? 0.0f : 1.0f);
    if (kit.randomTakes)
        host.setPlain ("rrmode", 1.0f);
    editing.pick (0);
    editing.setZones (std::move (kit.zones));
    editing.setKitName (record.name.isNotEmpty() ? record.name : juce::File (path).getFileNameWithoutExtension());
    host.setStatus (kit.summary);
    if (! record.drumKit && ! kitService.list().zones().empty())
        editing.setLastSpreadZoneId (kitService.list().zones().front().id);
}
} // namespace qv::sampler
