/*
 * Splits, joins, normalizes and compares paths purely as text, without asking the file system.
 * Most public functions come as a narrow and a wide overload that forward to one template in the
 * unnamed namespace, so a change there reaches both. The separators argument is a set of
 * characters: any of them splits a path, but only the first is ever inserted. Relative is the
 * longest chain: it takes the folders of both paths, finds their CommonPrefix, climbs with StepsUp
 * and joins the rest with Append. There is no shared state.
 */
#include "foundation/PathUtils.h"

#include <algorithm>
#include <vector>

namespace VQ {

namespace {

template <class Char> using Str = std::basic_string<Char>;

// Lets Relative pick the default set that fits its character type. The general form has no body,
// so only the two specializations below can be used.
template <class Char> Str<Char> StandardSeparators();
template <> std::string StandardSeparators<char>() { return kPathSeparators; }
template <> std::wstring StandardSeparators<wchar_t>() { return kPathSeparatorsW; }

// The separator the operations insert; none for an empty set.
template <class Char> Str<Char> Inserted(const Str<Char>& separators) {
    return separators.substr(0, 1);
}

// Upper case as the "C" locale has it: 'a' to 'z' only.
template <class Char> Char AsciiUpper(Char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - 'a' + 'A') : c;
}

template <class Char> bool EndsWithSeparator(const Str<Char>& path, const Str<Char>& separators) {
    // The empty test must come first, since back() on an empty string is undefined.
    return !path.empty() && separators.find(path.back()) != Str<Char>::npos;
}

template <class Char> size_t LastSeparator(const Str<Char>& path, const Str<Char>& separators) {
    return separators.empty() ? Str<Char>::npos : path.find_last_of(separators);
}

// Index of the first separator at or after start, or -1 when there is none. A negative start
// counts as 0, and a start at or past the end finds nothing, which callers use to detect the last
// component.
template <class Char> int FindSep(const Str<Char>& path, int start, const Str<Char>& separators) {
    const size_t from = static_cast<size_t>(std::max(start, 0));
    if (separators.empty() || from >= path.size()) {
        return -1;
    }
    const size_t found = path.find_first_of(separators, from);
    return found == Str<Char>::npos ? -1 : static_cast<int>(found);
}

// Everything before the last separator, or the whole path when it has none. A trailing separator
// counts as the last one, so "a/b/" gives "a/b"; FolderPart is the variant that looks past it.
template <class Char> Str<Char> Parent(const Str<Char>& path, const Str<Char>& separators) {
    const size_t last = LastSeparator(path, separators);
    return last == Str<Char>::npos ? path : path.substr(0, last);
}

// What follows the last separator, so "a/b/" gives an empty name and a path without separators
// comes back whole.
template <class Char> Str<Char> FileName(const Str<Char>& path, const Str<Char>& separators) {
    const size_t last = LastSeparator(path, separators);
    return last == Str<Char>::npos ? path : path.substr(last + 1);
}

// Joins with a single separator at the seam: "a" and "/b" give "a/b", and so do "a/" and "b". An
// empty first part adds no separator, and the one leading the second part is still dropped, so ""
// and "/b" give "b".
template <class Char>
Str<Char> Append(const Str<Char>& first, const Str<Char>& second, const Str<Char>& separators) {
    Str<Char> result = first;
    if (!first.empty() && !EndsWithSeparator(first, separators)) {
        result += Inserted(separators);
    }
    const bool secondLeads = !second.empty() && separators.find(second[0]) != Str<Char>::npos;
    // Skips one leading separator at most; the offset 1 is valid because secondLeads implies a
    // non-empty second part.
    result.append(second, secondLeads ? 1 : 0);
    return result;
}

// Absolute means two leading separators or a colon as the second character, as in "//host" or
// "C:/a". A single leading separator still counts as relative, and so does anything shorter than
// two characters.
template <class Char> bool IsRelative(const Str<Char>& path, const Str<Char>& separators) {
    if (path.size() < 2) {
        return true;
    }
    const bool twoSeparators =
        separators.find(path[0]) != Str<Char>::npos && separators.find(path[1]) != Str<Char>::npos;
    return !(twoSeparators || path[1] == ':');
}

// Removes one separator at most, so "a//" becomes "a/".
template <class Char> Str<Char> StripTrailing(const Str<Char>& path, const Str<Char>& separators) {
    return EndsWithSeparator(path, separators) ? path.substr(0, path.size() - 1) : path;
}

// An empty path becomes just the separator, and an empty set adds nothing.
template <class Char> Str<Char> EnsureTrailing(const Str<Char>& path, const Str<Char>& separators) {
    return EndsWithSeparator(path, separators) ? path : path + Inserted(separators);
}

// ParentFolder (wantParent) and LastPathComponent share their fallbacks.
template <class Char>
Str<Char> FolderPart(const Str<Char>& path, const Str<Char>& separators, bool wantParent) {
    if (path.empty()) {
        return path;
    }
    // Dropping the trailing separator first makes a folder path name the folder itself: "a/b/"
    // splits into "a" and "b", not into "a/b" and "".
    const Str<Char> stripped = StripTrailing(path, separators);
    const size_t last = LastSeparator(stripped, separators);
    if (last != Str<Char>::npos) {
        return wantParent ? stripped.substr(0, last) : stripped.substr(last + 1);
    }
    // Reached when no separator is left to split at, with the same answer for parent and last
    // component. More than two characters come back stripped, so "abc/" gives "abc", while a short
    // rest such as the "C:" of "C:/" returns the path untouched and keeps its root separator.
    return stripped.size() > 2 ? stripped : path;
}

// Cuts at the last dot and drops the dot too, so "a.tar.gz" becomes "a.tar". Without a dot the
// path is returned as it is.
template <class Char> Str<Char> StripExt(const Str<Char>& path) {
    const size_t dot = path.rfind(Char('.'));
    return dot == Str<Char>::npos ? path : path.substr(0, dot);
}

// The text after the last dot, without the dot itself. Both a missing dot and a dot at the very
// end give an empty result.
template <class Char> Str<Char> Extension(const Str<Char>& path) {
    const size_t dot = path.rfind(Char('.'));
    return dot == Str<Char>::npos ? Str<Char>() : path.substr(dot + 1);
}

template <class Char> bool IsDotDot(const Str<Char>& part) {
    return part.size() == 2 && part[0] == '.' && part[1] == '.';
}

// Resolves "." and ".." by walking backwards, so that each ".." is known before the component it
// cancels. In "C:/a/./b/../c" the walk keeps c, counts the "..", lets it cancel b, skips "." and
// keeps a, which gives "C:/a/c". Empty components vanish as well, so doubled separators collapse,
// and the kept components are rejoined with the first separator of the set. A path without any
// separator is returned unchanged, even if it is "..".
template <class Char> Str<Char> Normalize(const Str<Char>& path, const Str<Char>& separators) {
    const int first = FindSep(path, 0, separators);
    if (first < 0) {
        return path;
    }
    std::vector<Str<Char>> kept;
    int pendingRemovals = 0;
    size_t end = path.size();
    // From the last component back to the one after the leading part.
    while (end > static_cast<size_t>(first)) {
        // Always finds one, because end is greater than first and first is itself a separator.
        // Setting end to it makes the loop advance by one component each time and stop at the
        // leading part.
        const size_t sep = path.find_last_of(separators, end - 1);
        const Str<Char> part = path.substr(sep + 1, end - sep - 1);
        end = sep;
        if (part.empty() || (part.size() == 1 && part[0] == '.')) {
            continue;
        }
        if (IsDotDot(part)) {
            ++pendingRemovals;
        } else if (pendingRemovals > 0) {
            --pendingRemovals;
        } else {
            kept.push_back(part);
        }
    }
    Str<Char> joined;
    // The walk collected the components last to first, so they are joined in reverse.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        joined += (joined.empty() ? Str<Char>() : Inserted(separators)) + *it;
    }
    // A ".." that found nothing to cancel also takes away the leading part: "a/../b" gives "b".
    if (pendingRemovals > 0) {
        return joined;
    }
    return path.substr(0, static_cast<size_t>(first)) + Inserted(separators) + joined;
}

// The narrow comparison also lets '\' and '/' match each other.
template <class Char> bool SameChar(Char a, Char b) {
    if (AsciiUpper(a) == AsciiUpper(b)) {
        return true;
    }
    const auto slash = [](Char c) { return c == '\\' || c == '/'; };
    return sizeof(Char) == 1 && slash(a) && slash(b);
}

// The leading whole components that both paths share, in the spelling of the first. A component
// counts only if it ends at the same index in both and its characters match under SameChar, so
// "a/b" and "a/bc" share "a/" and not "a/b".
template <class Char>
Str<Char> CommonPrefix(const Str<Char>& first, const Str<Char>& second,
                       const Str<Char>& separators) {
    if (first.empty() || second.empty()) {
        return Str<Char>();
    }
    // CompareNoCase below takes narrow strings, so the constexpr test keeps the call out of the
    // wide instantiation. Equal paths return the first untouched, with any trailing separator,
    // which is why StepsUp must cope with both endings.
    if constexpr (sizeof(Char) == 1) {
        if (CompareNoCase(first, second) == 0) {
            return first;
        }
    }
    Str<Char> result;
    size_t start = 0;
    // start may equal the size when a path ends in a separator; the last component is then empty,
    // and the iterators are still valid.
    while (start <= first.size() && start <= second.size()) {
        const int sepA = FindSep(first, static_cast<int>(start), separators);
        const int sepB = FindSep(second, static_cast<int>(start), separators);
        const size_t endA = sepA < 0 ? first.size() : static_cast<size_t>(sepA);
        const size_t endB = sepB < 0 ? second.size() : static_cast<size_t>(sepB);
        if (endA != endB ||
            !std::equal(first.begin() + static_cast<std::ptrdiff_t>(start),
                        first.begin() + static_cast<std::ptrdiff_t>(endA),
                        second.begin() + static_cast<std::ptrdiff_t>(start), SameChar<Char>)) {
            break;
        }
        result += first.substr(start, endA - start) + Inserted(separators);
        if (sepA < 0 || sepB < 0) {
            break;
        }
        start = endA + 1;
    }
    // Drops the separator added after the last component, except from results of up to three
    // characters, so that a root such as "C:/" stays whole. "C:/ab/x" and "C:/ab/y" collect
    // "C:/ab/" and return "C:/ab".
    return result.size() > 3 ? result.substr(0, result.size() - 1) : result;
}

// One ".." for every component of the folder after the common part.
template <class Char>
Str<Char> StepsUp(const Str<Char>& folder, size_t from, const Str<Char>& separators) {
    Str<Char> steps;
    // The common part may end just before a separator, which would otherwise count as an empty
    // component. For "C:/a/b/c/" and from 4, index 4 is skipped, and b and c give "../../".
    if (from < folder.size() && separators.find(folder[from]) != Str<Char>::npos) {
        ++from;
    }
    const Str<Char> dotDot(2, Char('.'));
    while (from < folder.size()) {
        const int sep = FindSep(folder, static_cast<int>(from), separators);
        if (sep < 0) {
            steps += dotDot;
            break;
        }
        steps += dotDot + Inserted(separators);
        from = static_cast<size_t>(sep) + 1;
    }
    return steps;
}

// Leads from the base folder to the target. With "/" throughout, the files "C:/a/b/x.txt" and
// "C:/a/c/y.txt" have the folders "C:/a/b/" and "C:/a/c/" and share "C:/a"; one step up gives
// "../", and appending "/c/y.txt" yields "../c/y.txt".
template <class Char>
Str<Char> Relative(const Str<Char>& base, bool baseIsFolder, const Str<Char>& target,
                   bool targetIsFolder, const Str<Char>& separators) {
    if (base.empty() || target.empty()) {
        return target;
    }
    // The folders are always taken with both separators, whatever was passed.
    const Str<Char> standard = StandardSeparators<Char>();
    const Str<Char> baseFolder =
        EnsureTrailing(baseIsFolder ? base : Parent(base, standard), standard);
    const Str<Char> targetFolder =
        EnsureTrailing(targetIsFolder ? target : Parent(target, standard), standard);
    // Paths whose first characters differ, such as those on two drives, have no relative form
    // here, so the target is returned whole. Case is ignored, so "c:" and "C:" go on.
    if (AsciiUpper(base[0]) != AsciiUpper(target[0])) {
        return target;
    }
    const Str<Char> common = CommonPrefix(baseFolder, targetFolder, separators);
    Str<Char> result = StepsUp(baseFolder, common.size(), separators);
    // The common part can be longer than the target, because the folders were given a trailing
    // separator: for the folder "C:/a" against itself it is "C:/a/", 5 against 4. substr would
    // throw there, and the result stays empty instead.
    if (common.size() < target.size()) {
        result = Append(result, target.substr(common.size()), standard);
    }
    if (!result.empty() && separators.find(result[0]) != Str<Char>::npos) {
        result.erase(0, 1);
    }
    return StripTrailing(result, separators);
}

template <class Char> bool IsValidName(const Str<Char>& name) {
    const auto forbidden = [](Char c) {
        return c == '/' || c == '"' || c == ':' || c == '*' || c == '?';
    };
    // none_of is true for an empty range, so the empty name has to be refused separately.
    return !name.empty() && std::none_of(name.begin(), name.end(), forbidden);
}

} // namespace

bool IsSeparator(char c, const std::string& separators) {
    return separators.find(c) != std::string::npos;
}
bool IsSeparator(wchar_t c, const std::wstring& separators) {
    return separators.find(c) != std::wstring::npos;
}

int FindSeparator(const std::string& path, int start, const std::string& separators) {
    return FindSep(path, start, separators);
}
int FindSeparator(const std::wstring& path, int start, const std::wstring& separators) {
    return FindSep(path, start, separators);
}

std::string ParentPath(const std::string& path, const std::string& separators) {
    return Parent(path, separators);
}
std::wstring ParentPath(const std::wstring& path, const std::wstring& separators) {
    return Parent(path, separators);
}

std::string PathFileName(const std::string& path, const std::string& separators) {
    return FileName(path, separators);
}
std::wstring PathFileName(const std::wstring& path, const std::wstring& separators) {
    return FileName(path, separators);
}
// Gives the same result as PathFileName.
std::string FileNamePart(const std::string& path, const std::string& separators) {
    return FileName(path, separators);
}
std::wstring FileNamePart(const std::wstring& path, const std::wstring& separators) {
    return FileName(path, separators);
}

std::string AppendPath(const std::string& first, const std::string& second,
                       const std::string& separators) {
    return Append(first, second, separators);
}
std::wstring AppendPathW(const std::wstring& first, const std::wstring& second,
                         const std::wstring& separators) {
    return Append(first, second, separators);
}

bool IsRelativePath(const std::string& path, const std::string& separators) {
    return IsRelative(path, separators);
}
bool IsRelativePath(const std::wstring& path, const std::wstring& separators) {
    return IsRelative(path, separators);
}

std::string StripTrailingSeparator(const std::string& path, const std::string& separators) {
    return StripTrailing(path, separators);
}
std::wstring StripTrailingSeparator(const std::wstring& path, const std::wstring& separators) {
    return StripTrailing(path, separators);
}
std::string EnsureTrailingSeparator(const std::string& path, const std::string& separators) {
    return EnsureTrailing(path, separators);
}
std::wstring EnsureTrailingSeparator(const std::wstring& path, const std::wstring& separators) {
    return EnsureTrailing(path, separators);
}

// Unlike ParentPath, a trailing separator does not count as a level: "a/b/" gives "a" here and
// "a/b" there.
std::string ParentFolder(const std::string& path, const std::string& separators) {
    return FolderPart(path, separators, true);
}
std::wstring ParentFolder(const std::wstring& path, const std::wstring& separators) {
    return FolderPart(path, separators, true);
}
std::string LastPathComponent(const std::string& path, const std::string& separators) {
    return FolderPart(path, separators, false);
}
std::wstring LastPathComponent(const std::wstring& path, const std::wstring& separators) {
    return FolderPart(path, separators, false);
}

std::string StripExtension(const std::string& path) { return StripExt(path); }
std::wstring StripExtension(const std::wstring& path) { return StripExt(path); }
std::string PathExtension(const std::string& path) { return Extension(path); }
std::wstring PathExtension(const std::wstring& path) { return Extension(path); }
// The extension is passed without its dot, which is added here: "a.txt" with "md" gives "a.md". A
// path without an extension simply gains one.
std::string ReplaceExtension(const std::string& path, const std::string& extension) {
    return StripExt(path) + "." + extension;
}
std::wstring ReplaceExtension(const std::wstring& path, const std::wstring& extension) {
    return StripExt(path) + L"." + extension;
}
// The extension goes first, then the folders: "a/b.txt" becomes "a/b" and then "b".
std::string BaseFileName(const std::string& path, const std::string& separators) {
    return FileName(StripExt(path), separators);
}
std::wstring BaseFileName(const std::wstring& path, const std::wstring& separators) {
    return FileName(StripExt(path), separators);
}
// Swaps the last component and keeps the folder, so "a/x.txt" with "y.txt" gives "a/y.txt".
std::string ReplaceFileName(const std::string& path, const std::string& name,
                            const std::string& separators) {
    return Append(Parent(path, separators), name, separators);
}
std::wstring ReplaceFileName(const std::wstring& path, const std::wstring& name,
                             const std::wstring& separators) {
    return Append(Parent(path, separators), name, separators);
}

std::string NormalizePath(const std::string& path, const std::string& separators) {
    return Normalize(path, separators);
}
std::wstring NormalizePath(const std::wstring& path, const std::wstring& separators) {
    return Normalize(path, separators);
}

std::string CommonPathPrefix(const std::string& first, const std::string& second,
                             const std::string& separators) {
    return CommonPrefix(first, second, separators);
}
std::wstring CommonPathPrefix(const std::wstring& first, const std::wstring& second,
                              const std::wstring& separators) {
    return CommonPrefix(first, second, separators);
}

std::string RelativePath(const std::string& base, bool baseIsFolder, const std::string& target,
                         bool targetIsFolder, const std::string& separators) {
    return Relative(base, baseIsFolder, target, targetIsFolder, separators);
}
std::wstring RelativePath(const std::wstring& base, bool baseIsFolder, const std::wstring& target,
                          bool targetIsFolder, const std::wstring& separators) {
    return Relative(base, baseIsFolder, target, targetIsFolder, separators);
}

// An exact comparison that respects case and separators, unlike CommonPathPrefix. An empty prefix
// matches every text.
bool BeginsWith(const std::string& text, const std::string& prefix) {
    return text.starts_with(prefix);
}
bool BeginsWith(const std::wstring& text, const std::wstring& prefix) {
    return text.starts_with(prefix);
}

bool IsValidFileName(const std::string& name) { return IsValidName(name); }
bool IsValidFileName(const std::wstring& name) { return IsValidName(name); }

// Returns -1, 0 or 1 and folds only ASCII letters. When one text is the beginning of the other,
// the shorter sorts first, so "ab" comes before "ABC".
int CompareNoCase(const std::string& first, const std::string& second) {
    const size_t common = std::min(first.size(), second.size());
    for (size_t i = 0; i < common; ++i) {
        // The cast fixes the order whether plain char is signed or not: byte 0xE9 counts as -23
        // and sorts before every ASCII character.
        const auto a = static_cast<signed char>(AsciiUpper(first[i]));
        const auto b = static_cast<signed char>(AsciiUpper(second[i]));
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    if (first.size() == second.size()) {
        return 0;
    }
    return first.size() < second.size() ? -1 : 1;
}

} // namespace VQ
