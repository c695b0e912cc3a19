// Binding libvorbisfile at its first use.
#include "sfx/vorbisFileLibrary.h"

#include "platform/platformLazyLibrary.h"

const VorbisFileLibrary* VorbisFileLibrary::get()
{
   return LazyLibrary::bindTable<VorbisFileLibrary>("libvorbisfile.so.3", [](LazyLibrary& library, VorbisFileLibrary& vorbis) {
// The entry's name serves as both slot and looked-up symbol, so an entry added to the list is
// bound here without further code.
#define SKELMORE_VORBISFILE_BIND(name) library.bind(vorbis.name, #name);
      SKELMORE_VORBISFILE_ENTRIES(SKELMORE_VORBISFILE_BIND)
#undef SKELMORE_VORBISFILE_BIND
   });
}
