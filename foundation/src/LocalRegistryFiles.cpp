/*
 * Saves and loads the registry in a binary form: a 32-bit count, then for each entry its key and
 * its text as length-prefixed strings. Save and SaveStream share WriteEntries, and Load opens the
 * file and passes it to LoadStream, which reads through ReadEntries. Both loads clear the registry
 * before anything can fail.
 */
#include "StreamReads.h"
#include "foundation/DebugLog.h"
#include "foundation/FileStream.h"
#include "foundation/LocalRegistry.h"
#include "foundation/SaveReplacing.h"

namespace VQ {
namespace {

bool WriteWhole(IO::IIOStream& stream, const std::string& text) {
    // WriteString returns the four bytes of the length plus the text, so "abc" must give 7;
    // another total means a short write.
    return stream.WriteString(text) == sizeof(uint32_t) + text.size();
}

} // namespace

bool LocalRegistry::WriteEntries(IO::IIOStream& stream) const {
    if (stream.WriteU32(static_cast<uint32_t>(m_Store.size())) != sizeof(uint32_t)) {
        return false;
    }
    for (const auto& [key, text] : m_Store) {
        if (!WriteWhole(stream, key) || !WriteWhole(stream, text)) {
            return false;
        }
    }
    return true;
}

// A count with the top bit set reads as no entries, as stored files expect.
bool LocalRegistry::ReadEntries(IO::IIOStream& stream) {
    uint32_t word = 0;
    if (!detail::ReadWord(stream, word)) {
        LogToViewer("LocalRegistry::LoadStream stream ended before the count");
        return false;
    }
    const auto count = static_cast<int32_t>(word);
    for (int32_t i = 0; i < count; ++i) {
        std::string key;
        std::string text;
        if (!detail::ReadText(stream, key) || !detail::ReadText(stream, text)) {
            LogToViewer("LocalRegistry::LoadStream stream ended after %d of %d entries", i, count);
            // Entries read before the end stay in the registry although the load reports failure.
            return false;
        }
        // Goes past SetValue, so listeners are not told of loaded keys; a key stored twice keeps
        // its later text.
        m_Store[std::move(key)] = std::move(text);
    }
    return true;
}

bool LocalRegistry::Save(const char* fileName) const {
    if (fileName == nullptr ||
        !IO::SaveReplacing(fileName, [this](IO::IIOStream& out) { return WriteEntries(out); })) {
        LogToViewer("LocalRegistry::Save could not write %s", fileName ? fileName : "(null)");
        return false;
    }
    return true;
}

bool LocalRegistry::SaveStream(IO::IIOStream& stream) const {
    if (!WriteEntries(stream)) {
        LogToViewer("LocalRegistry::SaveStream a write came back short");
        return false;
    }
    return true;
}

bool LocalRegistry::Load(const char* fileName) {
    // Comes before the open, so a file that cannot be opened leaves an empty registry, not the old
    // settings.
    Clear();
    IO::FileStream file;
    if (fileName == nullptr || !file.Open(fileName, 1)) {
        LogToViewer("LocalRegistry::Load cannot open %s", fileName ? fileName : "(null)");
        return false;
    }
    const bool loaded = LoadStream(file);
    file.Close();
    return loaded;
}

bool LocalRegistry::LoadStream(IO::IIOStream& stream) {
    Clear();
    if (!stream.IsOpen()) {
        LogToViewer("LocalRegistry::LoadStream stream not open");
        return false;
    }
    return ReadEntries(stream);
}

} // namespace VQ
