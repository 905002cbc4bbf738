#pragma once

// Builds version blocks (VS_VERSIONINFO trees) and string-table blocks as
// the resource compiler lays them out, for the version and string tests.

#include "platform/resources.h"

#include <cstring>
#include <string>
#include <vector>

namespace quarnel::test {

inline void PutWord(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void PadTo4(std::string& out) {
    while (out.size() % 4 != 0) {
        out += '\0';
    }
}

// One node; `text` nodes count their value in UTF-16 units with the
// terminator.
inline std::string VersionNode(const std::string& key, const std::string& value, bool text,
                               const std::vector<std::string>& children = {}) {
    std::string node(6, '\0');
    for (const char c : key) {
        PutWord(node, static_cast<unsigned char>(c));
    }
    PutWord(node, 0);
    PadTo4(node);
    std::string valueBytes;
    if (text) {
        for (const char c : value) {
            PutWord(valueBytes, static_cast<unsigned char>(c));
        }
        PutWord(valueBytes, 0);
    } else {
        valueBytes = value;
    }
    node += valueBytes;
    for (const std::string& child : children) {
        PadTo4(node);
        node += child;
    }
    const unsigned valueLength = text ? static_cast<unsigned>(valueBytes.size() / 2)
                                      : static_cast<unsigned>(valueBytes.size());
    node[0] = static_cast<char>(node.size() & 0xFF);
    node[1] = static_cast<char>(node.size() >> 8);
    node[2] = static_cast<char>(valueLength & 0xFF);
    node[3] = static_cast<char>(valueLength >> 8);
    node[4] = text ? 1 : 0;
    return node;
}

// A whole block: fixed information with the file version a.b.c.d and,
// under translation 0409/04b0, the text "FileVersion".
inline std::string VersionBlock(unsigned a, unsigned b, unsigned c, unsigned d,
                                const std::string& fileVersionText = "") {
    plat::VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = 0xFEEF04BD;
    fixed.dwFileVersionMS = a << 16 | b;
    fixed.dwFileVersionLS = c << 16 | d;
    std::string fixedBytes(sizeof fixed, '\0');
    std::memcpy(fixedBytes.data(), &fixed, sizeof fixed);
    std::string translation;
    PutWord(translation, 0x0409);
    PutWord(translation, 0x04b0);
    const std::string strings = VersionNode(
        "StringFileInfo", "", false,
        {VersionNode("040904b0", "", false, {VersionNode("FileVersion", fileVersionText, true)})});
    const std::string vars =
        VersionNode("VarFileInfo", "", false, {VersionNode("Translation", translation, false)});
    return VersionNode("VS_VERSION_INFO", fixedBytes, false, {strings, vars});
}

// Sixteen entries, each a 16-bit length and UTF-16 units.
inline std::string StringTableBlock(const std::vector<std::u16string>& entries) {
    std::string block;
    for (size_t i = 0; i < 16; ++i) {
        const std::u16string text = i < entries.size() ? entries[i] : u"";
        PutWord(block, static_cast<unsigned>(text.size()));
        for (const char16_t unit : text) {
            PutWord(block, unit);
        }
    }
    return block;
}

} // namespace quarnel::test
