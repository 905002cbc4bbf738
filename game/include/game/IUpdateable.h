#pragma once

// Things that advance with time; T is the type of the elapsed time.

template <typename T> class IUpdateable {
public:
    virtual ~IUpdateable() = default;
    virtual void Update(T elapsed) = 0;
};
