#pragma once

// A stand-in for one key of one registry: assigning to it or changing it
// writes the key (and tells the registry's listeners), reading it reads the
// key. Integers are written with "%d" and wrap around in 32 bits, floats
// with "%f" ("0.500000").

#include <cstdint>
#include <string>

namespace VQ {

class LocalRegistry;

class RegistryValue {
public:
    // Writes `initial` under the key at once, also when the key exists.
    RegistryValue(LocalRegistry& registry, const std::string& key, const std::string& initial);
    RegistryValue(const RegistryValue& other) = default;
    // `a = b` between two proxies has no clear meaning: assign a value.
    RegistryValue& operator=(const RegistryValue&) = delete;
    ~RegistryValue() = default;

    RegistryValue& operator=(const std::string& text);
    RegistryValue& operator+=(const std::string& text);

    RegistryValue& operator=(float value);
    RegistryValue& operator+=(float value);
    RegistryValue& operator-=(float value);
    RegistryValue& operator*=(float value);
    RegistryValue& operator/=(float value);

    RegistryValue& operator=(int32_t value);
    RegistryValue& operator+=(int32_t value);
    RegistryValue& operator-=(int32_t value);
    RegistryValue& operator*=(int32_t value);
    // Division by 0 keeps the value and logs a line.
    RegistryValue& operator/=(int32_t value);

    RegistryValue& operator++();
    RegistryValue& operator--();
    // The copy returned reads as the text from before the change; its own
    // writes still go to the registry.
    RegistryValue operator++(int);
    RegistryValue operator--(int);

    std::string GetString() const;
    explicit operator std::string() const { return GetString(); }
    // Leading white space, a sign and decimal digits, clamped to 32 bits.
    int32_t GetInt() const;
    float GetFloat() const;

private:
    // The registry's text: the changing operators start from it even in a
    // copy made by a postfix operator.
    std::string CurrentText() const;
    int32_t CurrentInt() const;
    float CurrentFloat() const;
    RegistryValue& StoreInt(int32_t value);
    RegistryValue& StoreFloat(float value);
    RegistryValue Kept();

    std::string m_Key;
    LocalRegistry* m_Registry;
    bool m_Kept = false;
    std::string m_KeptText;
};

} // namespace VQ
