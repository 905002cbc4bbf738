#pragma once

#include <string>

namespace quarnel::test {

// A fresh private folder under /tmp (short, so socket paths fit), removed
// with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_Path; }
    // Path() + "/" + name.
    std::string File(const std::string& name) const;

private:
    std::string m_Path;
};

// Sets (or, given nullptr, unsets) an environment variable for its lifetime
// and restores the previous state afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_Name;
    std::string m_Old;
    bool m_HadOld;
};

} // namespace quarnel::test
