// Binding libmng at its first use.
#include "gfx/bitmap/loaders/mngLibrary.h"

#include "platform/platformLazyLibrary.h"

// Fills a table of libmng entry points by expanding the entry list, binding each slot to its mng_
// symbol.
const MngLibrary* MngLibrary::get()
{
   return LazyLibrary::bindTable<MngLibrary>("libmng.so.1", [](LazyLibrary& library, MngLibrary& mng) {
#define SKELMORE_MNG_BIND(name) library.bind(mng.name, "mng_" #name);
      SKELMORE_MNG_ENTRIES(SKELMORE_MNG_BIND)
#undef SKELMORE_MNG_BIND
   });
}
