// Links the packed interface files (built by kestrova_pack_assets) into the
// program. `.incbin` keeps the build fast: a 6 MB font written out as a C
// array would cost the compiler far more than the assembler's byte copy.
#include "asset_pack.hpp"

#ifndef KESTROVA_ASSET_PACK
#error "KESTROVA_ASSET_PACK must name the packed interface file"
#endif

asm(".section .rodata\n"
    ".balign 16\n"
    ".global kestrova_asset_pack_begin\n"
    "kestrova_asset_pack_begin:\n"
    ".incbin \"" KESTROVA_ASSET_PACK
    "\"\n"
    ".global kestrova_asset_pack_end\n"
    "kestrova_asset_pack_end:\n"
    ".previous\n");

extern "C" const char kestrova_asset_pack_begin[];
extern "C" const char kestrova_asset_pack_end[];

namespace kestrova::host {

const AssetPack& AssetPack::embedded() {
    static const AssetPack pack(std::string_view(
        kestrova_asset_pack_begin,
        static_cast<std::size_t>(kestrova_asset_pack_end - kestrova_asset_pack_begin)));
    return pack;
}

}  // namespace kestrova::host
