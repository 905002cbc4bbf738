/*
 * Creates the two folders and then works through a table that pairs each path with the function
 * writing it. A failed entry is noted and the rest are still tried, so one run reports every path
 * that could not be written. Meshes are built in memory and saved through WriteBytes, while the
 * tile texture and fonts have writers of their own.
 */
#include "assetgen/Assets.h"

#include "FileWriting.h"
#include "assetgen/FontSheet.h"
#include "assetgen/GameMeshes.h"
#include "assetgen/TileTexture.h"
#include "foundation/SaveReplacing.h"

#include <filesystem>
#include <functional>
#include <system_error>

namespace assetgen {

// A block written only in part counts as a failure, so the callback reports false to
// SaveReplacing.
bool WriteBytes(const std::string& path, const std::string& bytes) {
    return VQ::IO::SaveReplacing(path, [&bytes](VQ::IO::IIOStream& stream) {
        return stream.WriteBlock(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
    });
}

std::vector<std::string> WriteAssets(const std::string& programFolder, const FontFiles& fonts) {
    const std::string images = programFolder + "/images/";
    const std::string data = programFolder + "/data/";
    // Passing an error code keeps create_directories from throwing; its value is not looked at, as
    // only the writes below decide what is reported.
    std::error_code ignored;
    std::filesystem::create_directories(images, ignored);
    std::filesystem::create_directories(data, ignored);

    const std::vector<std::pair<std::string, std::function<bool(const std::string&)>>> files{
        {images + "tiles.igf", WriteTileTexture},
        {images + "font.tga",
         [&](const std::string& path) { return WriteFontSheet(fonts.gui, kGuiFont, path); }},
        {images + "gamefont.tga",
         [&](const std::string& path) { return WriteFontSheet(fonts.game, kGameFont, path); }},
        {data + "player.t3d",
         [](const std::string& path) { return WriteBytes(path, PlayerT3D()); }},
        {data + "box.t3d", [](const std::string& path) { return WriteBytes(path, BoxT3D()); }},
        {data + "stachelfalle.md3",
         [](const std::string& path) { return WriteBytes(path, SpikeTrapMD3()); }},
        {data + "diamant.md3",
         [](const std::string& path) { return WriteBytes(path, DiamondMD3()); }},
    };
    std::vector<std::string> failed;
    for (const auto& [path, write] : files) {
        if (!write(path)) {
            failed.push_back(path);
        }
    }
    return failed;
}

} // namespace assetgen
