// The entry points the window manager and the OpenGL device call in the X11 and OpenGL libraries, listed by
// library. Each is reached through a stub of the same name (winLazyImports.cpp) that loads its library at
// the first call, so a run that opens no window and makes no device never loads the X11 and GL stack. A
// call to an entry point that is not listed here fails to link: add it to its library's list.
#pragma once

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

#define SKELMORE_LAZY_IMPORTS_XRANDR(X) \
   X(XRRFreeMonitors) X(XRRGetMonitors) X(XRRQueryExtension) X(XRRSelectInput) X(XRRUpdateConfiguration)

#define SKELMORE_LAZY_IMPORTS_XCURSOR(X) \
   X(XcursorImageCreate) X(XcursorImageDestroy) X(XcursorImageLoadCursor)

#define SKELMORE_LAZY_IMPORTS_XFIXES(X) \
   X(XFixesHideCursor) X(XFixesQueryExtension) X(XFixesShowCursor)

#define SKELMORE_LAZY_IMPORTS_XKBCOMMON(X) \
   X(xkb_keysym_to_utf32)

#define SKELMORE_LAZY_IMPORTS_EGL(X) \
   X(eglBindAPI) X(eglChooseConfig) X(eglCreateContext) X(eglCreatePbufferSurface) X(eglDestroyContext) \
   X(eglDestroySurface) X(eglGetProcAddress) X(eglInitialize) X(eglMakeCurrent)

#define SKELMORE_LAZY_IMPORTS_GLX(X) \
   X(glXChooseFBConfig) X(glXCreatePbuffer) X(glXDestroyContext) X(glXDestroyPbuffer) X(glXGetCurrentContext) \
   X(glXGetFBConfigAttrib) X(glXGetProcAddress) X(glXMakeContextCurrent) X(glXSwapBuffers)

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

// Library tag, file name, entry list.
#define SKELMORE_LAZY_IMPORT_LIBRARIES(X)                                 \
   X(X11, "libX11.so.6", SKELMORE_LAZY_IMPORTS_X11)                       \
   X(Xrandr, "libXrandr.so.2", SKELMORE_LAZY_IMPORTS_XRANDR)              \
   X(Xcursor, "libXcursor.so.1", SKELMORE_LAZY_IMPORTS_XCURSOR)           \
   X(Xfixes, "libXfixes.so.3", SKELMORE_LAZY_IMPORTS_XFIXES)              \
   X(xkbcommon, "libxkbcommon.so.0", SKELMORE_LAZY_IMPORTS_XKBCOMMON)     \
   X(EGL, "libEGL.so.1", SKELMORE_LAZY_IMPORTS_EGL)                       \
   X(GLX, "libGLX.so.0", SKELMORE_LAZY_IMPORTS_GLX)                       \
   X(OpenGL, "libOpenGL.so.0", SKELMORE_LAZY_IMPORTS_OPENGL)
