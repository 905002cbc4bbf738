#include "foundation/ICloneAble.h"

namespace VQ {

ICloneAble::~ICloneAble() = default;

} // namespace VQ
