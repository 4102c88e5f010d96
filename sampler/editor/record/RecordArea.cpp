/*
 * Creates the record, outputs and meter rooms in that order and hands each to the panel.
 */
#include "sampler/editor/record/RecordArea.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/record/MeterRoom.h"
#include "sampler/editor/record/OutputsRoom.h"
#include "sampler/editor/record/RecordRoom.h"

namespace qv::sampler
{
OutputsRoom& adoptRecordArea (TembrixFrame& panel)
{
    panel.adoptRoom (std::make_unique<RecordRoom> (panel));
    auto outputs = std::make_unique<OutputsRoom> (panel);
    // The reference is taken before the move, after which outputs is null; the room itself stays
    // at the same address.
    auto& made = *outputs;
    panel.adoptRoom (std::move (outputs));
    panel.adoptRoom (std::make_unique<MeterRoom> (panel));
    return made;
}
} // namespace qv::sampler
