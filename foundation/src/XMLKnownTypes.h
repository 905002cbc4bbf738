#pragma once

namespace VQ::Strings {

class XMLElement;

// Called by a registered definition as it goes: its names stay known, but
// without a definition.
void ForgetKnownTypeDefinition(const XMLElement* definition);

} // namespace VQ::Strings
