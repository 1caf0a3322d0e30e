#pragma once

#include <filesystem>

namespace kestrova::test {

/// A new, empty folder under the system's temporary folder, removed with everything in it
/// when the object goes away (folders a test made read-only included).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace kestrova::test
