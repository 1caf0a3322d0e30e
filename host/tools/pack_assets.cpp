// Packs the interface files into one brotli-compressed blob that the host
// embeds in its binary (see host/asset_pack.hpp for the layout).
//
// usage: kestrova_pack_assets OUTPUT.pak ENTRY...
//   ENTRY is DIR=/prefix (every file below DIR, served under /prefix)
//         or FILE=/path (one file, served at /path)
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <brotli/encode.h>

namespace fs = std::filesystem;

namespace {

// This is written first so a reader can recognise the blob. After it come a little-endian entry
// count and then, for each entry, the path length, path bytes, original size, packed size and
// packed bytes.
constexpr char kMagic[8] = {'K', 'P', 'A', 'K', '0', '0', '0', '1'};
// Large files (fonts) compress at a lower quality: quality 11 takes close to a
// minute on a 17 MB font for a 7 % smaller result.
constexpr std::size_t kLargeFile = 1 << 20;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string compress(const std::string& data) {
    // Quality depends on size alone. A 2 MiB font gets 9, while a file of exactly 1 MiB (1 << 20
    // bytes) is not larger than kLargeFile and gets the maximum.
    const int quality = data.size() > kLargeFile ? 9 : BROTLI_MAX_QUALITY;
    std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
    // The bound is 0 when the library cannot compute one, so a fallback buffer is used. `size`
    // then tells BrotliEncoderCompress how much room it has and comes back as the number of bytes
    // used.
    std::string out(size == 0 ? data.size() + 1024 : size, '\0');
    const bool ok =
        BrotliEncoderCompress(quality, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, data.size(),
                              reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                              reinterpret_cast<std::uint8_t*>(out.data()));
    if (!ok) {
        throw std::runtime_error("brotli compression failed");
    }
    out.resize(size);
    return out;
}

// The least significant byte goes first, so 258 is written as 02 01 00 00.
void putU32(std::ostream& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.put(static_cast<char>((value >> shift) & 0xff));
    }
}

void addEntry(std::map<std::string, fs::path>& files, const std::string& entry) {
    const auto eq = entry.find('=');
    if (eq == std::string::npos) {
        throw std::runtime_error("entry without '=': " + entry);
    }
    const fs::path source = entry.substr(0, eq);
    std::string prefix = entry.substr(eq + 1);
    if (fs::is_regular_file(source)) {
        // A single file maps to its path exactly as given. When the same path is given twice, the
        // later entry wins.
        files[prefix] = source;
        return;
    }
    if (!fs::is_directory(source)) {
        throw std::runtime_error("missing input " + source.string());
    }
    // The trailing slash is trimmed, so "/ui/" and "/ui" both give "/ui/app.js" for DIR/app.js,
    // and "/" gives "/app.js".
    if (!prefix.empty() && prefix.back() == '/') {
        prefix.pop_back();
    }
    for (const auto& item : fs::recursive_directory_iterator(source)) {
        if (item.is_regular_file()) {
            // generic_string uses '/' separators on every platform, so nested files get the same
            // URL paths everywhere.
            files[prefix + "/" + fs::relative(item.path(), source).generic_string()] = item.path();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The tool needs an output and at least one entry. Usage errors exit with 2, and any failure
    // below exits with 1.
    if (argc < 3) {
        std::cerr << "usage: kestrova_pack_assets OUTPUT.pak DIR=/prefix|FILE=/path...\n";
        return 2;
    }
    try {
        std::map<std::string, fs::path> files;
        for (int i = 2; i < argc; ++i) {
            addEntry(files, argv[i]);
        }
        const fs::path output = argv[1];
        const fs::path temporary = output.string() + ".part";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(kMagic, sizeof kMagic);
            putU32(out, static_cast<std::uint32_t>(files.size()));
            // The map iterates in sorted path order, so entries are written in the same order
            // whatever order the arguments came in.
            for (const auto& [urlPath, source] : files) {
                const std::string data = readFile(source);
                const std::string packed = compress(data);
                putU32(out, static_cast<std::uint32_t>(urlPath.size()));
                out.write(urlPath.data(), static_cast<std::streamsize>(urlPath.size()));
                putU32(out, static_cast<std::uint32_t>(data.size()));
                putU32(out, static_cast<std::uint32_t>(packed.size()));
                out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
            }
            if (!out) {
                throw std::runtime_error("cannot write " + temporary.string());
            }
        }
        // Writing to OUTPUT.part and renaming only after the stream closed without error keeps a
        // half-written pack from taking the output's name.
        fs::rename(temporary, output);
    } catch (const std::exception& error) {
        std::cerr << "kestrova_pack_assets: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
