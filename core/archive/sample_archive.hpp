#pragma once

#include <string_view>

namespace kestrova {

/// The built-in sample archive "示例档案": a FileX document in JSON with CR LF line ends,
/// indented by two spaces, stored as it stands when the resource folder has no sample.
extern const std::string_view SAMPLE_ARCHIVE_TEXT;

}  // namespace kestrova
