#pragma once

// The program's icon: the game's diamond drawn smooth at 32 x 32 and
// 16 x 16 pixels, 32 bits with alpha, as the resources of an icon group,
// and as the C++ source that compiles them into the program
// (game/app/ProgramIcon.h).

#include <string>
#include <vector>

namespace assetgen {

struct IconResources {
    // The RT_GROUP_ICON directory; it names the images RT_ICON 1, 2, ...
    std::string group;
    // Each a 40-byte header of twice the height, the rows from the bottom
    // (blue, green, red, alpha), then the 1-bit mask, set where alpha is 0.
    std::vector<std::string> images;
};

IconResources ProgramIcon();
std::string ProgramIconSource();
bool WriteProgramIconSource(const std::string& path);

} // namespace assetgen
