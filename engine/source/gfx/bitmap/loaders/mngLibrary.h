// libmng, bound when the first MNG or JNG file is read: most runs read none, and the library brings the
// colour-management library with it.
#pragma once

#include <cstdio> // libmng.h reaches jpeglib.h, which needs FILE declared first
#include <libmng.h>

#define SKELMORE_MNG_ENTRIES(X)                                                                              \
   X(initialize) X(cleanup) X(read) X(display) X(get_userdata) X(get_colortype) X(get_alphadepth)           \
   X(get_sigtype) X(set_canvasstyle) X(setcb_openstream) X(setcb_closestream) X(setcb_readdata)             \
   X(setcb_errorproc) X(setcb_processheader) X(setcb_getcanvasline) X(setcb_refresh) X(setcb_gettickcount) \
   X(setcb_settimer)

/// The library's entries, named as its functions without the "mng_" prefix.
struct MngLibrary
{
#define SKELMORE_MNG_SLOT(name) decltype(&::mng_##name) name = nullptr;
   SKELMORE_MNG_ENTRIES(SKELMORE_MNG_SLOT)
#undef SKELMORE_MNG_SLOT

   /// The bound library, loading it on the first call; null (reported once) when it cannot be loaded.
   static const MngLibrary* get();
};
