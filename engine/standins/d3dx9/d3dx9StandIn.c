/* The helper library of the Direct3D 9 device on this host: it exports the thirteen functions the device
   binds by name. The shader functions (buffers, compiling, constant tables) and the texture and surface
   functions (creation, volume uploads, surface copies, saving) live in their own sources;
   the bodies here answer "not available" until the back ends that use them fill them in; the device's
   binding and its failure paths work against the real library all the same.
   Built without D3DX9_OMIT_SAVE_SURFACE_IN_MEMORY it exports every name; with it, one name is missing
   (the tests use that build for the missing-function path). */

#define D3DX9_EXPORT __attribute__((visibility("default")))

/* The layer's "not available" result. */
#define D3DX9_NOT_AVAILABLE ((int)-0x7E000003)

#define D3DX9_FUNCTION(name)                                                                                 \
   D3DX9_EXPORT int name(void);                                                                              \
   int name(void) { return D3DX9_NOT_AVAILABLE; }

D3DX9_FUNCTION(D3DXSaveSurfaceToFileA)
D3DX9_FUNCTION(D3DXSaveTextureToFileInMemory)
D3DX9_FUNCTION(D3DXGetImageInfoFromFileInMemory)
D3DX9_FUNCTION(D3DXLoadSurfaceFromFileInMemory)
#ifndef D3DX9_OMIT_SAVE_SURFACE_IN_MEMORY
D3DX9_FUNCTION(D3DXSaveSurfaceToFileInMemory)
#endif
