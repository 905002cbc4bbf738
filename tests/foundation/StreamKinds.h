#pragma once

// Runs one suite over every concrete stream: the test stream over bytes in
// memory, the file stream over a temporary file and the memory stream.

#include "VectorStream.h"

#include "foundation/IIOStream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace quarnel::test {

enum class StreamKind { Vector, File, Memory };

std::vector<StreamKind> AllStreamKinds();
std::string StreamKindName(StreamKind kind);
inline void PrintTo(StreamKind kind, std::ostream* out) { *out << StreamKindName(kind); }

class StreamKindTest : public testing::TestWithParam<StreamKind> {
protected:
    // A stream positioned at the start of exactly these bytes.
    std::unique_ptr<VQ::IO::IIOStream> Reader(const std::string& bytes);
    // An empty stream to write into, and what it holds afterwards (the
    // stream is closed by that).
    std::unique_ptr<VQ::IO::IIOStream> Writer();
    std::string Written(std::unique_ptr<VQ::IO::IIOStream>& stream);
    // A stream that takes no bytes (not for the memory stream).
    std::unique_ptr<VQ::IO::IIOStream> RefusingWriter();

private:
    std::string NextFile();

    TempDir m_Dir;
    int m_Files = 0;
    std::string m_Written;
    // What the memory streams read; a memory stream does not own it.
    std::list<std::string> m_Held;
};

} // namespace quarnel::test
