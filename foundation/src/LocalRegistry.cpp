/*
 * Keeps settings as text under keys with points between their parts, and tells listeners about
 * changes. The typed setters format their value and end in SetValue, which checks the key, stores
 * the text and then notifies; the typed getters parse the text again on each call. Listeners may
 * call back into the registry, so m_NotifyDepth counts the notifications running, and changes to
 * the listener list wait until the outermost one has finished.
 */
#include "foundation/LocalRegistry.h"

#include "StandardNumbers.h"
#include "foundation/DebugLog.h"
#include "foundation/StringConversions.h"

#include <algorithm>

namespace VQ {
namespace {

bool Contains(const std::vector<RegistryListener>& list, const RegistryListener& listener) {
    return std::find(list.begin(), list.end(), listener) != list.end();
}

} // namespace

LocalRegistry::~LocalRegistry() = default;

bool LocalRegistry::IsKeyWithoutEmptyParts(const std::string& key) {
    // "a" and "a.b" pass, while "", ".a", "a." and "a..b" fail. The empty test must come first, as
    // front and back need at least one character.
    return !key.empty() && key.front() != '.' && key.back() != '.' &&
           key.find("..") == std::string::npos;
}

bool LocalRegistry::SetValue(const std::string& key, const std::string& text) {
    if (!IsKeyWithoutEmptyParts(key)) {
        LogToViewer("LocalRegistry::SetValue refused key (%s): a part between its points is empty",
                    key.c_str());
        return false;
    }
    // Leaves an existing entry untouched and reports whether the key is new, which decides the
    // code the listeners get.
    const auto [entry, added] = m_Store.try_emplace(key, text);
    if (!added) {
        entry->second = text;
    }
    // Sent after the store is updated, so a listener that reads the key gets the new text. Setting
    // the same text again still notifies.
    NotifyListeners(added ? kKeyAdded : kKeySet, key);
    return true;
}

bool LocalRegistry::SetString(const std::string& key, const std::string& text) {
    return SetValue(key, text);
}

std::string LocalRegistry::GetString(const std::string& key) const {
    const auto entry = m_Store.find(key);
    // A missing key and a stored empty text look alike here; Exists tells them apart.
    return entry == m_Store.end() ? std::string() : entry->second;
}

bool LocalRegistry::Exists(const std::string& key) const { return m_Store.count(key) != 0; }

bool LocalRegistry::IsEmpty() const { return m_Store.empty(); }

void LocalRegistry::Remove(const std::string& key) {
    const auto entry = m_Store.find(key);
    if (entry == m_Store.end()) {
        return;
    }
    // The caller's text may be the stored key itself.
    const std::string told = key;
    m_Store.erase(entry);
    // The key is already gone when listeners hear of it, unlike in Clear, where it is still
    // stored.
    NotifyListeners(kKeyRemoved, told);
}

void LocalRegistry::Clear() {
    // A listener may remove or add keys meanwhile, so the walk goes over the
    // keys as they were; a key already removed was told by Remove.
    std::vector<std::string> keys;
    keys.reserve(m_Store.size());
    for (const auto& entry : m_Store) {
        keys.push_back(entry.first);
    }
    for (const std::string& key : keys) {
        if (Exists(key)) {
            // The entry is erased only after the walk, so a listener can still read the value that
            // is going away.
            NotifyListeners(kKeyRemoved, key);
        }
    }
    m_Store.clear();
}

// Writes to the store directly, so listeners are not told and the keys are not checked as SetValue
// does.
void LocalRegistry::Merge(const LocalRegistry& other, bool overwrite) {
    if (&other == this) {
        return;
    }
    for (const auto& [key, text] : other.m_Store) {
        if (overwrite) {
            m_Store[key] = text;
        } else {
            // Without overwrite, a key present in both keeps the text it has here.
            m_Store.try_emplace(key, text);
        }
    }
}

bool LocalRegistry::SetInt(const std::string& key, int32_t value) {
    return SetValue(key, Int64ToString(value));
}

bool LocalRegistry::SetUInt(const std::string& key, uint32_t value) {
    // Widened before formatting, so that values above 2147483647 stay positive.
    return SetValue(key, IntToString(static_cast<int64_t>(value)));
}

bool LocalRegistry::SetInt64(const std::string& key, int64_t value) {
    return SetValue(key, Int64ToString(value));
}

bool LocalRegistry::SetFloat(const std::string& key, float value) {
    return SetValue(key, detail::SignificantDigitsText(value));
}

bool LocalRegistry::AddInt(const std::string& key, int32_t value) {
    // Added as unsigned numbers, because signed overflow would be undefined while this wraps.
    return SetUInt(key, static_cast<uint32_t>(GetInt(key)) + static_cast<uint32_t>(value));
}

bool LocalRegistry::AddUInt(const std::string& key, uint32_t value) {
    return SetInt(key, static_cast<int32_t>(GetUInt(key) + value));
}

bool LocalRegistry::AddInt64(const std::string& key, int64_t value) {
    // A negative value works through wrapping: 5 plus -2 is 5 + (2^64 - 2), which wraps to 3.
    return SetInt64(key, static_cast<int64_t>(GetUInt64(key) + static_cast<uint64_t>(value)));
}

bool LocalRegistry::AddFloat(const std::string& key, float value) {
    return SetFloat(key, GetFloat(key) + value);
}

int32_t LocalRegistry::GetInt(const std::string& key) const {
    // A missing key gives 0 without handing empty text to the parser.
    return Exists(key) ? StringToLong(GetString(key), 10) : 0;
}

uint32_t LocalRegistry::GetUInt(const std::string& key) const {
    return Exists(key) ? StringToUInt(GetString(key), 10) : 0;
}

uint64_t LocalRegistry::GetUInt64(const std::string& key) const {
    return Exists(key) ? StringToUInt64(GetString(key), 10) : 0;
}

float LocalRegistry::GetFloat(const std::string& key) const {
    return Exists(key) ? static_cast<float>(detail::StandardToDouble(GetString(key))) : 0.0f;
}

void LocalRegistry::AddListener(const RegistryListener& listener) {
    // A listener is held once, so adding it again does not make it hear each change twice.
    if (Contains(m_Listeners, listener)) {
        return;
    }
    if (m_NotifyDepth == 0) {
        m_Listeners.push_back(listener);
    } else if (!Contains(m_PendingAdditions, listener)) {
        // Joins the live list once the outermost notification ends, so it does not hear the one
        // now running.
        m_PendingAdditions.push_back(listener);
    }
}

// Only the live list is searched: a listener still waiting to be added
// during a notification is not affected.
void LocalRegistry::RemoveListener(const RegistryListener& listener) {
    if (!Contains(m_Listeners, listener)) {
        return;
    }
    if (m_NotifyDepth == 0) {
        std::erase(m_Listeners, listener);
    } else {
        // It stays in the live list for now and can still be called until the outermost
        // notification ends.
        m_PendingRemovals.push_back(listener);
    }
}

void LocalRegistry::NotifyListeners(int code, const std::string& key) {
    // A listener that sets a key gets here again with the depth at 2; when that inner call
    // returns, the depth is 1 and the queued changes go on waiting.
    ++m_NotifyDepth;
    // The list does not change while the depth is above 0.
    for (size_t i = 0; i < m_Listeners.size(); ++i) {
        const RegistryListener listener = m_Listeners[i];
        if (listener) {
            listener(code, key);
        }
    }
    --m_NotifyDepth;
    ApplyListenerChangesWhenIdle();
}

void LocalRegistry::ApplyListenerChangesWhenIdle() {
    if (m_NotifyDepth > 0) {
        return;
    }
    // Additions and removals can be applied in either order, as no listener is in both lists:
    // during a notification only one absent from the live list is queued for adding, and only one
    // present for removal.
    m_Listeners.insert(m_Listeners.end(), m_PendingAdditions.begin(), m_PendingAdditions.end());
    for (const RegistryListener& removed : m_PendingRemovals) {
        std::erase(m_Listeners, removed);
    }
    m_PendingAdditions.clear();
    m_PendingRemovals.clear();
}

} // namespace VQ
