// The OpenGL context a device of the OpenGL back end draws with: GLX on the X server when the device has
// a window, otherwise an EGL pbuffer on Mesa's surfaceless platform (no display needed). Everything is drawn
// into framebuffer objects; a window's default framebuffer is only touched when a frame is presented.
//
// Several devices may live at once, each with its own context; whichever object is about to issue GL
// calls makes its context current first (a no-op when it already is).
#pragma once

#include "gfx/D3D9/opengl/glHeaders.h"
#include "platform/types.h"

#include <memory>
#include <string>

class GLContext
{
public:
   /// A context for drawing to the given X window (0: headless). Null, with the reason, when neither GLX
   /// nor EGL gives a context of at least the version the back end needs.
   static std::unique_ptr<GLContext> create(unsigned long xWindow, std::string* why);
   virtual ~GLContext() = default;

   /// Makes this context current on its own drawable.
   void makeCurrent();
   /// Makes the context current on a window and swaps its buffers after draw() ran there with the
   /// window's size (GLX only; false when headless or the window cannot take this context).
   virtual bool presentToWindow(unsigned long xWindow, void (*draw)(void* data, S32 width, S32 height), void* data) = 0;
   /// The size of an X window's inside (false when there is no such window).
   static bool windowSize(unsigned long xWindow, S32* width, S32* height);
   virtual bool isHeadless() const = 0;

   /// GL_RENDERER as the driver reports it.
   const std::string& renderer() const { return mRenderer; }

   /// The context whose calls are in effect (null before any).
   static GLContext* current() { return sCurrent; }

protected:
   virtual bool bindOwnDrawable() = 0;
   /// Reads the strings once the context is current.
   void describe();

   static GLContext* sCurrent;
   std::string mRenderer;
};
