/*
 * Builds the stream a parameterised test runs on and recovers the bytes written to it. Reader,
 * Writer and Written branch on the same parameter and treat the file stream as the remaining case.
 * A test takes a stream from Writer, fills it and passes it to Written, which casts it by that
 * parameter. For files the bytes come from the path kept by the latest Writer call, so a second
 * Writer before Written would redirect the reading.
 */
#include "StreamKinds.h"

#include "foundation/FileStream.h"
#include "foundation/MemoryStream.h"
#include "support/FileBytes.h"

namespace quarnel::test {

using VQ::IO::FileStream;
using VQ::IO::IIOStream;
using VQ::IO::MemoryStream;

std::vector<StreamKind> AllStreamKinds() {
    return {StreamKind::Vector, StreamKind::File, StreamKind::Memory};
}

std::string StreamKindName(StreamKind kind) {
    switch (kind) {
    case StreamKind::Vector:
        return "Vector";
    case StreamKind::File:
        return "File";
    case StreamKind::Memory:
        break;
    }
    return "Memory";
}

std::string StreamKindTest::NextFile() {
    // The counter gives each file in the fixture's folder its own name: 0.bin, then 1.bin.
    std::string name = std::to_string(m_Files++);
    name += ".bin";
    return m_Dir.File(name);
}

std::unique_ptr<IIOStream> StreamKindTest::Reader(const std::string& bytes) {
    if (GetParam() == StreamKind::Vector) {
        return std::make_unique<VectorStream>(bytes);
    }
    if (GetParam() == StreamKind::Memory) {
        // A list never moves its elements, so earlier streams keep a valid pointer when more text
        // is added. A growing vector would relocate the strings, and short ones carry their
        // characters with them.
        const std::string& held = m_Held.emplace_back(bytes);
        return std::make_unique<MemoryStream>(held.data(), static_cast<uint32_t>(held.size()), 1);
    }
    const std::string path = NextFile();
    WriteFileBytes(path, bytes);
    return std::make_unique<FileStream>(path.c_str(), 1);
}

std::unique_ptr<IIOStream> StreamKindTest::Writer() {
    if (GetParam() == StreamKind::Vector) {
        return std::make_unique<VectorStream>();
    }
    if (GetParam() == StreamKind::Memory) {
        auto stream = std::make_unique<MemoryStream>();
        stream->Open(2u);
        return stream;
    }
    m_Written = NextFile();
    return std::make_unique<FileStream>(m_Written.c_str(), 2);
}

std::string StreamKindTest::Written(std::unique_ptr<IIOStream>& stream) {
    if (GetParam() == StreamKind::Vector) {
        return static_cast<VectorStream&>(*stream).Bytes();
    }
    if (GetParam() == StreamKind::Memory) {
        return static_cast<MemoryStream&>(*stream).ToByteBuffer().ToString();
    }
    // The file is read back by its path, so the stream has to finish with it first.
    stream->Close();
    return ReadFileBytes(m_Written);
}

// A file opened for reading takes no writes.
std::unique_ptr<IIOStream> StreamKindTest::RefusingWriter() {
    if (GetParam() == StreamKind::Vector) {
        auto stream = std::make_unique<VectorStream>();
        stream->refuseWrites = true;
        return stream;
    }
    return Reader("");
}

} // namespace quarnel::test
