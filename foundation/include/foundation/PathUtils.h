#pragma once

// Paths taken apart and put together as text, without touching the file
// system. A separator set is a text whose characters all count as
// separators; its first character is the one inserted. Callers pass "\\/".
// Extensions start at the last '.' of the whole text, in whatever component
// it stands. Every operation but CompareNoCase has a wide form of the same
// rules (AppendPathW is the wide AppendPath).

#include <string>

namespace VQ {

inline constexpr const char* kPathSeparators = "\\/";
inline constexpr const wchar_t* kPathSeparatorsW = L"\\/";

bool IsSeparator(char c, const std::string& separators = kPathSeparators);
bool IsSeparator(wchar_t c, const std::wstring& separators = kPathSeparatorsW);

// The first separator at or after `start`, or -1.
int FindSeparator(const std::string& path, int start,
                  const std::string& separators = kPathSeparators);
int FindSeparator(const std::wstring& path, int start,
                  const std::wstring& separators = kPathSeparatorsW);

// The text before the last separator; the whole path when it holds none.
std::string ParentPath(const std::string& path, const std::string& separators = kPathSeparators);
std::wstring ParentPath(const std::wstring& path,
                        const std::wstring& separators = kPathSeparatorsW);

// The text after the last separator ("" after a trailing one); the whole
// path when it holds none. FileNamePart is the same.
std::string PathFileName(const std::string& path, const std::string& separators = kPathSeparators);
std::wstring PathFileName(const std::wstring& path,
                          const std::wstring& separators = kPathSeparatorsW);
std::string FileNamePart(const std::string& path, const std::string& separators = kPathSeparators);
std::wstring FileNamePart(const std::wstring& path,
                          const std::wstring& separators = kPathSeparatorsW);

// Joins with exactly one separator; an empty first part adds none, an empty
// second part leaves a trailing one.
std::string AppendPath(const std::string& first, const std::string& second,
                       const std::string& separators = kPathSeparators);
std::wstring AppendPathW(const std::wstring& first, const std::wstring& second,
                         const std::wstring& separators = kPathSeparatorsW);

// False for "C:..." and "\\server..."; a single leading separator counts as
// relative.
bool IsRelativePath(const std::string& path, const std::string& separators = kPathSeparators);
bool IsRelativePath(const std::wstring& path, const std::wstring& separators = kPathSeparatorsW);

std::string StripTrailingSeparator(const std::string& path,
                                   const std::string& separators = kPathSeparators);
std::wstring StripTrailingSeparator(const std::wstring& path,
                                    const std::wstring& separators = kPathSeparatorsW);
// An empty path becomes the separator alone.
std::string EnsureTrailingSeparator(const std::string& path,
                                    const std::string& separators = kPathSeparators);
std::wstring EnsureTrailingSeparator(const std::wstring& path,
                                     const std::wstring& separators = kPathSeparatorsW);

// After one trailing separator is dropped: the text before (ParentFolder) or
// after (LastPathComponent) the last separator. Without one, that text when
// it is longer than two characters, else the path as given ("C:\" stays).
std::string ParentFolder(const std::string& path, const std::string& separators = kPathSeparators);
std::wstring ParentFolder(const std::wstring& path,
                          const std::wstring& separators = kPathSeparatorsW);
std::string LastPathComponent(const std::string& path,
                              const std::string& separators = kPathSeparators);
std::wstring LastPathComponent(const std::wstring& path,
                               const std::wstring& separators = kPathSeparatorsW);

std::string StripExtension(const std::string& path);
std::wstring StripExtension(const std::wstring& path);
// "" when there is no '.' or it is the last character.
std::string PathExtension(const std::string& path);
std::wstring PathExtension(const std::wstring& path);
// `extension` comes without the point.
std::string ReplaceExtension(const std::string& path, const std::string& extension);
std::wstring ReplaceExtension(const std::wstring& path, const std::wstring& extension);
std::string BaseFileName(const std::string& path, const std::string& separators = kPathSeparators);
std::wstring BaseFileName(const std::wstring& path,
                          const std::wstring& separators = kPathSeparatorsW);
// The new name joined onto ParentPath of the path.
std::string ReplaceFileName(const std::string& path, const std::string& name,
                            const std::string& separators = kPathSeparators);
std::wstring ReplaceFileName(const std::wstring& path, const std::wstring& name,
                             const std::wstring& separators = kPathSeparatorsW);

// Resolves ".", empty components and ".."; a ".." beyond the first
// component removes the leading part as well ("C:\..\x" gives "x"). A
// trailing separator is not kept.
std::string NormalizePath(const std::string& path, const std::string& separators = kPathSeparators);
std::wstring NormalizePath(const std::wstring& path,
                           const std::wstring& separators = kPathSeparatorsW);

// The leading components both paths share, compared without regard to case;
// a result longer than three characters drops its final separator.
std::string CommonPathPrefix(const std::string& first, const std::string& second,
                             const std::string& separators = kPathSeparators);
std::wstring CommonPathPrefix(const std::wstring& first, const std::wstring& second,
                              const std::wstring& separators = kPathSeparatorsW);

// The target relative to the base ("..\c\f.txt"); each flag says whether its
// path names a folder or a file. Paths on different drives give the target.
std::string RelativePath(const std::string& base, bool baseIsFolder, const std::string& target,
                         bool targetIsFolder, const std::string& separators = kPathSeparators);
std::wstring RelativePath(const std::wstring& base, bool baseIsFolder, const std::wstring& target,
                          bool targetIsFolder, const std::wstring& separators = kPathSeparatorsW);

// True when the first occurrence of the prefix is at index 0.
bool BeginsWith(const std::string& text, const std::string& prefix);
bool BeginsWith(const std::wstring& text, const std::wstring& prefix);

// Not empty and none of / " : * ?
bool IsValidFileName(const std::string& name);
bool IsValidFileName(const std::wstring& name);

// -1, 0 or 1 after upper-casing in the "C" locale; a prefix is smaller.
int CompareNoCase(const std::string& first, const std::string& second);

} // namespace VQ
