#pragma once

// Objects that write themselves to a stream and read themselves back.

namespace VQ::IO {
struct IIOStream;
}

class ISerializeAble {
public:
    virtual void Save(VQ::IO::IIOStream& stream) = 0;
    virtual bool Load(VQ::IO::IIOStream& stream) = 0;

protected:
    ISerializeAble() = default;
    ISerializeAble(const ISerializeAble&) = default;
    ISerializeAble& operator=(const ISerializeAble&) = default;
    ~ISerializeAble() = default;
};
