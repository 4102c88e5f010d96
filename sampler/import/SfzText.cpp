// The SFZ preprocessor and tokenizer. Both work on UTF-8 bytes: every character they look for is
// ASCII, and a juce::String's character index walks the text from its start.

#include "sampler/import/Sfz.h"

#include "platform/Paths.h"
#include "platform/PlainFiles.h"
#include "sampler/import/Source.h"

#include <algorithm>
#include <cstring>
#include <set>

#if JUCE_WINDOWS
 #include <filesystem>
#else
 #include <sys/stat.h>
#endif

namespace qv::sampler::importer
{
namespace
{
bool isBlank (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/** s[from, to) without blanks at either end; to past the end means the end. */
std::string trimmed (const std::string& s, size_t from, size_t to)
{
    to = std::min (to, s.size());
    from = std::min (from, to);
    while (from < to && isBlank (s[from]))
        ++from;
    while (to > from && isBlank (s[to - 1]))
        --to;
    return s.substr (from, to - from);
}

std::string lowered (std::string s)
{
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = (char) (c - 'A' + 'a');
    return s;
}

/** Removes the comments of one line; inBlock carries an open block comment to the next line. */
std::string withoutComments (const std::string& line, bool& inBlock)
{
    std::string out;
    size_t i = 0;
    while (i < line.size())
    {
        if (inBlock)
        {
            const auto close = line.find ("*/", i);
            if (close == std::string::npos)
                return out;
            inBlock = false;
            i = close + 2;
            continue;
        }
        const auto block = line.find ("/*", i), rest = line.find ("//", i);
        if (rest != std::string::npos && (block == std::string::npos || rest < block))
        {
            out.append (line, i, rest - i);
            return out;
        }
        if (block == std::string::npos)
        {
            out.append (line, i, std::string::npos);
            return out;
        }
        out.append (line, i, block - i);
        inBlock = true;
        i = block + 2;
    }
    return out;
}

bool spend (SfzExpansion& expansion, juce::int64 bytes)
{
    expansion.budget -= bytes;
    if (expansion.budget < 0)
        expansion.overflowed = true;
    return ! expansion.overflowed;
}

using Define = std::pair<const std::string, std::string>;

/** The defines in the table's order (by bytes, as unsigned), for the look-up below. */
std::vector<const Define*> sortedDefines (const SfzExpansion& expansion)
{
    std::vector<const Define*> names;
    names.reserve (expansion.defines.size());
    for (const auto& define : expansion.defines)
        names.push_back (&define);
    return names;
}

/** The first of [lo, hi) for which pred fails (it holds for a leading run), searched in steps that
    double from lo: a run that ends near lo is found in a few looks. */
template <typename It, typename Pred>
It gallopFromFront (It lo, It hi, Pred pred)
{
    std::ptrdiff_t step = 1;
    while (lo != hi)
    {
        const auto probe = lo + (std::min (step, hi - lo) - 1);
        if (! pred (*probe))
            return std::partition_point (lo, probe, pred);
        lo = probe + 1;
        step *= 2;
    }
    return hi;
}

/** The same, searched in steps that double back from hi: a run that ends near hi is found in a
    few looks. */
template <typename It, typename Pred>
It gallopFromBack (It lo, It hi, Pred pred)
{
    std::ptrdiff_t step = 1;
    while (lo != hi)
    {
        const auto probe = hi - std::min (step, hi - lo);
        if (pred (*probe))
            return std::partition_point (probe + 1, hi, pred);
        hi = probe;
        step *= 2;
    }
    return lo;
}

/** The define with the longest name that line holds at at, or null. The names that share the
    text read so far are one run of the sorted list, narrowed by one byte a step, so a "$" costs
    the length of the longest name that matches it rather than a look-up per name length. Every
    step is spent from the budget: a name of many "$" met at every "$" of a long line would
    otherwise take minutes. */
const Define* longestAt (const std::string& line, size_t at, const std::vector<const Define*>& names, SfzExpansion& expansion)
{
    auto lo = names.begin(), hi = names.end();
    const Define* best = nullptr;
    for (size_t k = 1; at + k <= line.size() && lo != hi; ++k)
    {
        if (! spend (expansion, 1))
            return nullptr;
        // The run shares line[at, at + k - 1); a name of just that length sorts first.
        if ((*lo)->first.size() == k - 1)
            ++lo;
        const auto c = (unsigned char) line[at + k - 1];
        // Names of many "$" keep the run long and move its ends by a name or two a step.
        lo = gallopFromFront (lo, hi, [&] (const Define* d) { return (unsigned char) d->first[k - 1] < c; });
        hi = gallopFromBack (lo, hi, [&] (const Define* d) { return (unsigned char) d->first[k - 1] == c; });
        if (lo != hi && (*lo)->first.size() == k)
            best = *lo;
    }
    return best;
}

/** Every "$name" replaced by its define, the longest name that matches at each "$" first. The
    values go in as they are: they are not searched again. */
std::string substituted (const std::string& line, SfzExpansion& expansion, const std::vector<const Define*>& names)
{
    std::string out;
    size_t i = 0;
    while (i < line.size() && ! expansion.overflowed)
    {
        const auto dollar = line.find ('$', i);
        if (dollar == std::string::npos)
        {
            out.append (line, i, std::string::npos);
            break;
        }
        out.append (line, i, dollar - i);
        i = dollar;
        if (const auto* define = longestAt (line, dollar, names, expansion))
        {
            out += define->second;
            i = dollar + define->first.size();
        }
        else
        {
            out += line[i++];
        }
        if ((juce::int64) out.size() > expansion.budget)
            break;
    }
    return out;
}

/** Whether two paths lead to one file: two names of it (a link, another spelling of its folder)
    are one file. */
bool sameFile (const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;
#if JUCE_WINDOWS
    std::error_code error;
    const bool same = std::filesystem::equivalent (std::filesystem::path (a.getFullPathName().toWideCharPointer()),
                                                   std::filesystem::path (b.getFullPathName().toWideCharPointer()), error);
    return same && ! error;
#else
    // By the bytes of the names: a path made from wide characters is converted by the process's
    // locale, which may not know the name's characters.
    struct stat x {}, y {};
    return ::stat (a.getFullPathName().toRawUTF8(), &x) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &y) == 0
           && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
#endif
}

/** The file an include names. The format reads every include, at any depth, as if it stood in
    the main file, so published libraries name nested includes from the main file's folder; files
    that name them from the including file's folder are still read, from there, where the main
    folder holds no such file. */
juce::File includedFile (const juce::File& mainFolder, const juce::File& including, const juce::String& name)
{
    const auto own = including.getParentDirectory();
    for (const auto& folder : { mainFolder, own })
    {
        if (const auto candidate = sampleFileFrom (folder, name); candidate != juce::File() && isPlainFile (candidate))
            return candidate;
        if (own == mainFolder)
            break;
    }
    return {};
}
} // namespace

namespace
{
/** Where the directive at line[at] starts, when a word "#define" or "#include" begins there: the
    format reads them wherever they stand on a line, after a header and its opcodes too. */
bool directiveAt (const std::string& line, size_t at, const char* word)
{
    const auto n = std::strlen (word);
    // Right after a header too: "<region>#define $c 60".
    if (line.compare (at, n, word) != 0 || (at > 0 && ! isBlank (line[at - 1]) && line[at - 1] != '>'))
        return false;
    return at + n == line.size() || isBlank (line[at + n]) || line[at + n] == '"';
}

/** The next directive on the line from from on, or npos. */
size_t nextDirective (const std::string& line, size_t from)
{
    for (auto at = line.find ('#', from); at != std::string::npos; at = line.find ('#', at + 1))
        if (directiveAt (line, at, "#define") || directiveAt (line, at, "#include"))
            return at;
    return std::string::npos;
}

/** The word of line from at on, after blanks; at moves past it. */
std::string wordAt (const std::string& line, size_t& at)
{
    while (at < line.size() && isBlank (line[at]))
        ++at;
    const auto from = at;
    while (at < line.size() && ! isBlank (line[at]))
        ++at;
    return line.substr (from, at - from);
}
} // namespace

std::string preprocessSfz (const juce::File& file, const std::string& text, SfzExpansion& expansion, int level,
                           ImportedInstrument& record)
{
    if (level == 0 && expansion.mainFolder == juce::File())
        expansion.mainFolder = file.getParentDirectory();
    expansion.chain.push_back (file);
    const struct Leave
    {
        std::vector<juce::File>& chain;
        ~Leave() { chain.pop_back(); }
    } leave { expansion.chain };
    std::string out;
    // Names this file includes that lead back into the chain: a file that includes itself on
    // every line is judged once.
    std::set<std::string> circular;
    bool inBlock = false;
    auto names = sortedDefines (expansion);

    auto define = [&] (const std::string& line, size_t& at)
    {
        // The value is one word: what follows it on the line is more of the instrument.
        const auto name = wordAt (line, at);
        const auto value = wordAt (line, at);
        if (name.size() < 2 || name[0] != '$')
            return;
        if (const auto known = expansion.defines.find (name); known != expansion.defines.end())
        {
            known->second = value; // the list points at the same entry
        }
        else if ((int) expansion.defines.size() < maxSfzDefines)
        {
            expansion.defines.emplace (name, value);
            names = sortedDefines (expansion);
        }
        else
        {
            record.ignore ("more #define names than Tembrix keeps");
        }
    };

    // Returns false when the budget ran out.
    auto include = [&] (const std::string& line, size_t& at)
    {
        while (at < line.size() && isBlank (line[at]))
            ++at;
        std::string name;
        if (at < line.size() && line[at] == '"')
        {
            const auto close = line.find ('"', at + 1);
            name = line.substr (at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
            at = close == std::string::npos ? line.size() : close + 1;
        }
        else
        {
            wordAt (line, at);
        }
        // Libraries name their folders by defines ("$MIC/kick.sfz"); the name is judged as it
        // stands after them.
        if (name.find ('$') != std::string::npos)
            name = substituted (name, expansion, names);
        if (expansion.overflowed)
            return false;
        if (expansion.includes >= maxSfzIncludes)
        {
            record.ignore ("more #include files than Tembrix follows");
            return true;
        }
        // The cheap refusals first: a file that includes itself on every line meets this
        // thousands of times.
        if (circular.count (name) > 0)
        {
            record.ignore ("an #include that includes itself");
            return true;
        }
        const auto includeName = juce::String::fromUTF8 (name.data(), (int) name.size());
        // Included text comes from the instrument's own folders: a full path may name a
        // sample, never a file to read as instrument text.
        const bool allowed = level <= maxSfzIncludeLevel && ! name.empty() && ! platform::isRootedPath (includeName);
        const auto included = allowed ? includedFile (expansion.mainFolder, file, includeName) : juce::File();
        if (included == juce::File() || included.getSize() > maxSfzIncludeBytes)
        {
            record.ignore ("an #include it couldn't find");
            return true;
        }
        // A file already being read along this chain of includes would be read again inside
        // itself until the depth ran out: each file is read once along one chain.
        if (std::any_of (expansion.chain.begin(), expansion.chain.end(), [&] (const juce::File& f) { return sameFile (f, included); }))
        {
            circular.insert (name);
            record.ignore ("an #include that includes itself");
            return true;
        }
        ++expansion.includes;
        if (! spend (expansion, included.getSize()))
            return false;
        juce::MemoryBlock bytes;
        platform::readPlainFile (included, bytes, maxSfzIncludeBytes);
        const auto inner = textOf (bytes.getData(), bytes.getSize()).toStdString();
        out += '\n';
        out += preprocessSfz (included, inner, expansion, level + 1, record);
        out += '\n';
        names = sortedDefines (expansion); // the included file may have defined more
        return spend (expansion, 2);
    };

    // The instrument's own text between directives, its defines substituted.
    auto take = [&] (const std::string& line, size_t from, size_t to)
    {
        const auto piece = line.substr (from, to - from);
        const auto expanded = piece.find ('$') != std::string::npos ? substituted (piece, expansion, names) : piece;
        if (! spend (expansion, (juce::int64) expanded.size() + 1))
            return false;
        out += expanded;
        out += ' ';
        return true;
    };

    size_t start = 0;
    while (start <= text.size() && ! expansion.overflowed)
    {
        auto stop = text.find_first_of ("\r\n", start);
        if (stop == std::string::npos)
            stop = text.size();
        const auto raw = text.substr (start, stop - start);
        start = stop + 1;
        if (stop < text.size() && text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n')
            ++start;

        const auto line = trimmed (withoutComments (raw, inBlock), 0, std::string::npos);
        // A line of another directive ("#pragma", "#if") says nothing the sampler reads.
        if (! line.empty() && line[0] == '#' && nextDirective (line, 0) != 0)
            continue;
        bool ok = true;
        size_t at = 0;
        while (ok && at < line.size())
        {
            const auto directive = nextDirective (line, at);
            if (directive != at && ! take (line, at, std::min (directive, line.size())))
                ok = false;
            if (! ok || directive == std::string::npos)
                break;
            at = directive + 1;
            if (line[at] == 'd')
            {
                at += 6;
                define (line, at);
            }
            else
            {
                at += 7;
                ok = include (line, at);
            }
        }
        if (! ok)
            break;
        out += '\n';
        if (stop == text.size())
            break;
    }
    return out;
}

std::vector<SfzSection> tokenizeSfz (const std::string& input)
{
    std::vector<SfzSection> sections;
    forEachSfzSection (input, [&] (SfzSection&& section) { sections.push_back (std::move (section)); });
    return sections;
}

void forEachSfzSection (const std::string& input, const std::function<void (SfzSection&&)>& take)
{
    std::string s = input;
    for (auto& c : s)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    // Each section is handed on when the next begins, so a long file is never held as sections.
    SfzSection current;
    bool open = false;
    auto handOn = [&]
    {
        if (open)
            take (std::move (current));
        current = {};
    };
    const size_t n = s.size();
    // Where the next "<" and "=" are, found once each: searching again for every opcode would
    // walk the rest of the text each time.
    size_t nextLt = 0, nextEq = 0;
    auto refresh = [&] (size_t& cached, char c, size_t from)
    {
        if (cached != std::string::npos && cached < from)
            cached = s.find (c, from);
    };
    nextLt = s.find ('<');
    nextEq = s.find ('=');
    size_t pos = 0;
    while (pos < n)
    {
        while (pos < n && s[pos] == ' ')
            ++pos;
        if (pos >= n)
            break;
        if (s[pos] == '<')
        {
            const auto close = s.find ('>', pos);
            if (close == std::string::npos)
                break;
            const auto header = lowered (trimmed (s, pos + 1, close));
            handOn();
            current.header = juce::String::fromUTF8 (header.data(), (int) header.size());
            open = true;
            pos = close + 1;
            continue;
        }
        refresh (nextEq, '=', pos);
        if (nextEq == std::string::npos)
            break;
        // Words that are no opcode (a bank's title line before its first header) end at the
        // next header, which they must not swallow.
        refresh (nextLt, '<', pos);
        if (nextLt != std::string::npos && nextLt < nextEq)
        {
            pos = nextLt;
            continue;
        }
        const auto eq = nextEq;
        const auto name = lowered (trimmed (s, pos, eq));
        const auto valueStart = eq + 1;
        refresh (nextLt, '<', valueStart);
        refresh (nextEq, '=', valueStart);
        size_t valueEnd = n;
        if (nextEq != std::string::npos && (nextLt == std::string::npos || nextEq < nextLt))
        {
            // The value runs to the blank before the next opcode's name.
            auto back = nextEq;
            while (back > valueStart && s[back - 1] == ' ')
                --back;
            while (back > valueStart && s[back - 1] != ' ')
                --back;
            valueEnd = back;
        }
        else if (nextLt != std::string::npos)
        {
            valueEnd = nextLt;
        }
        const auto value = trimmed (s, valueStart, valueEnd);
        if (open && ! name.empty() && name.find (' ') == std::string::npos)
        {
            auto key = juce::String::fromUTF8 (name.data(), (int) name.size());
            // Spellings of one opcode are one opcode: the later replaces the earlier.
            for (const auto& other : sfzSpellingsOf (key))
                if (other != key)
                    current.opcodes.erase (other);
            if (auto it = current.opcodes.find (key); it != current.opcodes.end())
                it->second = juce::String::fromUTF8 (value.data(), (int) value.size());
            else if ((int) current.opcodes.size() < maxSfzSectionOpcodes || isKnownSfzOpcode (key))
                current.opcodes.emplace (std::move (key), juce::String::fromUTF8 (value.data(), (int) value.size()));
            else
                ++current.dropped;
        }
        pos = std::max (valueEnd, valueStart);
    }
    handOn();
}
} // namespace qv::sampler::importer
