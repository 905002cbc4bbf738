#pragma once

// The program's icon group and its images, as tools/mkassets draws them
// into a source of the build, and their registration as the program's
// resources.

#include <cstddef>

namespace quarnel {

struct ResourceBytes {
    const unsigned char* bytes;
    std::size_t size;
};

// The RT_GROUP_ICON directory; it names the images RT_ICON 1, 2, ...
extern const ResourceBytes kProgramIconGroup;
extern const ResourceBytes kProgramIconImages[];
extern const std::size_t kProgramIconImageCount;

// The group as resource `id` of the program's module, with its images.
void RegisterProgramIcon(int id);

} // namespace quarnel
