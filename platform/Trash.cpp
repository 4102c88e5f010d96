#include "platform/Trash.h"
#include "platform/Folders.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <cstdio>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace qv::platform
{
juce::String encodeTrashPath (const juce::String& absolutePath)
{
    static const char* const hex = "0123456789ABCDEF";
    juce::String out;
    for (auto* p = absolutePath.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = static_cast<unsigned char> (*p);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                           || std::strchr ("/-_.!~*'()", c) != nullptr; // c is never 0 here
        if (plain)
            out << static_cast<char> (c);
        else
            out << '%' << hex[c >> 4] << hex[c & 15];
    }
    return out;
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
bool existsOrIsLink (const juce::File& f)
{
    struct stat info;
    return lstat (f.getFullPathName().toRawUTF8(), &info) == 0;
}

bool makeFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    if (! folder.createDirectory().wasOk() || ! folder.isDirectory())
        return false;
    // The trash can hold anything the user deleted: keep it private, as the trash convention asks.
    chmod (folder.getFullPathName().toRawUTF8(), 0700);
    return true;
}

juce::String candidateName (const juce::File& item, int n)
{
    if (n == 1)
        return item.getFileName();
    if (item.isDirectory())
        return item.getFileName() + " " + juce::String (n);
    return item.getFileNameWithoutExtension() + " " + juce::String (n) + item.getFileExtension();
}

/** Writes the record for the item, reserving its name in the trash; false when the name is taken
    (the caller tries the next one) or the record cannot be written (hardError set). */
bool writeRecord (const juce::File& record, const juce::File& item, bool& hardError)
{
    hardError = false;
    const int fd = open (record.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
    {
        hardError = errno != EEXIST;
        return false;
    }

    juce::String text;
    text << "[Trash Info]\n"
         << "Path=" << encodeTrashPath (item.getFullPathName()) << "\n"
         << "DeletionDate=" << juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") << "\n";

    const auto* bytes = text.toRawUTF8();
    const auto size = static_cast<ssize_t> (strlen (bytes));
    const bool written = write (fd, bytes, static_cast<size_t> (size)) == size;
    const bool closed = close (fd) == 0;
    if (! written || ! closed)
    {
        unlink (record.getFullPathName().toRawUTF8());
        hardError = true;
        return false;
    }
    return true;
}

enum class CopyResult
{
    failed,      // nothing changed
    moved,       // the copy is whole and the original is gone
    copiedOnly   // the copy is whole but some of the original could not be removed
};

/** The item could not be renamed into the trash because it lives on another filesystem: copy it
    in, and remove the original only once the copy is whole. */
CopyResult copyIntoTrash (const juce::File& item, const juce::File& target)
{
    // A folder is copied and removed through the system's own names (bytes): JUCE's recursive
    // copy and delete make a juce::String of every name below, and one that is not UTF-8 makes
    // them read past their buffers.
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path from (item.getFullPathName().toStdString()), to (target.getFullPathName().toStdString());
    if (item.isDirectory())
        fs::copy (from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    else if (! item.copyFileTo (target) || target.getSize() != item.getSize())
        error = std::make_error_code (std::errc::io_error);
    if (error)
    {
        std::error_code ignored;
        fs::remove_all (to, ignored);
        return CopyResult::failed;
    }
    fs::remove_all (from, error);
    return error ? CopyResult::copiedOnly : CopyResult::moved;
}
} // namespace

juce::File trashFolder()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    if (dataHome.isNotEmpty() && juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Trash");

    const auto home = homeFolder();
    if (home == juce::File())
        return {};
    return home.getChildFile (".local/share/Trash");
}

bool moveToTrash (const juce::File& item)
{
    if (item.getFullPathName().isEmpty() || ! existsOrIsLink (item))
        return false;

    const auto trash = trashFolder();
    if (trash == juce::File() || item == trash || trash.isAChildOf (item) || item.isAChildOf (trash))
        return false;

    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    if (! makeFolder (trash) || ! makeFolder (files) || ! makeFolder (info))
        return false;

    for (int n = 1; n < 10000; ++n)
    {
        const auto name = candidateName (item, n);
        const auto record = info.getChildFile (name + ".trashinfo");
        bool hardError = false;
        if (! writeRecord (record, item, hardError))
        {
            if (hardError)
                return false;
            continue;
        }

        const auto target = files.getChildFile (name);
        if (existsOrIsLink (target))
        {
            // A leftover without its record: keep it, and take the next name.
            record.deleteFile();
            continue;
        }

        if (rename (item.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
            return true;

        if (errno == EXDEV)
        {
            const auto copied = copyIntoTrash (item, target);
            if (copied == CopyResult::moved)
                return true;
            if (copied == CopyResult::copiedOnly)
                return false; // the whole copy stays in the trash with its record: nothing is lost
        }

        record.deleteFile();
        return false;
    }
    return false;
}
#else
juce::File trashFolder() { return {}; }

bool moveToTrash (const juce::File& item)
{
    if (! item.exists())
        return false;
    return item.moveToTrash() && ! item.exists();
}
#endif
} // namespace qv::platform
