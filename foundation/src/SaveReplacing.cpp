#include "foundation/SaveReplacing.h"

#include "foundation/FileStream.h"
#include "platform/error.h"
#include "platform/file.h"

namespace VQ::IO {
namespace {

// Passes everything to the file and remembers a write that came back
// short, so a writer that does not check its writes cannot replace a good
// file by a cut one.
class CheckedWrites : public IIOStream {
public:
    explicit CheckedWrites(FileStream& file) : m_File(file) { isOpen = true; }

    bool IsOpen() const override { return m_File.IsOpen(); }
    bool Flush() override { return m_File.Flush(); }
    uint64_t GetSize() const override { return m_File.GetSize(); }
    uint32_t ReadBlock(void* destination, uint32_t count) override {
        const uint32_t read = m_File.ReadBlock(destination, count);
        endOfStream = m_File.IsEndOfStream();
        return read;
    }
    uint32_t WriteBlock(const void* source, uint32_t count) override {
        const uint32_t written = m_File.WriteBlock(source, count);
        if (written != count && !m_Short) {
            m_Short = true;
            m_Reason = plat::ErrorText(plat::GetLastError());
        }
        return written;
    }
    uint32_t SetPosition(int64_t offset, uint32_t origin) override {
        return m_File.SetPosition(offset, origin);
    }
    uint64_t GetPosition() const override { return m_File.GetPosition(); }

    bool AllWritten() const { return !m_Short; }
    // The system's words for the first short write.
    const std::string& Reason() const { return m_Reason; }

private:
    FileStream& m_File;
    bool m_Short = false;
    std::string m_Reason;
};

// Why the step failed, from the thread's last error, which the next call
// of the layer replaces.
std::string Failed(const char* step, const std::string& file) {
    return std::string("cannot ") + step + " " + file + ": " +
           plat::ErrorText(plat::GetLastError());
}

// Empty when every byte is written and flushed, else why not.
std::string WriteAll(FileStream& file, const std::string& name,
                     const std::function<bool(IIOStream&)>& writer) {
    CheckedWrites checked(file);
    const bool done = writer(checked);
    if (!checked.AllWritten()) {
        return "cannot write " + name + ": " + checked.Reason();
    }
    if (!done) {
        return "the writer gave up on " + name;
    }
    return file.Flush() ? std::string() : Failed("flush", name);
}

} // namespace

bool SaveReplacing(const std::string& path, const std::function<bool(IIOStream&)>& writer,
                   std::string* reason) {
    const std::string temporary = path + ".tmp";
    FileStream file;
    std::string why;
    if (!file.Open(temporary.c_str(), 2)) {
        why = Failed("create", temporary);
    } else {
        why = WriteAll(file, temporary, writer);
        file.Close();
        if (why.empty() &&
            !plat::MoveFileExA(temporary.c_str(), path.c_str(), plat::MOVEFILE_REPLACE_EXISTING)) {
            why = Failed("rename", temporary + " to " + path);
        }
        if (!why.empty()) {
            plat::DeleteFileA(temporary.c_str());
        }
    }
    if (reason != nullptr) {
        *reason = why;
    }
    return why.empty();
}

} // namespace VQ::IO
