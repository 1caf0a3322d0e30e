#include "support/temp_dir.hpp"

#include <stdexcept>
#include <system_error>

#include "util/uuid.hpp"

namespace kestrova::test {

namespace fs = std::filesystem;

TempDir::TempDir() : m_path(fs::temp_directory_path() / ("kestrova-test-" + randomUuid())) {
    if (!fs::create_directory(m_path)) {
        throw std::runtime_error("TempDir: " + m_path.string() + " exists already");
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Give back write access first, so that a folder a test locked can still be emptied.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(m_path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(m_path, ignored);
}

}  // namespace kestrova::test
