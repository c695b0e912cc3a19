// libtheora's decoder entry points, bound when the first Theora stream is opened: most scripts show no
// video, and the library brings cairo and pixman with it.
#pragma once

#include <theora/theoradec.h>

#define SKELMORE_THEORA_ENTRIES(X) \
   X(th_comment_init) \
   X(th_comment_clear) \
   X(th_info_init) \
   X(th_info_clear) \
   X(th_setup_free) \
   X(th_decode_headerin) \
   X(th_decode_alloc) \
   X(th_decode_free) \
   X(th_decode_packetin) \
   X(th_decode_ycbcr_out) \
   X(th_granule_time)

struct TheoraLibrary
{
#define SKELMORE_THEORA_SLOT(name) decltype(&::name) name = nullptr;
   SKELMORE_THEORA_ENTRIES(SKELMORE_THEORA_SLOT)
#undef SKELMORE_THEORA_SLOT

   /// The bound decoder, loading it on the first call; null (reported once) when it cannot be loaded.
   static const TheoraLibrary* get();
};
