/*
 * Converts 32-bit control numbers to and from decimal XML attributes; reading parses unsigned text
 * and casts it, so "4294967294" comes back as -2.
 */
#include "ControlNumbers.h"

#include "foundation/Formatter.h"
#include "foundation/StringConversions.h"
#include "foundation/XMLElement.h"

namespace gui_numbers {

int32_t ReadWrappedNumber(const VQ::Strings::XMLElement& element, const std::string& name) {
    return static_cast<int32_t>(VQ::StringToUInt(element.GetAttribute(name), 10));
}

void WriteNumber(VQ::Strings::XMLElement& element, const std::string& name, int32_t value) {
    element.SetAttribute(name, VQ::FormatArg(VQ::MakeFormatter("%1%"), value).Result());
}

} // namespace gui_numbers
