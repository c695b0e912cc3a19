// libvorbisfile's entry points, bound when the first Ogg Vorbis stream is opened: most scripts play no
// Vorbis sound, and the library brings libvorbis with it.
#pragma once

#include <vorbis/vorbisfile.h>

#define SKELMORE_VORBISFILE_ENTRIES(X) \
   X(ov_open_callbacks) \
   X(ov_clear) \
   X(ov_info) \
   X(ov_streams) \
   X(ov_pcm_total) \
   X(ov_pcm_tell) \
   X(ov_pcm_seek) \
   X(ov_pcm_seek_page) \
   X(ov_read)

struct VorbisFileLibrary
{
#define SKELMORE_VORBISFILE_SLOT(name) decltype(&::name) name = nullptr;
   SKELMORE_VORBISFILE_ENTRIES(SKELMORE_VORBISFILE_SLOT)
#undef SKELMORE_VORBISFILE_SLOT

   /// The bound decoder, loading it on the first call; null (reported once) when it cannot be loaded.
   static const VorbisFileLibrary* get();
};
