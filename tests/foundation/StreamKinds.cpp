#include "StreamKinds.h"

namespace quarnel::test {

std::vector<StreamKind> AllStreamKinds() { return {StreamKind::Vector}; }

std::string StreamKindName(StreamKind kind) {
    return kind == StreamKind::Vector ? "Vector" : "File";
}

std::unique_ptr<VQ::IO::IIOStream> StreamKindTest::Reader(const std::string& bytes) {
    return std::make_unique<VectorStream>(bytes);
}

std::unique_ptr<VQ::IO::IIOStream> StreamKindTest::Writer() {
    return std::make_unique<VectorStream>();
}

std::string StreamKindTest::Written(std::unique_ptr<VQ::IO::IIOStream>& stream) {
    return static_cast<VectorStream&>(*stream).Bytes();
}

std::unique_ptr<VQ::IO::IIOStream> StreamKindTest::RefusingWriter() {
    auto stream = std::make_unique<VectorStream>();
    stream->refuseWrites = true;
    return stream;
}

} // namespace quarnel::test
