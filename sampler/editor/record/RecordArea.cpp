#include "sampler/editor/record/RecordArea.h"

#include "sampler/editor/TembrixPanel.h"
#include "sampler/editor/record/MeterRoom.h"
#include "sampler/editor/record/OutputsRoom.h"
#include "sampler/editor/record/RecordRoom.h"

namespace qv::sampler
{
void adoptRecordArea (TembrixPanel& panel)
{
    panel.adoptRoom (std::make_unique<RecordRoom> (panel));
    panel.adoptRoom (std::make_unique<OutputsRoom> (panel));
    panel.adoptRoom (std::make_unique<MeterRoom> (panel));
}
} // namespace qv::sampler
