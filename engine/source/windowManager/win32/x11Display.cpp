// The X server connection of the engine's windows.
#include "windowManager/win32/x11Display.h"

#include "console/console.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <map>
#include <string>

namespace
{
   // Declared ahead because restoreHandlers compares the installed handlers with these two.
   int handleError(Display* display, XErrorEvent* error);
   int handleIOError(Display*);

   // All state of the one connection. The default values mean "never tried", which is what
   // closeDisplay resets it to.
   struct ServerConnection
   {
      ~ServerConnection() { restoreHandlers(); }

      /// The error handlers are the process's: when the engine goes (a host unloads its library), the
      /// host's come back, unless someone replaced the engine's meanwhile.
      void restoreHandlers()
      {
         if (!handlersInstalled)
            return;
         // Setting a handler returns the one it replaces. If that is not the engine's, someone
         // installed theirs later, so it is put straight back.
         const XErrorHandler current = XSetErrorHandler(previousErrorHandler);
         if (current != &handleError)
            XSetErrorHandler(current);
         const XIOErrorHandler currentIO = XSetIOErrorHandler(previousIOErrorHandler);
         if (currentIO != &handleIOError)
            XSetIOErrorHandler(currentIO);
         handlersInstalled = false;
      }

      Display* display = nullptr;
      bool attempted = false;  // an open failed: do not try again every frame
      std::string problem;
      bool lost = false;
      bool xfixes = false;
      bool xrandr = false;
      int xrandrEventBase = 0;
      Window helper = 0;
      XIM inputMethod = nullptr;
      XIC inputContext = nullptr;
      // Atoms are numbered by the server, so the cache lives and dies with the connection.
      std::map<std::string, Atom> atoms;
      bool handlersInstalled = false;
      XErrorHandler previousErrorHandler = nullptr;
      XIOErrorHandler previousIOErrorHandler = nullptr;
   };

   // Built on first use, so it is ready even for a caller that runs during static initialisation.
   ServerConnection& connection()
   {
      static ServerConnection c;
      return c;
   }

   X11::ErrorTrap* sTrap = nullptr;

   int handleError(Display* display, XErrorEvent* error)
   {
      // The handler serves the whole process, so errors of other connections arrive too; they
      // reach neither the trap nor the log. Xlib forbids sending requests from inside an error
      // handler.
      if (display == connection().display && sTrap)
      {
         sTrap->note(error->error_code);
         return 0;
      }
      if (display == connection().display)
      {
         char text[256];
         XGetErrorText(display, error->error_code, text, sizeof(text));
         Con::warnf("X11 - request %d failed: %s", S32(error->request_code), text);
      }
      return 0;
   }

   void handleLostConnection(Display* display, void*)
   {
      // Called instead of exiting: the connection is unusable from here on, so it is only forgotten.
      ServerConnection& c = connection();
      if (display == c.display)
      {
         c.lost = true;
         Con::errorf("X11 - the connection to the X server was lost; windows no longer work.");
      }
   }

   // Xlib calls this first and then the exit handler set in open(), which does the actual
   // bookkeeping. The return value is ignored.
   int handleIOError(Display*)
   {
      return 0;
   }

   // Both steps may fail and leave null; WinKeyboard::translateCharacters then falls back to
   // XLookupString. The locale modifiers must be set before XOpenIM, which chooses the input
   // method by them.
   void openInputContext(ServerConnection& c)
   {
      XSetLocaleModifiers("");
      c.inputMethod = XOpenIM(c.display, nullptr, nullptr, nullptr);
      if (!c.inputMethod)
         return;
      c.inputContext = XCreateIC(c.inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                                 c.helper, nullptr);
   }

   // Connects and sets up everything that lasts as long as the connection. On failure it leaves
   // the reason in problem and returns false with no handlers installed.
   bool open(ServerConnection& c)
   {
      const char* name = std::getenv("DISPLAY");
      if (!name || !name[0])
      {
         c.problem = "DISPLAY is not set, so there is no window system to open windows on";
         return false;
      }
      c.display = XOpenDisplay(name);
      if (!c.display)
      {
         c.problem = std::string("the X display \"") + name + "\" cannot be opened";
         return false;
      }
      // Installed only after a successful open, so a headless run leaves the process's handlers
      // alone.
      c.previousErrorHandler = XSetErrorHandler(handleError);
      c.previousIOErrorHandler = XSetIOErrorHandler(handleIOError);
      c.handlersInstalled = true;
      XSetIOErrorExitHandler(c.display, handleLostConnection, nullptr);

      // Held keys repeat as presses alone, so a repeat is a press of a key that is already down.
      Bool detectable = False;
      XkbSetDetectableAutoRepeat(c.display, True, &detectable);

      int eventBase = 0, errorBase = 0;
      c.xfixes = XFixesQueryExtension(c.display, &eventBase, &errorBase);
      c.xrandr = XRRQueryExtension(c.display, &c.xrandrEventBase, &errorBase);
      // Asks for screen changes on the root window; the event translator turns them into display
      // change messages.
      if (c.xrandr)
         XRRSelectInput(c.display, DefaultRootWindow(c.display), RRScreenChangeNotifyMask);

      XSetWindowAttributes attributes = {};
      attributes.override_redirect = True;
      // An InputOnly window must have depth 0 and border width 0, or the server refuses it. It has
      // to exist before the input context, which names it as its client window.
      c.helper = XCreateWindow(c.display, DefaultRootWindow(c.display), -10, -10, 1, 1, 0, 0, InputOnly,
                               CopyFromParent, CWOverrideRedirect, &attributes);
      openInputContext(c);
      return true;
   }
}

Display* X11::getDisplay()
{
   // A lost connection is not reopened here; only closeDisplay clears that state.
   ServerConnection& c = connection();
   if (c.lost)
      return nullptr;
   if (!c.display && !c.attempted)
   {
      // Set before the attempt, so a failure is remembered and later calls return null at once.
      c.attempted = true;
      if (!open(c))
         c.display = nullptr;
   }
   return c.display;
}

Display* X11::getOpenDisplay()
{
   const ServerConnection& c = connection();
   return c.lost ? nullptr : c.display;
}

const char* X11::getProblem()
{
   const ServerConnection& c = connection();
   if (c.lost)
      return "the connection to the X server was lost";
   // The text belongs to the connection state, so the pointer is good only until closeDisplay
   // resets it.
   return c.display ? "" : c.problem.c_str();
}

void X11::closeDisplay()
{
   ServerConnection& c = connection();
   // A lost connection must not be passed to Xlib again, so the teardown is skipped for it.
   // Otherwise the order matters: the context before its input method, then its client window, and
   // the display last.
   if (c.display && !c.lost)
   {
      if (c.inputContext)
         XDestroyIC(c.inputContext);
      if (c.inputMethod)
         XCloseIM(c.inputMethod);
      XDestroyWindow(c.display, c.helper);
      XCloseDisplay(c.display);
   }
   // Must come before the reset, which overwrites the saved handlers.
   c.restoreHandlers();
   // Clears attempted, lost and the atom cache together, so the next getDisplay starts afresh. The
   // temporary has no handlers installed, so its destructor changes nothing.
   c = ServerConnection();
}

unsigned long X11::getAtom(const char* name)
{
   ServerConnection& c = connection();
   Display* display = getDisplay();
   if (!display)
      return 0;
   auto found = c.atoms.find(name);
   if (found != c.atoms.end())
      return found->second;
   // False means the server creates the atom if nobody has used the name yet. The round trip
   // happens once per name and connection.
   const Atom atom = XInternAtom(display, name, False);
   c.atoms[name] = atom;
   return atom;
}

unsigned long X11::getRootWindow()
{
   Display* display = getDisplay();
   return display ? DefaultRootWindow(display) : 0;
}

unsigned long X11::getHelperWindow()
{
   return getDisplay() ? connection().helper : 0;
}

void* X11::getInputContext()
{
   return getDisplay() ? connection().inputContext : nullptr;
}

bool X11::hasXFixes()
{
   return getDisplay() && connection().xfixes;
}

bool X11::hasXRandR()
{
   return getDisplay() && connection().xrandr;
}

S32 X11::getXRandREventBase()
{
   // Does not open the connection and is 0 without XRandR, so hasXRandR has to be asked first.
   return connection().xrandrEventBase;
}

// Traps nest: each one remembers the trap it replaces. They must therefore finish in the reverse
// order of their construction.
X11::ErrorTrap::ErrorTrap() : mPrevious(sTrap)
{
   if (Display* display = getDisplay())
      XSync(display, False);  // earlier requests' errors are not this caller's
   sTrap = this;
}

X11::ErrorTrap::~ErrorTrap()
{
   finish();
}

U8 X11::ErrorTrap::finish()
{
   // The sync runs while this trap is still installed, so errors of requests already sent reach
   // note() before the outer trap returns. Later calls, including the destructor's, only return
   // the stored code.
   if (!mFinished)
   {
      if (Display* display = getDisplay())
         XSync(display, False);
      sTrap = mPrevious;
      mFinished = true;
   }
   return mErrorCode;
}

void X11::ErrorTrap::note(U8 errorCode)
{
   if (!mErrorCode)
      mErrorCode = errorCode;
}
