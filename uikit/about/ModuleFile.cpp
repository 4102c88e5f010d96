#include "uikit/about/ModuleFile.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

#if JUCE_LINUX
 #include <fstream>
 #include <string>
#endif

namespace qv::uikit
{
namespace
{
// Internal linkage: its address is inside this module whatever else the process has loaded.
void moduleMarker() {}

#if JUCE_LINUX
// The kernel's list of mapped files names each with its absolute path.
juce::File fromMappedFiles (const void* address)
{
    std::ifstream maps ("/proc/self/maps");
    const auto where = (juce::uint64) reinterpret_cast<juce::pointer_sized_uint> (address);
    for (std::string line; std::getline (maps, line);)
    {
        const auto text = juce::String (line);
        const auto range = text.upToFirstOccurrenceOf (" ", false, false);
        const auto start = (juce::uint64) range.upToFirstOccurrenceOf ("-", false, false).getHexValue64();
        const auto end = (juce::uint64) range.fromFirstOccurrenceOf ("-", false, false).getHexValue64();
        if (where < start || where >= end)
            continue;
        const int slash = text.indexOfChar ('/');
        return slash >= 0 ? juce::File (text.substring (slash).trimEnd()) : juce::File();
    }
    return {};
}
#endif
} // namespace

juce::File moduleFileContaining (const void* address)
{
    if (address == nullptr)
        return {};
#if JUCE_WINDOWS
    HMODULE module = nullptr;
    if (! GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR> (address), &module))
        return {};
    wchar_t path[32768] = {};
    const auto length = GetModuleFileNameW (module, path, (DWORD) std::size (path));
    if (length == 0 || length >= std::size (path))
        return {};
    return juce::File (juce::String (path, (size_t) length));
#else
    Dl_info info {};
    if (dladdr (address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == 0)
        return {};
    const auto name = juce::String (juce::CharPointer_UTF8 (info.dli_fname));
    if (juce::File::isAbsolutePath (name))
        return juce::File (name);
    // A relative name is how the module was asked for (a program by the name it was started with),
    // which the working folder may no longer resolve.
   #if JUCE_LINUX
    if (auto mapped = fromMappedFiles (address); mapped != juce::File())
        return mapped;
   #endif
    return juce::File::getCurrentWorkingDirectory().getChildFile (name);
#endif
}

juce::File ownModuleFile()
{
    return moduleFileContaining (reinterpret_cast<const void*> (&moduleMarker));
}
} // namespace qv::uikit
