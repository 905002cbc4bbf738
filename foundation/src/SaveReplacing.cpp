#include "foundation/SaveReplacing.h"

#include "foundation/FileStream.h"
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
        m_Short = m_Short || written != count;
        return written;
    }
    uint32_t SetPosition(int64_t offset, uint32_t origin) override {
        return m_File.SetPosition(offset, origin);
    }
    uint64_t GetPosition() const override { return m_File.GetPosition(); }

    bool AllWritten() const { return !m_Short; }

private:
    FileStream& m_File;
    bool m_Short = false;
};

bool WriteAll(FileStream& file, const std::function<bool(IIOStream&)>& writer) {
    CheckedWrites checked(file);
    return writer(checked) && checked.AllWritten() && file.Flush();
}

} // namespace

bool SaveReplacing(const std::string& path, const std::function<bool(IIOStream&)>& writer) {
    const std::string temporary = path + ".tmp";
    FileStream file;
    if (!file.Open(temporary.c_str(), 2)) {
        return false;
    }
    const bool written = WriteAll(file, writer);
    file.Close();
    if (written &&
        plat::MoveFileExA(temporary.c_str(), path.c_str(), plat::MOVEFILE_REPLACE_EXISTING)) {
        return true;
    }
    plat::DeleteFileA(temporary.c_str());
    return false;
}

} // namespace VQ::IO
