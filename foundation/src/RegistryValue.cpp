/*
 * Makes one key of a LocalRegistry behave like a variable that can be text, int or float. The
 * object holds no live value: compound operators read the current text from the registry, convert
 * it, compute and store the result again, so several objects on one key see each other's changes.
 * The exception is the copy returned by postfix ++ and --, whose getters answer from the text
 * saved before the change.
 */
#include "foundation/RegistryValue.h"

#include "StandardNumbers.h"
#include "foundation/AppPath.h"
#include "foundation/DebugLog.h"
#include "foundation/LocalRegistry.h"
#include "foundation/StringConversions.h"

namespace VQ {
namespace {

// Two's-complement arithmetic without signed overflow.
int32_t Wrapped(uint32_t value) { return static_cast<int32_t>(value); }
uint32_t Bits(int32_t value) { return static_cast<uint32_t>(value); }

} // namespace

// Stores the initial text at once. The registry is kept by pointer and must outlive this object
// and its copies.
RegistryValue::RegistryValue(LocalRegistry& registry, const std::string& key,
                             const std::string& initial)
    : m_Key(key), m_Registry(&registry) {
    m_Registry->SetString(m_Key, initial);
}

RegistryValue& RegistryValue::operator=(const std::string& text) {
    m_Registry->SetString(m_Key, text);
    return *this;
}

// Appends text and does not add numbers: "5" += "3" as strings gives "53".
RegistryValue& RegistryValue::operator+=(const std::string& text) {
    return *this = CurrentText() + text;
}

RegistryValue& RegistryValue::operator=(float value) { return StoreFloat(value); }
RegistryValue& RegistryValue::operator+=(float value) { return StoreFloat(CurrentFloat() + value); }
RegistryValue& RegistryValue::operator-=(float value) { return StoreFloat(CurrentFloat() - value); }
RegistryValue& RegistryValue::operator*=(float value) { return StoreFloat(CurrentFloat() * value); }
RegistryValue& RegistryValue::operator/=(float value) { return StoreFloat(CurrentFloat() / value); }

RegistryValue& RegistryValue::operator=(int32_t value) { return StoreInt(value); }

// Going through unsigned makes overflow wrap: 2147483647 plus 1 becomes -2147483648.
RegistryValue& RegistryValue::operator+=(int32_t value) {
    return StoreInt(Wrapped(Bits(CurrentInt()) + Bits(value)));
}

RegistryValue& RegistryValue::operator-=(int32_t value) {
    return StoreInt(Wrapped(Bits(CurrentInt()) - Bits(value)));
}

RegistryValue& RegistryValue::operator*=(int32_t value) {
    return StoreInt(Wrapped(Bits(CurrentInt()) * Bits(value)));
}

RegistryValue& RegistryValue::operator/=(int32_t value) {
    const int32_t current = CurrentInt();
    // Integer division by zero is undefined, so it is logged and the stored value stays as it was.
    if (value == 0) {
        LogToViewer("RegistryValue division by zero (%s)", m_Key.c_str());
        return *this;
    }
    // The one quotient that does not fit wraps to itself.
    if (value == -1) {
        return StoreInt(Wrapped(0u - Bits(current)));
    }
    return StoreInt(current / value);
}

RegistryValue& RegistryValue::operator++() {
    m_Registry->SetInt(m_Key, Wrapped(Bits(CurrentInt()) + 1u));
    return *this;
}

RegistryValue& RegistryValue::operator--() {
    m_Registry->SetInt(m_Key, Wrapped(Bits(CurrentInt()) - 1u));
    return *this;
}

RegistryValue RegistryValue::operator++(int) {
    RegistryValue before = Kept();
    ++*this;
    return before;
}

// The snapshot must be taken before the decrement, or the copy would show the new value.
RegistryValue RegistryValue::operator--(int) {
    RegistryValue before = Kept();
    --*this;
    return before;
}

// Only the getters look at the kept text; operators applied to a kept copy still work on the
// registry.
std::string RegistryValue::GetString() const { return m_Kept ? m_KeptText : CurrentText(); }

int32_t RegistryValue::GetInt() const { return StandardToInt(GetString()); }

float RegistryValue::GetFloat() const {
    return static_cast<float>(detail::StandardToDouble(GetString()));
}

std::string RegistryValue::CurrentText() const { return m_Registry->GetString(m_Key); }

int32_t RegistryValue::CurrentInt() const { return StandardToInt(CurrentText()); }

float RegistryValue::CurrentFloat() const {
    return static_cast<float>(detail::StandardToDouble(CurrentText()));
}

// The conversion to text selects the string assignment; assigning the int itself would call
// StoreInt again without end.
RegistryValue& RegistryValue::StoreInt(int32_t value) {
    return *this = std::string(FormatStatic("%d", value));
}

RegistryValue& RegistryValue::StoreFloat(float value) {
    return *this = std::string(FormatStatic("%f", static_cast<double>(value)));
}

RegistryValue RegistryValue::Kept() {
    RegistryValue copy(*this);
    copy.m_Kept = true;
    copy.m_KeptText = CurrentText();
    return copy;
}

} // namespace VQ
