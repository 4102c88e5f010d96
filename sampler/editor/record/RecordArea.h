#pragma once

// The record and outputs area of the sampler's window: the record page (RecordRoom), the
// outputs guide with the output menus and their buttons (OutputsRoom), and the output meter with
// the imported-preset picker (MeterRoom).
//
// Threading: message thread only.

namespace qv::sampler
{
class TembrixFrame;
class OutputsRoom;

/** Adopts the area's rooms; called once by the panel, after the sound area (its buttons stand on
    the picked sound's page). */
OutputsRoom& adoptRecordArea (TembrixFrame& panel);
} // namespace qv::sampler
