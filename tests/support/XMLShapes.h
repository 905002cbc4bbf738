#pragma once

// Documents of the shapes whose memory a load must keep in proportion to
// their size, made in memory: units repeated up to a size, the settings as
// the registry saves them, and GUI dialogs.

#include "foundation/LocalRegistry.h"
#include "support/FileBytes.h"

#include <cstddef>
#include <functional>
#include <string>

namespace quarnel::test {

// `unit (i)` repeated inside `open` and `close` while the text stays within
// `bytes`.
inline std::string RepeatedUpTo(const std::string& open,
                                const std::function<std::string(size_t)>& unit,
                                const std::string& close, size_t bytes) {
    std::string text = open;
    text.reserve(bytes);
    for (size_t i = 0;; ++i) {
        const std::string next = unit(i);
        if (text.size() + next.size() + close.size() > bytes) {
            break;
        }
        text += next;
    }
    return text + close;
}

// `unit` `count` times, doubled up so that even tens of megabytes are
// made in a few copies.
inline std::string Repeat(const std::string& unit, size_t count) {
    const size_t size = unit.size() * count;
    std::string text;
    text.reserve(size);
    text = count > 0 ? unit : std::string();
    while (text.size() * 2 <= size) {
        text.append(text);
    }
    text.append(text, 0, size - text.size());
    return text;
}

// `unit` `count` times inside `open` and `close`.
inline std::string RepeatedTimes(const std::string& unit, size_t count,
                                 const std::string& open = "<r>",
                                 const std::string& close = "</r>") {
    return open + Repeat(unit, count) + close;
}

// The registry saved to `path`: the file's bytes, "" when it did not save.
inline std::string SavedFile(const VQ::LocalRegistry& registry, const std::string& path) {
    return registry.SaveXML(path.c_str()) ? ReadFileBytes(path) : std::string();
}

// The settings the program saves, groups of a few values, written to
// `path` by the registry; the file's bytes.
inline std::string SavedSettingsFile(const std::string& path, size_t keys) {
    VQ::LocalRegistry registry;
    for (size_t i = 0; i < keys; ++i) {
        registry.SetString("Section" + std::to_string(i % 17) + ".Group" + std::to_string(i % 5) +
                               ".Value" + std::to_string(i),
                           "setting number " + std::to_string(i));
    }
    return SavedFile(registry, path);
}

// Settings of short values, groups of two under one parent, the most
// elements per byte the program's settings have.
inline std::string SavedShortSettingsFile(const std::string& path, size_t groups) {
    VQ::LocalRegistry registry;
    for (size_t i = 0; i < groups; ++i) {
        const std::string group = "Settings.Group" + std::to_string(i);
        registry.SetString(group + ".Value", std::to_string(i));
        registry.SetString(group + ".Name", "n");
    }
    return SavedFile(registry, path);
}

// Dialogs of five levels, six attributes an element, short texts.
inline std::string GuiDialogsDocument(size_t bytes) {
    return RepeatedUpTo(
        "<Dialogs>",
        [](size_t i) {
            std::string unit;
            const std::string n = std::to_string(i);
            for (int level = 0; level < 5; ++level) {
                unit += "<Window name=\"w" + n + "_" + std::to_string(level) + "\" x=\"" +
                        std::to_string(i % 640) + "\" y=\"" + std::to_string(i % 480) +
                        "\" width=\"120\" height=\"24\" style=\"frame\">";
            }
            unit += "OK";
            for (int level = 0; level < 5; ++level) {
                unit += "</Window>";
            }
            return unit;
        },
        "</Dialogs>", bytes);
}

} // namespace quarnel::test
