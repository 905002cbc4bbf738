/*
 * Builds the file by appending to one string, so the order of calls is the order in the file. The
 * typed methods collect a body and pass it to Chunk, which puts the id and the length in front;
 * Raw alone adds bytes without either. Neither the order of chunks nor the face numbers are
 * checked, so the caller decides whether the file makes sense.
 */
#include "meshfiles/T3DWriter.h"

#include "meshfiles/LittleEndian.h"

namespace quarnel::meshfiles {
namespace {

void AppendFloats(std::string& body, const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        AppendF32(body, values[i]);
    }
}

// The length goes in front and no zero follows: "ab" takes six bytes, four for the length 2 and
// two for the text.
void AppendString(std::string& body, const std::string& text) {
    AppendU32(body, static_cast<uint32_t>(text.size()));
    body += text;
}

} // namespace

T3DWriter::T3DWriter(uint16_t magic, uint32_t version) {
    AppendU16(m_Bytes, magic);
    // This field stays 0; later chunks do not update it.
    AppendU32(m_Bytes, 0);
    AppendU32(m_Bytes, version);
}

T3DWriter& T3DWriter::Object() { return Chunk(T3D::kObject, ""); }

T3DWriter& T3DWriter::Vertices(const std::vector<Vertex>& vertices) {
    return Vertices(static_cast<uint32_t>(vertices.size()), vertices);
}

// Only the count inside the body can be false; the chunk's length still comes from the stored
// vertices. A count of 5 with one vertex gives a body of 4 + 12 = 16 bytes.
T3DWriter& T3DWriter::Vertices(uint32_t count, const std::vector<Vertex>& vertices) {
    std::string body;
    AppendU32(body, count);
    for (const Vertex& vertex : vertices) {
        AppendFloats(body, vertex.data(), vertex.size());
    }
    return Chunk(T3D::kVertexList, body);
}

T3DWriter& T3DWriter::Faces(const std::vector<Face>& faces) {
    std::string body;
    AppendU32(body, static_cast<uint32_t>(faces.size()));
    for (const Face& face : faces) {
        AppendU32(body, face.a);
        AppendU32(body, face.b);
        AppendU32(body, face.c);
        AppendI32(body, face.value);
    }
    return Chunk(T3D::kFaceList, body);
}

// The colours are packed without padding, so the body has 4 + 3 * 3 = 13 bytes.
T3DWriter& T3DWriter::Diffuse(uint32_t face, const std::array<Rgb, 3>& colors) {
    std::string body;
    AppendU32(body, face);
    for (const Rgb& color : colors) {
        body.append(color.begin(), color.end());
    }
    return Chunk(T3D::kDiffuse, body);
}

T3DWriter& T3DWriter::Texture(uint32_t face, const TexCoords& uv) {
    std::string body;
    AppendU32(body, face);
    AppendFloats(body, uv.data(), uv.size());
    return Chunk(T3D::kTexture, body);
}

T3DWriter& T3DWriter::NamedTexture(uint32_t face, const TexCoords& uv, const std::string& name) {
    std::string body;
    AppendU32(body, face);
    AppendFloats(body, uv.data(), uv.size());
    AppendString(body, name);
    return Chunk(T3D::kNamedTexture, body);
}

T3DWriter& T3DWriter::Normals(uint32_t face, const std::array<float, 9>& normals) {
    std::string body;
    AppendU32(body, face);
    AppendFloats(body, normals.data(), normals.size());
    return Chunk(T3D::kNormals, body);
}

T3DWriter& T3DWriter::FaceCheck(uint32_t face) {
    std::string body;
    AppendU32(body, face);
    return Chunk(T3D::kFaceCheck, body);
}

T3DWriter& T3DWriter::Frame(uint32_t first, uint32_t second, const std::string& name) {
    std::string body;
    AppendU32(body, first);
    AppendU32(body, second);
    AppendString(body, name);
    return Chunk(T3D::kFrame, body);
}

T3DWriter& T3DWriter::End() { return Chunk(T3D::kEnd, ""); }

// The length covers the body alone, not the six bytes of id and length before it; an empty body,
// as for Object and End, gives 0.
T3DWriter& T3DWriter::Chunk(uint16_t id, const std::string& body) {
    AppendU16(m_Bytes, id);
    AppendU32(m_Bytes, static_cast<uint32_t>(body.size()));
    m_Bytes += body;
    return *this;
}

T3DWriter& T3DWriter::Raw(const std::string& bytes) {
    m_Bytes += bytes;
    return *this;
}

} // namespace quarnel::meshfiles
