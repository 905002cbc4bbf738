#pragma once

// Helpers of the XML suites: parsing a literal, reading the viewer lines
// without their line feeds, a stream of any claimed size, the process-wide
// writer texts restored, and a working folder for include fixtures.

#include "foundation/IIOStream.h"
#include "foundation/XML.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"
#include "support/ViewerLines.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace VQ::test {

inline bool Parse(Strings::XML& document, const std::string& text) {
    return document.ParseText(text.data(), static_cast<uint32_t>(text.size()));
}

// Each logged line without the "\n" the log adds.
inline std::vector<std::string> Logged(const quarnel::test::ViewerLines& log) {
    std::vector<std::string> lines = log.Lines();
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
    }
    return lines;
}

inline std::vector<std::string> TopLevelNames(Strings::XML& document) {
    std::vector<std::string> names;
    for (Strings::XMLElementIterator it = document.Begin(); it != document.End();
         it = it.NextSibling()) {
        names.push_back(it->Name());
    }
    return names;
}

inline void WriteXmlSeed(std::string name, const std::string& bytes) {
    std::replace(name.begin(), name.end(), ' ', '-');
    quarnel::test::WriteFuzzSeed("xml_document", name, bytes);
}

// Open over the given bytes while claiming `size`; writes take at most
// `writeLimit` bytes.
class SizedStream : public IO::IIOStream {
public:
    SizedStream(std::string bytes, uint64_t size) : m_Bytes(std::move(bytes)), m_Size(size) {
        isOpen = true;
    }

    bool IsOpen() const override { return isOpen; }
    uint64_t GetSize() const override { return m_Size; }
    uint32_t ReadBlock(void* destination, uint32_t count) override {
        ++reads;
        const auto n = static_cast<uint32_t>(std::min<size_t>(count, m_Bytes.size()));
        std::memcpy(destination, m_Bytes.data(), n);
        return n;
    }
    uint32_t WriteBlock(const void* source, uint32_t count) override {
        const uint32_t n = std::min(count, writeLimit);
        written.append(static_cast<const char*>(source), n);
        return n;
    }

    uint32_t writeLimit = 0xFFFFFFFF;
    unsigned reads = 0;
    std::string written;

private:
    std::string m_Bytes;
    uint64_t m_Size;
};

// Puts the header and line end back to the program's own.
class WriterTextsReset {
public:
    WriterTextsReset() = default;
    ~WriterTextsReset() {
        Strings::XML::SetHeader("<?xml version='1.0' encoding='ISO-8859-1'?>");
        Strings::XML::SetLineEnd("\r\n");
    }
    WriterTextsReset(const WriterTextsReset&) = delete;
    WriterTextsReset& operator=(const WriterTextsReset&) = delete;
};

// Include locations resolve against the working folder: each case runs in
// a fresh one.
class FixtureFolder {
public:
    FixtureFolder() : m_Previous(std::filesystem::current_path()) {
        std::filesystem::current_path(m_Dir.Path());
    }
    ~FixtureFolder() { std::filesystem::current_path(m_Previous); }
    FixtureFolder(const FixtureFolder&) = delete;
    FixtureFolder& operator=(const FixtureFolder&) = delete;

    const std::string& Path() const { return m_Dir.Path(); }

private:
    quarnel::test::TempDir m_Dir;
    std::filesystem::path m_Previous;
};

} // namespace VQ::test
