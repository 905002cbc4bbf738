#pragma once

namespace VQ::Strings {

class XMLElement;

// Called by a registered definition as it goes: its names stay known, but
// without a definition.
void ForgetKnownTypeDefinition(const XMLElement* definition);
// Every name, built-in or defined; for the test seam.
void ForgetKnownTypes();

} // namespace VQ::Strings
