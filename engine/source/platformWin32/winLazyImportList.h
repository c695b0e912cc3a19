// The entry points the engine calls in libraries that a run may never need (the X11 and OpenGL stack for
// a window or a device; the image codecs, compression, regular expressions and Ogg framing for the files
// and texts that use them), listed by library. Each is reached through a stub of the same name
// (winLazyImports.cpp) that loads its library at the first call, so a run that never calls into a library
// never loads it. A call to an entry point that is not listed here fails to link: add it to its library's
// list.
#pragma once

// Each list macro applies its parameter X to every entry name of one library, and the table at the
// end ties each list to a tag and a file name. winLazyImports.cpp expands the table into library
// tags and file names, then expands each list into one stub and one slot record per entry. A name
// serves both as the stub's symbol and as the text given to dlsym, so it must be spelled exactly
// as the library exports it. It may stand in one list only, since a second stub would define the
// same symbol again.
#define SKELMORE_LAZY_IMPORTS_X11(X) \
   X(XChangeProperty) X(XCheckTypedWindowEvent) X(XClearArea) X(XCloseDisplay) X(XCloseIM) X(XConvertSelection) \
   X(XCreateFontCursor) X(XCreateGC) X(XCreateIC) X(XCreateImage) X(XCreatePixmap) X(XCreateWindow) \
   X(XDefineCursor) X(XDeleteProperty) X(XDestroyIC) X(XDestroyWindow) X(XDisplayKeycodes) \
   X(XExtendedMaxRequestSize) X(XFillRectangle) X(XFlush) X(XFree) X(XFreeCursor) X(XFreeGC) X(XFreePixmap) \
   X(XFreeStringList) X(XGetErrorText) X(XGetGeometry) X(XGetInputFocus) X(XGetSelectionOwner) X(XGetWMName) \
   X(XGetWMNormalHints) X(XGetWindowAttributes) X(XGetWindowProperty) X(XGrabPointer) X(XIconifyWindow) \
   X(XInternAtom) X(XListPixmapFormats) X(XLookupString) X(XMapRaised) X(XMapWindow) X(XMaxRequestSize) \
   X(XMoveResizeWindow) X(XMoveWindow) X(XNextEvent) X(XOpenDisplay) X(XOpenIM) X(XPeekEvent) X(XPending) \
   X(XPutImage) X(XQueryKeymap) X(XQueryPointer) X(XQueryTree) X(XRaiseWindow) X(XRefreshKeyboardMapping) \
   X(XReparentWindow) X(XResizeWindow) X(XSendEvent) X(XSetClassHint) X(XSetErrorHandler) X(XSetForeground) \
   X(XSetIOErrorExitHandler) X(XSetIOErrorHandler) X(XSetInputFocus) X(XSetLocaleModifiers) \
   X(XSetSelectionOwner) X(XSetWMName) X(XSetWMNormalHints) X(XSetWMProtocols) X(XSync) X(XTranslateCoordinates) \
   X(XUngrabPointer) X(XUnmapWindow) X(XVisualIDFromVisual) X(XWarpPointer) X(XWithdrawWindow) \
   X(XkbKeycodeToKeysym) X(XkbKeysymToModifiers) X(XkbSetDetectableAutoRepeat) X(Xutf8LookupString) \
   X(Xutf8TextListToTextProperty) X(Xutf8TextPropertyToTextList)

// These have a library handle of their own, so calls from the X11 list alone do not make the stubs
// load libXrandr. The loader brings in whatever libXrandr itself depends on.
#define SKELMORE_LAZY_IMPORTS_XRANDR(X) \
   X(XRRFreeMonitors) X(XRRGetMonitors) X(XRRQueryExtension) X(XRRSelectInput) X(XRRUpdateConfiguration)

// An image from XcursorImageCreate must go back through XcursorImageDestroy. The cursor that
// XcursorImageLoadCursor makes from it is a separate server resource, released with XFreeCursor
// from the X11 list.
#define SKELMORE_LAZY_IMPORTS_XCURSOR(X) \
   X(XcursorImageCreate) X(XcursorImageDestroy) X(XcursorImageLoadCursor)

// Loading the library shows only that the client side is installed. XFixesQueryExtension asks the
// server whether it has the extension that the hide and show requests need.
#define SKELMORE_LAZY_IMPORTS_XFIXES(X) \
   X(XFixesHideCursor) X(XFixesQueryExtension) X(XFixesShowCursor)

// Even a single entry needs a list macro, because the table passes the list by name and the stub
// code invokes it. The function works on the keysym value alone, without an xkb context, and gives
// 0 when the keysym has no character.
#define SKELMORE_LAZY_IMPORTS_XKBCOMMON(X) \
   X(xkb_keysym_to_utf32)

// eglBindAPI sets, per thread, which client API eglCreateContext makes a context for; without it
// that is OpenGL ES. Functions fetched through eglGetProcAddress are called by pointer and need no
// place in a list.
#define SKELMORE_LAZY_IMPORTS_EGL(X) \
   X(eglBindAPI) X(eglChooseConfig) X(eglCreateContext) X(eglCreatePbufferSurface) X(eglDestroyContext) \
   X(eglDestroySurface) X(eglGetProcAddress) X(eglInitialize) X(eglMakeCurrent)

// Only the window-system side of OpenGL belongs here; the gl functions come from libOpenGL in the
// next list. A non-null pointer from glXGetProcAddress does not prove that the driver supports the
// function.
#define SKELMORE_LAZY_IMPORTS_GLX(X) \
   X(glXChooseFBConfig) X(glXCreatePbuffer) X(glXDestroyContext) X(glXDestroyPbuffer) X(glXGetCurrentContext) \
   X(glXGetFBConfigAttrib) X(glXGetProcAddress) X(glXMakeContextCurrent) X(glXSwapBuffers)

// libOpenGL passes each call on to the context current on the calling thread, so one made through
// GLX or EGL must be current first. Finding an entry does not mean the context supports it:
// glCreateTextures resolves whenever the library exports it, yet needs OpenGL 4.5 or the direct
// state access extension.
#define SKELMORE_LAZY_IMPORTS_OPENGL(X) \
   X(glAttachShader) X(glBeginQuery) X(glBindBufferBase) X(glBindFramebuffer) X(glBindSampler) \
   X(glBindTextureUnit) X(glBindVertexArray) X(glBlendColor) X(glBlendEquation) X(glBlendEquationSeparate) \
   X(glBlendFunc) X(glBlendFuncSeparate) X(glBlitNamedFramebuffer) X(glCheckNamedFramebufferStatus) X(glClear) \
   X(glClearColor) X(glClearDepthf) X(glClearStencil) X(glClientWaitSync) X(glClipControl) X(glColorMaski) \
   X(glCompileShader) X(glCompressedTextureSubImage2D) X(glCompressedTextureSubImage3D) X(glCreateBuffers) \
   X(glCreateFramebuffers) X(glCreateProgram) X(glCreateQueries) X(glCreateRenderbuffers) X(glCreateSamplers) \
   X(glCreateShader) X(glCreateTextures) X(glCreateVertexArrays) X(glCullFace) X(glDeleteBuffers) \
   X(glDeleteFramebuffers) X(glDeleteProgram) X(glDeleteQueries) X(glDeleteRenderbuffers) X(glDeleteSamplers) \
   X(glDeleteShader) X(glDeleteSync) X(glDeleteTextures) X(glDeleteVertexArrays) X(glDepthFunc) X(glDepthMask) \
   X(glDepthRangef) X(glDisable) X(glDisableVertexArrayAttrib) X(glDrawArrays) X(glDrawElementsBaseVertex) \
   X(glEnable) X(glEnableVertexArrayAttrib) X(glEndQuery) X(glFenceSync) X(glFlush) X(glFrontFace) \
   X(glGenerateTextureMipmap) X(glGetError) X(glGetIntegerv) X(glGetInternalformativ) X(glGetProgramInfoLog) \
   X(glGetProgramiv) X(glGetQueryObjectuiv) X(glGetShaderInfoLog) X(glGetShaderiv) X(glGetString) \
   X(glLinkProgram) X(glMapNamedBufferRange) X(glNamedBufferData) X(glNamedBufferSubData) \
   X(glNamedFramebufferDrawBuffer) X(glNamedFramebufferDrawBuffers) X(glNamedFramebufferReadBuffer) \
   X(glNamedFramebufferRenderbuffer) X(glNamedFramebufferTexture) X(glNamedFramebufferTextureLayer) \
   X(glNamedRenderbufferStorageMultisample) X(glPixelStorei) X(glPolygonMode) X(glPolygonOffset) \
   X(glReadnPixels) X(glSamplerParameterf) X(glSamplerParameterfv) X(glSamplerParameteri) X(glScissor) \
   X(glShaderSource) X(glStencilFuncSeparate) X(glStencilMask) X(glStencilOpSeparate) X(glTextureParameteriv) \
   X(glTextureStorage2D) X(glTextureStorage3D) X(glTextureSubImage2D) X(glTextureSubImage3D) \
   X(glUnmapNamedBuffer) X(glUseProgram) X(glVertexArrayAttribBinding) X(glVertexArrayAttribFormat) \
   X(glVertexArrayElementBuffer) X(glVertexArrayVertexBuffer) X(glViewportIndexedf)

// The header's png_jmpbuf is a macro over png_set_longjmp_fn, so the function behind it is listed.
// libpng's error jumps are not disturbed by the stubs, which jump into the library and leave no
// stack frame of their own. The create calls compare the caller's header version with the
// library's, so the file name in the table must match the headers used.
#define SKELMORE_LAZY_IMPORTS_PNG(X) \
   X(png_create_info_struct) X(png_create_read_struct_2) X(png_create_write_struct_2) X(png_destroy_read_struct) \
   X(png_destroy_write_struct) X(png_error) X(png_get_bit_depth) X(png_get_color_type) X(png_get_image_height) \
   X(png_get_image_width) X(png_get_io_ptr) X(png_get_rowbytes) X(png_get_valid) X(png_longjmp) X(png_read_end) \
   X(png_read_image) X(png_read_info) X(png_read_update_info) X(png_set_IHDR) X(png_set_compression_level) \
   X(png_set_compression_strategy) X(png_set_compression_window_bits) X(png_set_expand) X(png_set_filter) \
   X(png_set_gray_to_rgb) X(png_set_interlace_handling) X(png_set_longjmp_fn) X(png_set_read_fn) X(png_set_sBIT) \
   X(png_set_sig_bytes) X(png_set_strip_16) X(png_set_write_fn) X(png_sig_cmp) X(png_write_end) X(png_write_info) \
   X(png_write_row)

// The header's jpeg_create_compress and jpeg_create_decompress are macros that add the header's
// version and structure size to the capitalised functions listed here. The library rejects a
// mismatch, so its file name has to go with the headers.
#define SKELMORE_LAZY_IMPORTS_JPEG(X) \
   X(jpeg_CreateCompress) X(jpeg_CreateDecompress) X(jpeg_destroy_compress) X(jpeg_destroy_decompress) \
   X(jpeg_finish_compress) X(jpeg_finish_decompress) X(jpeg_read_header) X(jpeg_read_scanlines) \
   X(jpeg_resync_to_restart) X(jpeg_set_defaults) X(jpeg_start_compress) X(jpeg_start_decompress) \
   X(jpeg_std_error) X(jpeg_write_scanlines)

// Decoding goes record by record: DGifGetRecordType says whether DGifGetImageDesc or
// DGifGetExtension comes next, and DGifGetExtensionNext is repeated until it yields a null block.
#define SKELMORE_LAZY_IMPORTS_GIF(X) \
   X(DGifCloseFile) X(DGifGetExtension) X(DGifGetExtensionNext) X(DGifGetImageDesc) X(DGifGetLine) \
   X(DGifGetRecordType) X(DGifOpen)

// With a code unit width of 8, pcre2.h turns pcre2_compile into pcre2_compile_8, and the suffixed
// name is what gets linked. Code built for another width would need other names and another
// library file. The two limits make a runaway match end with an error code.
#define SKELMORE_LAZY_IMPORTS_PCRE2(X) \
   X(pcre2_code_free_8) X(pcre2_compile_8) X(pcre2_get_error_message_8) X(pcre2_match_context_create_8) \
   X(pcre2_match_context_free_8) X(pcre2_match_data_create_from_pattern_8) X(pcre2_match_data_free_8) \
   X(pcre2_set_depth_limit_8) X(pcre2_set_match_limit_8) X(pcre2_substitute_8)

// Data flows in a fixed order: ogg_sync_buffer lends space, ogg_sync_wrote reports the bytes put
// there, ogg_sync_pageout yields pages, ogg_stream_pagein takes a page and ogg_stream_packetout
// yields its packets.
#define SKELMORE_LAZY_IMPORTS_OGG(X) \
   X(ogg_page_bos) X(ogg_page_serialno) X(ogg_stream_clear) X(ogg_stream_init) X(ogg_stream_packetout) \
   X(ogg_stream_pagein) X(ogg_sync_buffer) X(ogg_sync_clear) X(ogg_sync_init) X(ogg_sync_pageout) X(ogg_sync_wrote)

// deflateInit2 and inflateInit2 are header macros that pass the zlib version and the stream
// structure's size to the underscored functions, so those are the names to list. Each successful
// init needs its matching End call to free the stream's memory.
#define SKELMORE_LAZY_IMPORTS_ZLIB(X) \
   X(compress2) X(deflate) X(deflateEnd) X(deflateInit2_) X(inflate) X(inflateEnd) X(inflateInit2_) X(uncompress)

// Library tag, file name, entry list.
#define SKELMORE_LAZY_IMPORT_LIBRARIES(X)                                 \
   X(X11, "libX11.so.6", SKELMORE_LAZY_IMPORTS_X11)                       \
   X(Xrandr, "libXrandr.so.2", SKELMORE_LAZY_IMPORTS_XRANDR)              \
   X(Xcursor, "libXcursor.so.1", SKELMORE_LAZY_IMPORTS_XCURSOR)           \
   X(Xfixes, "libXfixes.so.3", SKELMORE_LAZY_IMPORTS_XFIXES)              \
   X(xkbcommon, "libxkbcommon.so.0", SKELMORE_LAZY_IMPORTS_XKBCOMMON)     \
   X(EGL, "libEGL.so.1", SKELMORE_LAZY_IMPORTS_EGL)                       \
   X(GLX, "libGLX.so.0", SKELMORE_LAZY_IMPORTS_GLX)                       \
   X(OpenGL, "libOpenGL.so.0", SKELMORE_LAZY_IMPORTS_OPENGL)             \
   X(Png, "libpng16.so.16", SKELMORE_LAZY_IMPORTS_PNG)                    \
   X(Jpeg, "libjpeg.so.62", SKELMORE_LAZY_IMPORTS_JPEG)                   \
   X(Gif, "libgif.so.7", SKELMORE_LAZY_IMPORTS_GIF)                       \
   X(Pcre2, "libpcre2-8.so.0", SKELMORE_LAZY_IMPORTS_PCRE2)               \
   X(Ogg, "libogg.so.0", SKELMORE_LAZY_IMPORTS_OGG)                       \
   X(Zlib, "libz.so.1", SKELMORE_LAZY_IMPORTS_ZLIB)
