// Binding libtheora's decoder at its first use.
#include "gfx/video/theoraLibrary.h"

#include "platform/platformLazyLibrary.h"

const TheoraLibrary* TheoraLibrary::get()
{
   static const TheoraLibrary* theora = [] () -> const TheoraLibrary* {
      static LazyLibrary library("libtheoradec.so.1");
      static TheoraLibrary entries;
#define SKELMORE_THEORA_BIND(name) library.bind(entries.name, #name);
      SKELMORE_THEORA_ENTRIES(SKELMORE_THEORA_BIND)
#undef SKELMORE_THEORA_BIND
      return library.isUsable() ? &entries : nullptr;
   }();
   return theora;
}
