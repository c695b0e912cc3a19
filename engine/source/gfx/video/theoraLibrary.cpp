// Binding libtheora's decoder at its first use.
#include "gfx/video/theoraLibrary.h"

#include "platform/platformLazyLibrary.h"

const TheoraLibrary* TheoraLibrary::get()
{
   return LazyLibrary::bindTable<TheoraLibrary>("libtheoradec.so.1", [](LazyLibrary& library, TheoraLibrary& theora) {
// Each slot is looked up by its own name, so a function added to SKELMORE_THEORA_ENTRIES is both
// declared and bound.
#define SKELMORE_THEORA_BIND(name) library.bind(theora.name, #name);
      SKELMORE_THEORA_ENTRIES(SKELMORE_THEORA_BIND)
#undef SKELMORE_THEORA_BIND
   });
}
