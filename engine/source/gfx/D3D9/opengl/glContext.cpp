// GLX and EGL contexts for the OpenGL back end.
#include "gfx/D3D9/opengl/glContext.h"

#include "windowManager/win32/x11Display.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glx.h>

// Opens the OpenGL 4.5 core contexts that devices draw with and keeps track of which one is
// current. GLContext::create picks the GLX or the EGL class, whose open makes the context, binds
// it to a one-pixel pbuffer, records it in sCurrent and calls describe. From then on makeCurrent
// compares against sCurrent, so every bind made here has to keep that pointer in step. A window is
// bound just for the length of presentToWindow, which then returns to the pbuffer. A failed open
// leaves a half-built object, and the destructors release whatever it had obtained.
GLContext* GLContext::sCurrent = nullptr;

namespace
{
   // Framebuffer objects, clip control, texture views of the swizzles, base-vertex draws and
   // vertex-attribute bindings are all core in 4.5; llvmpipe offers it.
   constexpr int MajorVersion = 4;
   constexpr int MinorVersion = 5;

   /// Records why a context could not be made.
   bool fail(std::string* why, const char* text)
   {
      // The reason is optional, so a null pointer is accepted. The result is false so that the
      // open methods can record the reason and return in one statement.
      if (why)
         *why = text;
      return false;
   }

   class EGLHeadlessContext : public GLContext
   {
   public:
      ~EGLHeadlessContext() override
      {
         // The display is the first thing open obtains: without it there is no surface or context
         // to release either.
         if (mDisplay == EGL_NO_DISPLAY)
            return;
         // sCurrent must not keep the address of a destroyed object. A later context allocated at
         // the same address would be taken for current and makeCurrent would skip its bind.
         if (sCurrent == this)
            sCurrent = nullptr;
         eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
         if (mContext != EGL_NO_CONTEXT)
            eglDestroyContext(mDisplay, mContext);
         if (mSurface != EGL_NO_SURFACE)
            eglDestroySurface(mDisplay, mSurface);
         // The display stays initialised: EGL counts nothing, and another device may still use it.
      }

      bool open(std::string* why)
      {
         // The platform entry point belongs to an EGL extension, so it is looked up at run time
         // instead of being linked.
         auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
         if (!getPlatformDisplay)
            return fail(why, "EGL offers no platform displays");
         mDisplay = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
         EGLint major = 0, minor = 0;
         if (mDisplay == EGL_NO_DISPLAY || !eglInitialize(mDisplay, &major, &minor))
            return fail(why, "EGL's surfaceless platform does not start");
         if (!eglBindAPI(EGL_OPENGL_API))
            return fail(why, "EGL does not offer desktop OpenGL");
         const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                            EGL_PBUFFER_BIT,
                                            EGL_RENDERABLE_TYPE,
                                            EGL_OPENGL_BIT,
                                            EGL_RED_SIZE,
                                            8,
                                            EGL_GREEN_SIZE,
                                            8,
                                            EGL_BLUE_SIZE,
                                            8,
                                            EGL_NONE};
         EGLConfig config = nullptr;
         EGLint count = 0;
         // eglChooseConfig also succeeds when nothing matches and then reports a count of 0, so
         // both the result and the count are tested.
         if (!eglChooseConfig(mDisplay, configAttributes, &config, 1, &count) || count < 1)
            return fail(why, "EGL has no pbuffer configuration for OpenGL");
         // One pixel is enough: the surface exists to make the context current on, while drawing
         // goes to framebuffer objects.
         const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
         mSurface = eglCreatePbufferSurface(mDisplay, config, surfaceAttributes);
         if (mSurface == EGL_NO_SURFACE)
            return fail(why, "EGL cannot make a pbuffer");
         const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                             MajorVersion,
                                             EGL_CONTEXT_MINOR_VERSION,
                                             MinorVersion,
                                             EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                             EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                             EGL_NONE};
         mContext = eglCreateContext(mDisplay, config, EGL_NO_CONTEXT, contextAttributes);
         if (mContext == EGL_NO_CONTEXT)
            return fail(why, "EGL cannot make an OpenGL 4.5 core context");
         if (!bindOwnDrawable())
            return fail(why, "EGL cannot make its context current");
         // This comes after the bind has succeeded, and before describe, whose GL calls need the
         // context to be current.
         sCurrent = this;
         describe();
         return true;
      }

      bool presentToWindow(unsigned long, void (*)(void*, S32, S32), void*) override { return false; }
      bool isHeadless() const override { return true; }

   protected:
      bool bindOwnDrawable() override { return eglMakeCurrent(mDisplay, mSurface, mSurface, mContext) == EGL_TRUE; }

   private:

      EGLDisplay mDisplay = EGL_NO_DISPLAY;
      EGLSurface mSurface = EGL_NO_SURFACE;
      EGLContext mContext = EGL_NO_CONTEXT;
   };

   class GLXWindowContext : public GLContext
   {
   public:
      ~GLXWindowContext() override
      {
         if (!mDisplay)
            return;
         if (sCurrent == this)
            sCurrent = nullptr;
         // Another device's context may be the current one, so the binding is released only when
         // it is this object's own.
         if (glXGetCurrentContext() == mContext)
            glXMakeContextCurrent(mDisplay, 0, 0, nullptr);
         if (mContext)
            glXDestroyContext(mDisplay, mContext);
         if (mPbuffer)
            glXDestroyPbuffer(mDisplay, mPbuffer);
      }

      bool open(unsigned long xWindow, std::string* why)
      {
         mDisplay = X11::getDisplay();
         if (!mDisplay)
            return fail(why, "no X server");
         // The context must suit the visual of the windows it presents to: the engine's windows take their
         // parent's, the screen's default one.
         XWindowAttributes attributes = {};
         // Xlib's default handler ends the process on an error such as a bad window id. The trap
         // catches it instead, and finish reports whether one occurred.
         X11::ErrorTrap trap;
         const bool known = XGetWindowAttributes(mDisplay, xWindow, &attributes) != 0;
         if (trap.finish() != 0 || !known || !attributes.visual)
            return fail(why, "the device window is not a window of this X server");
         const VisualID wanted = XVisualIDFromVisual(attributes.visual);

         const int fbAttributes[] = {GLX_X_RENDERABLE,
                                     True,
                                     GLX_DRAWABLE_TYPE,
                                     GLX_WINDOW_BIT | GLX_PBUFFER_BIT,
                                     GLX_RENDER_TYPE,
                                     GLX_RGBA_BIT,
                                     GLX_DOUBLEBUFFER,
                                     True,
                                     GLX_RED_SIZE,
                                     8,
                                     GLX_GREEN_SIZE,
                                     8,
                                     GLX_BLUE_SIZE,
                                     8,
                                     None};
         int count = 0;
         GLXFBConfig* configs = glXChooseFBConfig(mDisplay, DefaultScreen(mDisplay), fbAttributes, &count);
         GLXFBConfig chosen = nullptr;
         // The loop takes the first configuration whose visual is the window's and ends there. A
         // null list skips it, which leaves chosen null and is refused below.
         for (int i = 0; configs && i < count && !chosen; ++i)
         {
            int visual = 0;
            glXGetFBConfigAttrib(mDisplay, configs[i], GLX_VISUAL_ID, &visual);
            if (VisualID(visual) == wanted)
               chosen = configs[i];
         }
         // This frees the array, not the configurations it lists, so chosen stays usable for the
         // context and the pbuffer.
         if (configs)
            XFree(configs);
         if (!chosen)
            return fail(why, "GLX has no configuration for the window's visual");

         auto createContext = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
            glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
         if (!createContext)
            return fail(why, "GLX cannot make versioned contexts");
         const int contextAttributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB,
                                          MajorVersion,
                                          GLX_CONTEXT_MINOR_VERSION_ARB,
                                          MinorVersion,
                                          GLX_CONTEXT_PROFILE_MASK_ARB,
                                          GLX_CONTEXT_CORE_PROFILE_BIT_ARB,
                                          None};
         // A server that cannot give the version or profile may answer with an X error as well as
         // a null context, so the request is trapped and both are tested.
         X11::ErrorTrap contextTrap;
         mContext = createContext(mDisplay, chosen, nullptr, True, contextAttributes);
         if (contextTrap.finish() != 0 || !mContext)
         {
            // After an X error the handle is not to be used; clearing it keeps the destructor from
            // passing it to glXDestroyContext.
            mContext = nullptr;
            return fail(why, "GLX cannot make an OpenGL 4.5 core context");
         }
         const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
         mPbuffer = glXCreatePbuffer(mDisplay, chosen, pbufferAttributes);
         if (!mPbuffer || !bindOwnDrawable())
            return fail(why, "GLX cannot make its context current");
         sCurrent = this;
         describe();
         return true;
      }

      bool presentToWindow(unsigned long xWindow, void (*draw)(void*, S32, S32), void* data) override
      {
         // The size is read first because draw needs it, and because a window that no longer
         // exists is turned away before anything is bound.
         S32 width = 0, height = 0;
         if (!windowSize(xWindow, &width, &height))
            return false;
         X11::ErrorTrap trap;
         const bool bound = glXMakeContextCurrent(mDisplay, xWindow, xWindow, mContext);
         if (!bound || trap.finish() != 0)
         {
            // After a refused bind the context goes back to its pbuffer and sCurrent names it, so
            // the GL calls that follow still have a context.
            bindOwnDrawable();
            sCurrent = this;
            return false;
         }
         sCurrent = this;
         draw(data, width, height);
         glXSwapBuffers(mDisplay, xWindow);
         // Back to the pbuffer, so a window that goes away never leaves the context current on it.
         bindOwnDrawable();
         return true;
      }

      bool isHeadless() const override { return false; }

   protected:
      bool bindOwnDrawable() override { return glXMakeContextCurrent(mDisplay, mPbuffer, mPbuffer, mContext) == True; }

   private:

      Display* mDisplay = nullptr;
      GLXContext mContext = nullptr;
      GLXPbuffer mPbuffer = 0;
   };
}

// A window with an X server at hand gets GLX and nothing else: if that fails, the result is null
// rather than a headless context that could not present to the window. EGL serves requests with
// window 0, and also a window id when no X display can be had.
std::unique_ptr<GLContext> GLContext::create(unsigned long xWindow, std::string* why)
{
   if (xWindow != 0 && X11::getDisplay())
   {
      auto context = std::make_unique<GLXWindowContext>();
      if (context->open(xWindow, why))
         return context;
      return nullptr;
   }
   auto context = std::make_unique<EGLHeadlessContext>();
   if (context->open(why))
      return context;
   return nullptr;
}

void GLContext::makeCurrent()
{
   if (sCurrent == this)
      return;
   // sCurrent changes only after a successful bind, so a failed one is tried again at the next
   // call.
   if (bindOwnDrawable())
      sCurrent = this;
}

// The two sizes are written only on success; after false the caller's values are as they were.
bool GLContext::windowSize(unsigned long xWindow, S32* width, S32* height)
{
   Display* display = X11::getOpenDisplay();
   if (!display || xWindow == 0)
      return false;
   XWindowAttributes attributes = {};
   X11::ErrorTrap trap;
   const bool known = XGetWindowAttributes(display, xWindow, &attributes) != 0;
   if (trap.finish() != 0 || !known)
      return false;
   *width = attributes.width;
   *height = attributes.height;
   return true;
}

void GLContext::describe()
{
   const GLubyte* renderer = glGetString(GL_RENDERER);
   mRenderer = renderer ? reinterpret_cast<const char*>(renderer) : "OpenGL";
   // Direct3D rows are tightly packed at every width.
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   // With GL's default alignment of 4, a row of three 3-byte pixels would be padded from 9 to 12
   // bytes on reading back. These settings belong to the context, which is why each open calls
   // describe for its own.
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
}
