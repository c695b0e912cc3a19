// Binding SPIRV-Cross at its first use.
#include "gfx/D3D9/opengl/spirvCrossLibrary.h"

#include "platform/platformLazyLibrary.h"

const SpirvCrossLibrary* SpirvCrossLibrary::get()
{
   // The entry list expands to one bind per function, pairing each slot with its own name as text,
   // so both come from one token.
   return LazyLibrary::bindTable<SpirvCrossLibrary>("libspirv-cross-c-shared.so.0", [](LazyLibrary& library, SpirvCrossLibrary& table) {
#define SKELMORE_SPIRV_CROSS_BIND(name) library.bind(table.name, #name);
      SKELMORE_SPIRV_CROSS_ENTRIES(SKELMORE_SPIRV_CROSS_BIND)
#undef SKELMORE_SPIRV_CROSS_BIND
   });
}
