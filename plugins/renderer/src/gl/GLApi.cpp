/*
 * Fills the table of GL function pointers by name and reports the first name that could not be
 * found.
 */
#include "GLApi.h"

#include "platform/gl.h"

namespace Brakko {

bool GLApi::Load(const char*& missing) {
    missing = nullptr;
#define RENDERER_GL_LOAD(name)                                                                     \
    name = reinterpret_cast<decltype(name)>(plat::GLGetProc("gl" #name));                          \
    if (name == nullptr && missing == nullptr) {                                                   \
        missing = "gl" #name;                                                                      \
    }
    // A missing entry point doesn't end the lookup: the others are still loaded, and `missing`
    // keeps the earliest in list order.
    RENDERER_GL_FUNCTIONS(RENDERER_GL_LOAD)
#undef RENDERER_GL_LOAD
    return missing == nullptr;
}

} // namespace Brakko
