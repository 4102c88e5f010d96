#include "fuzz/entries/readers/Readers.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace qv::fuzz
{
namespace
{
// In memory where the system has it: the readers write and sync a file or more per input, and on
// a disk the syncs alone cost more than the reading.
char homePattern[] = "/dev/shm/quorvel-fuzz-XXXXXX";

// Not JUCE's recursive delete: its listing breaks on the file names some entries make.
void removeHome()
{
    std::error_code ignored;
    std::filesystem::remove_all (homePattern, ignored);
}
} // namespace

void initialiseHome()
{
    if (mkdtemp (homePattern) == nullptr)
    {
        std::memcpy (homePattern, "/tmp/quorvel-fuzz-XXXXXX", sizeof ("/tmp/quorvel-fuzz-XXXXXX"));
        if (mkdtemp (homePattern) == nullptr)
            std::abort();
    }
    setenv ("HOME", homePattern, 1);
    for (auto* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DOCUMENTS_DIR" })
        unsetenv (name);
    setenv ("DISPLAY", ":4093", 1); // nothing listens there: no fuzz input may reach a real display
    std::atexit (removeHome);
}
} // namespace qv::fuzz
