/*
 * Moves whole files to and from strings in binary mode, checks paths for existence, and turns hex
 * text into bytes.
 */
#include "support/FileBytes.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace quarnel::test {

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    // lstat doesn't follow links, so a symbolic link counts even when its target is gone.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string HexBytes(const std::string& hex) {
    std::string out;
    // The first digit of a pair waits here; -1 means none is waiting.
    int high = -1;
    for (const char c : hex) {
        int v = -1;
        if (c >= '0' && c <= '9') {
            v = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            v = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            v = c - 'A' + 10;
        }
        if (v < 0) {
            // Skipping keeps the waiting digit, so "f f" gives the same byte as "ff": 15 * 16 + 15
            // = 255.
            continue;
        }
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

} // namespace quarnel::test
