#pragma once

// The settings store: text values under text keys, by convention dotted
// names ("FX.Volume", "GUI.Language"). Numbers are held as text and
// converted on the way in and out. Listeners are told synchronously, inside
// the changing call, of every key that is added, set or removed.

#include "foundation/Delegate.h"
#include "foundation/Service.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VQ {

namespace IO {
struct IIOStream;
}

// (change code, key); the codes are LocalRegistry::kKeyAdded and its kin.
using RegistryListener = Delegate<void(int code, const std::string& key)>;

class LocalRegistry : public Service::Service {
public:
    static constexpr int kKeyAdded = 0;
    // Also when the new text equals the old one.
    static constexpr int kKeySet = 1;
    static constexpr int kKeyRemoved = 2;

    LocalRegistry() = default;
    LocalRegistry(const LocalRegistry&) = delete;
    LocalRegistry& operator=(const LocalRegistry&) = delete;
    // Tells nobody.
    ~LocalRegistry() override;

    // Every setter refuses, with false and a line, changing nothing, a key
    // with an empty part between its points ("", ".", "A.", ".A", "A..B"):
    // the XML form has no element for it, so it would not come back.
    bool SetString(const std::string& key, const std::string& text);
    static bool IsKeyWithoutEmptyParts(const std::string& key);
    // "" when the key is missing.
    std::string GetString(const std::string& key) const;
    bool Exists(const std::string& key) const;
    bool IsEmpty() const;
    // Every entry, in key order.
    const std::map<std::string, std::string>& Entries() const { return m_Store; }
    // Erases the key, then tells kKeyRemoved; a missing key tells nobody.
    void Remove(const std::string& key);
    // Tells kKeyRemoved for every key in key order while all can still be
    // read, then empties the store.
    void Clear();
    // Copies the other's entries that this one lacks (all of them with
    // `overwrite`), telling nobody.
    void Merge(const LocalRegistry& other, bool overwrite);

    bool SetInt(const std::string& key, int32_t value);
    bool SetUInt(const std::string& key, uint32_t value);
    bool SetInt64(const std::string& key, int64_t value);
    // 30 significant digits, trailing zeros dropped: 0.5 -> "0.5", 100 -> "100.".
    bool SetFloat(const std::string& key, float value);
    // The Add operations count a missing key as 0 and wrap around. AddInt
    // stores the sum unsigned and AddUInt signed, as stored files expect.
    bool AddInt(const std::string& key, int32_t value);
    bool AddUInt(const std::string& key, uint32_t value);
    bool AddInt64(const std::string& key, int64_t value);
    bool AddFloat(const std::string& key, float value);

    // Each gives 0 for a missing key and does not add it.
    int32_t GetInt(const std::string& key) const;
    // A leading '-' negates: "-1" reads as the largest value.
    uint32_t GetUInt(const std::string& key) const;
    uint64_t GetUInt64(const std::string& key) const;
    float GetFloat(const std::string& key) const;

    // A listener equal to one already added is ignored. Listeners added or
    // removed while listeners are being told take effect when the outermost
    // notification ends; keys may be changed at any time.
    void AddListener(const RegistryListener& listener);
    void RemoveListener(const RegistryListener& listener);
    void NotifyListeners(int code, const std::string& key);

    // The byte form: a u32 count, then key and value as length-prefixed
    // strings in key order. The loaders clear first (telling kKeyRemoved),
    // then fill the store telling nobody; a cut form gives false with a
    // line and keeps the entries read before the cut. A failed save leaves
    // the old file as it was; a stream is never closed by these.
    bool Save(const char* fileName) const;
    bool SaveStream(IO::IIOStream& stream) const;
    bool Load(const char* fileName);
    bool LoadStream(IO::IIOStream& stream);

    // The XML form: each key a path of elements below one "Registry"
    // element ("FX.Volume" is <FX><Volume>). Keys whose parts are not
    // element names are left out with a line. Loading clears, then sets every
    // element below Registry as a key, the path elements included, telling
    // the listeners of each. Values come back byte for byte, blanks at their
    // ends included.
    //
    // Every element's key holds all its ancestors' names, so a file of deep
    // or long-named groups may hold far more than its own size: a load that
    // would hold more than kMaxXMLBytes of keys and values, or whose keys
    // and values would take the document's memory past XML::kMaxReadFactor
    // times the file (their map's entries counted), is refused with a line
    // before any key is set, and so is one whose save would write more than
    // a load reads. A save whose file would load so, or that holds a key
    // with an empty part, is refused before anything is written.
    static constexpr size_t kMaxXMLBytes = 64u * 1024 * 1024;
    bool SaveXML(const char* fileName) const;
    bool LoadXML(const char* fileName);

protected:
    // Every writing operation but Remove, Clear, Merge and the byte loaders
    // ends here; the store holds the new text when the listeners run.
    bool SetValue(const std::string& key, const std::string& text);

private:
    bool WriteEntries(IO::IIOStream& stream) const;
    bool ReadEntries(IO::IIOStream& stream);
    void ApplyListenerChangesWhenIdle();

    std::vector<RegistryListener> m_Listeners;
    std::vector<RegistryListener> m_PendingAdditions;
    std::vector<RegistryListener> m_PendingRemovals;
    int m_NotifyDepth = 0;
    std::map<std::string, std::string> m_Store;
};

} // namespace VQ
