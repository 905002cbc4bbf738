/*
 * Ties a folder on disk and an environment variable to the lifetime of objects: each constructor
 * records what its destructor needs to undo the change.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quarnel::test {

TempDir::TempDir() {
    char pattern[] = "/tmp/qt-XXXXXX";
    // mkdtemp writes the name into the array itself. On failure the path stays empty, and the
    // destructor then removes nothing.
    if (::mkdtemp(pattern) != nullptr) {
        m_Path = pattern;
    }
}

TempDir::~TempDir() {
    if (!m_Path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
}

std::string TempDir::File(const std::string& name) const { return m_Path + "/" + name; }

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_Name(name) {
    const char* old = std::getenv(name);
    // Kept apart from the text, so that a variable set to "" is restored as empty, not unset.
    m_HadOld = old != nullptr;
    if (m_HadOld) {
        m_Old = old;
    }
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    if (m_HadOld) {
        ::setenv(m_Name.c_str(), m_Old.c_str(), 1);
    } else {
        ::unsetenv(m_Name.c_str());
    }
}

} // namespace quarnel::test
