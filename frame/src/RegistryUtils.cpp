/*
 * Reads and writes registry values and builds set-up tasks on top of them: use counters, document
 * types, an uninstall entry, shell folders and shortcuts. An access opens its own key and closes
 * it again, so no handle is shared between calls. Texts are read through ReadRegistryString, whose
 * size limit therefore holds for folders and counters too. Shortcuts take their folder from the
 * registry but are saved as desktop-entry text in a .lnk file. Failures come back as false or as
 * an empty string.
 */
#include "frame/RegistryUtils.h"

#include "foundation/SaveReplacing.h"
#include "platform/folders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Brakko {
namespace {

// Bytes a text may take, terminator included. ReadRegistryString cannot check the size of its out
// buffer, so callers must supply at least this many.
constexpr plat::DWORD kTextRoom = 260;
constexpr const char* kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";

// An open key, closed when it goes.
class Key {
public:
    // A failed open leaves the handle null, which operator bool reports and the destructor skips;
    // test the object before using get().
    Key(plat::HKEY root, const char* subKey) {
        if (plat::RegOpenKeyExA(root, subKey, 0, plat::KEY_ALL_ACCESS, &m_Key) != 0) {
            m_Key = nullptr;
        }
    }
    ~Key() {
        if (m_Key != nullptr) {
            plat::RegCloseKey(m_Key);
        }
    }
    // Not copyable, because two objects would close the same handle.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    explicit operator bool() const { return m_Key != nullptr; }
    plat::HKEY get() const { return m_Key; }

protected:
    // Lets WritableKey do its own opening while the destructor here still closes the handle.
    Key() = default;
    plat::HKEY m_Key = nullptr;
};

// Opened, or made when it does not exist.
class WritableKey : public Key {
public:
    WritableKey(plat::HKEY root, const char* subKey) {
        // The right to set values is enough for an existing key; creation is tried only after that
        // open fails.
        if (plat::RegOpenKeyExA(root, subKey, 0, plat::KEY_SET_VALUE, &m_Key) != 0 &&
            plat::RegCreateKeyExA(root, subKey, 0, nullptr, plat::REG_OPTION_NON_VOLATILE,
                                  plat::KEY_ALL_ACCESS, nullptr, &m_Key, nullptr) != 0) {
            m_Key = nullptr;
        }
    }
};

bool SetText(plat::HKEY key, const char* name, const char* text) {
    // The size counts the terminator, so "abc" is stored as 4 bytes.
    return plat::RegSetValueExA(key, name, 0, plat::REG_SZ,
                                reinterpret_cast<const plat::BYTE*>(text),
                                static_cast<plat::DWORD>(std::strlen(text) + 1)) == 0;
}

std::string ReadText(plat::HKEY root, const char* subKey, const char* name) {
    char text[kTextRoom];
    // A value that cannot be read and a stored empty text look the same to the caller.
    return ReadRegistryString(root, subKey, name, text) ? text : "";
}

std::string ProductKey(const char* product) { return std::string("Software\\") + product; }

plat::HKEY CounterRoot(bool perUser) {
    return perUser ? plat::HKEY_CURRENT_USER : plat::HKEY_LOCAL_MACHINE;
}

std::string DocumentKey(const char* typeName) { return std::string(typeName) + ".Document"; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds A to Z only, whatever the locale; other bytes, such as those of accented letters,
        // must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Desktop-entry string escapes, so that no text can add a line.
std::string EscapeValue(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// One quoted argument of Exec; "%" is doubled, being a field code there.
std::string QuoteForExec(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Inside the quotes these four characters need a backslash before them, so a"b becomes
        // a\"b. Percent signs are left to DoublePercent.
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string DoublePercent(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '%') {
            out += '%';
        }
    }
    return out;
}

// The target without its last component, keeping the separator.
std::string WorkingFolderOf(const std::string& target) {
    const size_t last = target.find_last_of("\\/");
    return last == std::string::npos ? "" : target.substr(0, last + 1);
}

std::string DesktopEntry(const char* link, const char* target, const char* iconFile, int iconIndex,
                         const char* arguments) {
    std::string exec = QuoteForExec(target);
    if (arguments != nullptr && *arguments != '\0') {
        // Added as given, so the caller must quote any argument that contains blanks.
        exec += std::string(" ") + arguments;
    }
    std::string entry = "[Desktop Entry]\nType=Application\n";
    entry += "Name=" + EscapeValue(link) + "\n";
    // The order matters: a reader undoes the string escapes first and the Exec quoting second, so
    // they are applied the other way round. One backslash in the target becomes two in
    // QuoteForExec and four in the file.
    entry += "Exec=" + EscapeValue(DoublePercent(exec)) + "\n";
    entry += "Path=" + EscapeValue(WorkingFolderOf(target)) + "\n";
    if (iconFile != nullptr) {
        entry += "Icon=" + EscapeValue(iconFile) + "\n";
        entry += "X-Icon-Index=" + std::to_string(iconIndex) + "\n";
    }
    return entry;
}

// A shell folder read with query rights only; false when the key is missing.
bool ReadShortcutFolder(const char* name, bool perUser, std::string& folder) {
    const plat::HKEY root = perUser ? plat::HKEY_CURRENT_USER : plat::HKEY_LOCAL_MACHINE;
    plat::HKEY key = nullptr;
    if (plat::RegOpenKeyExA(root, kShellFolders, 0, plat::KEY_QUERY_VALUE, &key) != 0) {
        return false;
    }
    plat::RegCloseKey(key);
    // The result can still be empty when the key exists but the value cannot be read;
    // CreateShortcut then refuses it.
    folder = GetShellFolder(name, perUser);
    return true;
}

} // namespace

bool WriteRegistryString(plat::HKEY root, const char* subKey, const char* name, const char* text) {
    const WritableKey key(root, subKey);
    if (!key) {
        return false;
    }
    // A null text only makes sure that the key exists, and counts as success.
    return text == nullptr || SetText(key.get(), name, text);
}

bool WriteRegistryBinary(plat::HKEY root, const char* subKey, const char* name, const void* bytes,
                         plat::DWORD size) {
    const WritableKey key(root, subKey);
    return key && plat::RegSetValueExA(key.get(), name, 0, plat::REG_BINARY,
                                       static_cast<const plat::BYTE*>(bytes), size) == 0;
}

bool ReadRegistryString(plat::HKEY root, const char* subKey, const char* name, char* out) {
    out[0] = '\0';
    const Key key(root, subKey);
    if (!key) {
        return false;
    }
    // One byte longer than the size offered to the query, so that value[size] below stays inside
    // the array even when size is 260.
    char value[kTextRoom + 1] = {};
    plat::DWORD type = 0;
    plat::DWORD size = kTextRoom;
    if (plat::RegQueryValueExA(key.get(), name, nullptr, &type,
                               reinterpret_cast<plat::BYTE*>(value), &size) != 0) {
        return false;
    }
    // Room for the terminator, which a stored text may lack.
    if (size == kTextRoom && value[kTextRoom - 1] != '\0') {
        return false;
    }
    // Ends a text stored without its terminator: "abc" held in 3 bytes gets a zero at index 3, and
    // 4 bytes are then copied.
    value[size] = '\0';
    if (type != plat::REG_EXPAND_SZ) {
        // A full 260 bytes end in their own terminator.
        const plat::DWORD count = std::min<plat::DWORD>(size + 1, kTextRoom);
        std::memcpy(out, value, count);
        out[count - 1] = '\0';
        return true;
    }
    const plat::DWORD needed = plat::ExpandEnvironmentStringsA(value, out, kTextRoom);
    // The call returns the length it needs, terminator included. More than 260 means the text did
    // not fit, so whatever was left in out is wiped.
    if (needed == 0 || needed > kTextRoom) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool ReadRegistryDWORD(plat::HKEY root, const char* subKey, const char* name, plat::DWORD* out) {
    *out = 0;
    const Key key(root, subKey);
    // Read into a local first, so that the caller's value stays 0 unless the query succeeds. A
    // stored value longer than 4 bytes makes it fail.
    plat::DWORD value = 0;
    plat::DWORD size = sizeof value;
    if (!key || plat::RegQueryValueExA(key.get(), name, nullptr, nullptr,
                                       reinterpret_cast<plat::BYTE*>(&value), &size) != 0) {
        return false;
    }
    *out = value;
    return true;
}

bool ReadRegistryBinary(plat::HKEY root, const char* subKey, const char* name, void* buffer,
                        plat::DWORD size) {
    // Cleared first, so that a stored value shorter than the buffer is followed by zeros; such a
    // read still succeeds.
    std::memset(buffer, 0, size);
    const Key key(root, subKey);
    return key && plat::RegQueryValueExA(key.get(), name, nullptr, nullptr,
                                         static_cast<plat::BYTE*>(buffer), &size) == 0;
}

bool DeleteRegistryKey(plat::HKEY root, const char* subKey) {
    // The null sub-key opens the root itself, and subKey is then deleted by its path below that.
    const Key key(root, nullptr);
    return !key || plat::RegDeleteKeyA(key.get(), subKey) == 0;
}

bool DeleteRegistryValue(plat::HKEY root, const char* subKey, const char* name) {
    const Key key(root, subKey);
    return key && plat::RegDeleteValueA(key.get(), name) == 0;
}

bool IsRegistryKeyEmpty(plat::HKEY root, const char* subKey) {
    const Key key(root, subKey);
    plat::DWORD subKeys = 0;
    plat::DWORD values = 0;
    if (!key || plat::RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &subKeys, nullptr,
                                       nullptr, &values, nullptr, nullptr, nullptr, nullptr) != 0) {
        // A key that cannot be opened or queried also counts as empty.
        return true;
    }
    return subKeys == 0 && values == 0;
}

int IncrementRegistryCounter(const char* product, const char* name, bool perUser) {
    const std::string key = ProductKey(product);
    char text[kTextRoom];
    int count = 1;
    if (ReadRegistryString(CounterRoot(perUser), key.c_str(), name, text)) {
        // The counter is kept as decimal text: "3" becomes 4, while a missing value or one that is
        // not a number gives 1.
        count = static_cast<int>(std::strtol(text, nullptr, 10)) + 1;
    }
    WriteRegistryString(CounterRoot(perUser), key.c_str(), name, std::to_string(count).c_str());
    return count;
}

bool DecrementRegistryCounter(const char* product, const char* name, bool perUser) {
    const std::string key = ProductKey(product);
    const plat::HKEY root = CounterRoot(perUser);
    char text[kTextRoom];
    if (ReadRegistryString(root, key.c_str(), name, text)) {
        // A stored "2" is rewritten as "1" and the result is false. A stored "1" drops to 0, so
        // the value is deleted, the product key too if nothing else is in it, and the result is
        // true. A missing counter also ends in true.
        const long count = std::strtol(text, nullptr, 10) - 1;
        if (count > 0) {
            WriteRegistryString(root, key.c_str(), name, std::to_string(count).c_str());
            return false;
        }
    }
    DeleteRegistryValue(root, key.c_str(), name);
    if (IsRegistryKeyEmpty(root, key.c_str())) {
        DeleteRegistryKey(root, key.c_str());
    }
    return true;
}

bool RegisterDocumentType(const char* extension, const char* typeName, const char* icon,
                          const char* openCommand) {
    const std::string document = DocumentKey(typeName);
    const plat::HKEY root = plat::HKEY_CLASSES_ROOT;
    // With ".sav" and "Game", the .sav key points to Game.Document, which holds the type name and,
    // in keys below it, the icon and the open command. The null names address each key's default
    // value.
    WriteRegistryString(root, extension, nullptr, document.c_str());
    WriteRegistryString(root, document.c_str(), nullptr, typeName);
    WriteRegistryString(root, (document + "\\DefaultIcon").c_str(), nullptr, icon);
    return WriteRegistryString(root, (document + "\\shell\\open\\command").c_str(), nullptr,
                               openCommand);
}

bool IsDocumentTypeRegistered(const char* extension, const char* typeName) {
    char text[kTextRoom];
    // Compares with the document key, so an extension that another program has since claimed
    // counts as not registered, and UnregisterDocumentType leaves it alone.
    return ReadRegistryString(plat::HKEY_CLASSES_ROOT, extension, nullptr, text) &&
           SameIgnoringCase(text, DocumentKey(typeName));
}

bool UnregisterDocumentType(const char* extension, const char* typeName) {
    // Only the extension's key is deleted; the document key with its icon and open command stays.
    return IsDocumentTypeRegistered(extension, typeName) &&
           DeleteRegistryKey(plat::HKEY_CLASSES_ROOT, extension);
}

bool RegisterUninstallEntry(const char* entry, const char* displayName,
                            const char* uninstallCommand) {
    const Key versionKey(plat::HKEY_LOCAL_MACHINE, kCurrentVersion);
    if (!versionKey) {
        return false;
    }
    const std::string sub = std::string("Uninstall\\") + entry;
    // On failure this returns 0 and sets key to null, so a handle closed earlier is never closed a
    // second time.
    const auto create = [&](plat::HKEY& key) {
        plat::DWORD disposition = 0;
        if (plat::RegCreateKeyExA(versionKey.get(), sub.c_str(), 0, nullptr,
                                  plat::REG_OPTION_NON_VOLATILE, plat::KEY_ALL_ACCESS, nullptr,
                                  &key, &disposition) != 0) {
            key = nullptr;
        }
        return disposition;
    };
    plat::HKEY key = nullptr;
    // An existing entry is deleted and made anew, so that none of its old values survive. If the
    // delete had no effect, the second create opens the old key again and the function gives up.
    if (create(key) == plat::REG_OPENED_EXISTING_KEY) {
        plat::RegCloseKey(key);
        plat::RegDeleteKeyA(versionKey.get(), sub.c_str());
        if (create(key) != plat::REG_CREATED_NEW_KEY) {
            if (key != nullptr) {
                plat::RegCloseKey(key);
            }
            return false;
        }
    }
    if (key == nullptr) {
        return false;
    }
    SetText(key, "DisplayName", displayName);
    SetText(key, "UninstallString", uninstallCommand);
    plat::RegCloseKey(key);
    return true;
}

std::string GetShellFolder(const char* name, bool perUser) {
    if (perUser) {
        return ReadText(plat::HKEY_CURRENT_USER, kShellFolders, name);
    }
    // The machine-wide values carry a prefix: "Programs" is looked up as "Common Programs".
    return ReadText(plat::HKEY_LOCAL_MACHINE, kShellFolders,
                    (std::string("Common ") + name).c_str());
}

std::string GetWindowsPath(const char* name) {
    std::string path = ReadText(plat::HKEY_LOCAL_MACHINE, kCurrentVersion, name);
    // Callers can append a file name directly. An empty path stays empty, so a failed read is not
    // mistaken for the root folder.
    if (!path.empty() && path.back() != '\\') {
        path += '\\';
    }
    return path;
}

std::string GetProgramsFolder(bool perUser) { return GetShellFolder("Programs", perUser); }

bool CreateProgramsSubfolder(const char* name, bool perUser) {
    const std::string folder = GetProgramsFolder(perUser);
    // Without a programs folder the path would start at the root.
    if (folder.empty()) {
        return false;
    }
    const std::string path = folder + "\\" + name;
    // Entering the folder serves as the test for its existence, so an existing one becomes the
    // process's current directory, while a newly made one does not.
    return plat::SetCurrentDirectoryA(path.c_str()) ||
           plat::CreateDirectoryA(path.c_str(), nullptr);
}

bool CreateShortcut(const char* folder, const char* link, const char* target, const char* iconFile,
                    int iconIndex, const char* arguments) {
    if (folder == nullptr || *folder == '\0' || link == nullptr || target == nullptr) {
        return false;
    }
    std::string path = folder;
    // The check above has ruled out an empty folder, so back() is valid here.
    if (!IsSeparator(path.back())) {
        path += '\\';
    }
    path += std::string(link) + ".lnk";
    const std::string entry = DesktopEntry(link, target, iconFile, iconIndex, arguments);
    return VQ::IO::SaveReplacing(path, [&entry](VQ::IO::IIOStream& out) {
        // Only a complete write reports success to SaveReplacing.
        return out.WriteBlock(entry.data(), static_cast<uint32_t>(entry.size())) == entry.size();
    });
}

bool CreateProgramsShortcut(const char* link, const char* target, const char* arguments,
                            const char* iconFile, int iconIndex, bool perUser) {
    std::string folder;
    // The left side must run first, since it fills folder; when the shell folder key is missing,
    // no file is written.
    return ReadShortcutFolder("Programs", perUser, folder) &&
           CreateShortcut(folder.c_str(), link, target, iconFile, iconIndex, arguments);
}

bool CreateDesktopShortcut(const char* link, const char* target, const char* iconFile,
                           int iconIndex, bool perUser) {
    std::string folder;
    return ReadShortcutFolder("Desktop", perUser, folder) &&
           CreateShortcut(folder.c_str(), link, target, iconFile, iconIndex, nullptr);
}

} // namespace Brakko
