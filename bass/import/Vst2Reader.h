#pragma once

// VST2 program files (".fxp") and bank files (".fxb") of the DX10-style FM instrument, read as
// FM records. A program is the format's "CcnK"/"FxCk" block with 16 big-endian floats; a bank
// is a "CcnK"/"FxBk" header followed by such blocks, 120 bytes each from byte 156. The opaque
// chunk kinds ("FPCh", "FBCh") hold the plug-in's own data and cannot be converted.
//
// Threading: any thread; no state.

#include "bass/import/ImportRecords.h"

namespace qv::bass
{
/** The programs of one file: a program file gives one, a bank up to maxBankPrograms, stopping at
    the first program that fails its checks. A program without a name is named fileStem (in a
    bank followed by a space and its number from 1); each record's folder is folder, for a bank
    followed by "/" and fileStem. problem says why nothing, or less than the file declares, was
    read. */
ImportRead readVst2File (const void* data, std::size_t size, const juce::String& fileStem, const juce::String& folder);

/** The name field of a program: bytes up to the first zero, at most 28, as UTF-8 when they are
    valid UTF-8 and as Latin-1 otherwise, without control characters, trimmed. */
juce::String programNameFromBytes (const std::uint8_t* bytes, std::size_t available);
} // namespace qv::bass
