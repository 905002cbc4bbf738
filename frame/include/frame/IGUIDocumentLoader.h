#pragma once

// The GUI's document loader as the frame sees it: the frame owns one, made
// by the GUI, and hands it the asset project's theme element once the
// assets are loaded, with the text table the theme names and the frame's
// settings registry.

namespace VQ {
class LocalRegistry;
namespace Strings {
class XMLElement;
}
namespace Database {
class Table;
}
} // namespace VQ

namespace Brakko {

class IGUIDocumentLoader {
public:
    // Copies the theme; the table and the registry must outlive the loader
    // or a later Load. True.
    virtual bool Load(const VQ::Strings::XMLElement* theme, VQ::Database::Table* texts,
                      VQ::LocalRegistry* registry) = 0;

    virtual ~IGUIDocumentLoader() = default;
};

} // namespace Brakko
