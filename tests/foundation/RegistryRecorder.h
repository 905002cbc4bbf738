#pragma once

// A change listener that writes down what it hears: the code, the key and
// what the registry gives for the key at that moment.

#include "foundation/LocalRegistry.h"

#include <ostream>
#include <string>
#include <vector>

namespace VQ::test {

struct Heard {
    int code;
    std::string key;
    std::string text;
    friend bool operator==(const Heard&, const Heard&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Heard& h) {
        return out << "(" << h.code << ",\"" << h.key << "\",\"" << h.text << "\")";
    }
};

class RegistryRecorder {
public:
    explicit RegistryRecorder(LocalRegistry& registry) : m_Registry(registry) {
        m_Registry.AddListener(Listener());
    }
    ~RegistryRecorder() { m_Registry.RemoveListener(Listener()); }
    RegistryRecorder(const RegistryRecorder&) = delete;
    RegistryRecorder& operator=(const RegistryRecorder&) = delete;

    RegistryListener Listener() { return RegistryListener(this, &RegistryRecorder::Changed); }
    void Changed(int code, const std::string& key) {
        heard.push_back({code, key, m_Registry.GetString(key)});
    }
    // The codes and keys only.
    std::vector<std::pair<int, std::string>> Keys() const {
        std::vector<std::pair<int, std::string>> keys;
        for (const Heard& h : heard) {
            keys.emplace_back(h.code, h.key);
        }
        return keys;
    }

    std::vector<Heard> heard;

private:
    LocalRegistry& m_Registry;
};

} // namespace VQ::test
