// The clipboard is the window system's CLIPBOARD selection. A thread of its own, with its own connection
// to the X server, owns the selection for the text the engine set and answers other programs' requests
// whenever they come (the engine's frame may be busy); reading another program's text waits a bounded
// time for its answer. Without a window system there is no clipboard: nothing can be set or read.
#include "platform/platformClipboard.h"

#include "console/console.h"
#include "core/util/str.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
   // How long a read waits for the owner's next answer before giving up with no text.
   constexpr int AnswerWaitMs = 1000;

   // Callers and the service thread meet in one request slot guarded by mMutex: a caller fills it,
   // writes to the wake pipe and sleeps until finish() reports the result. Once the thread runs,
   // it alone talks to the X connection, until stop() has joined it.
   class ClipboardService
   {
   public:
      ~ClipboardService() { stop(); }

      /// Whether the window system's clipboard is reachable (starting the service on first use).
      bool available()
      {
         std::unique_lock<std::mutex> lock(mMutex);
         if (mStarted && mOwnerProcess != getpid())
            forgetAfterFork();
         if (!mStarted)
            start();
         return mDisplay != nullptr;
      }

      bool set(const std::string& text)
      {
         std::unique_lock<std::mutex> lock(mMutex);
         // Stored before ownership is requested, so that the first program to ask after the change
         // of owner already gets the new text.
         mOwnedText = text;
         return runRequest(lock, Request::Own);
      }

      std::string get()
      {
         std::unique_lock<std::mutex> lock(mMutex);
         // While the engine owns the selection, its own copy is the answer and no round trip
         // through the server is needed.
         if (mOwning)
            return mOwnedText;
         if (!runRequest(lock, Request::Fetch))
            return std::string();
         return mFetched;
      }

   private:
      enum class Request
      {
         Idle,
         Own,
         Fetch,
         Stop,
      };

      void start()
      {
         // Set before anything can fail, so a failed start is not tried again in this process:
         // mDisplay stays null and later calls report no clipboard.
         mStarted = true;
         mOwnerProcess = getpid();
         const char* name = std::getenv("DISPLAY");
         if (!name || !name[0])
            return;
         mDisplay = XOpenDisplay(name);
         if (!mDisplay)
            return;
         // Non-blocking at both ends: the thread can drain the pipe until it is empty without
         // hanging, and a caller never stalls in wake().
         if (pipe2(mWake, O_CLOEXEC | O_NONBLOCK) != 0)
         {
            XCloseDisplay(mDisplay);
            mDisplay = nullptr;
            return;
         }
         XSetWindowAttributes attributes = {};
         // Property changes must be selected explicitly, or the pieces of an incremental transfer
         // would go unnoticed. Selection events arrive without any mask.
         attributes.event_mask = PropertyChangeMask;
         // This window is never shown; it only serves as the selection's owner and as the place
         // where fetched text is delivered.
         mWindow = XCreateWindow(mDisplay, DefaultRootWindow(mDisplay), -10, -10, 1, 1, 0, 0, InputOnly,
                                 CopyFromParent, CWEventMask, &attributes);
         mClipboard = XInternAtom(mDisplay, "CLIPBOARD", False);
         mUtf8 = XInternAtom(mDisplay, "UTF8_STRING", False);
         mTargets = XInternAtom(mDisplay, "TARGETS", False);
         mText = XInternAtom(mDisplay, "TEXT", False);
         mIncr = XInternAtom(mDisplay, "INCR", False);
         mProperty = XInternAtom(mDisplay, "SKELMORE_CLIPBOARD", False);
         XFlush(mDisplay);
         // Started last, because serve() uses the connection, the pipe and the atoms from its
         // first pass on.
         mThread = std::thread([this] { serve(); });
      }

      void stop()
      {
         {
            std::unique_lock<std::mutex> lock(mMutex);
            // No thread means that the service was never started or that its start failed, so
            // there is nothing to close.
            if (!mThread.joinable())
               return;
            mRequest = Request::Stop;
            wake();
         }
         // Joined after the lock is released, since serve() needs the mutex to see the stop
         // request. The connection and the pipe are closed only once the thread can no longer use
         // them.
         mThread.join();
         XCloseDisplay(mDisplay);
         close(mWake[0]);
         close(mWake[1]);
         mDisplay = nullptr;
      }

      /// In a forked child the thread is gone: start afresh (the parent's connection is not ours).
      void forgetAfterFork()
      {
         // The std::thread object still counts as joinable in the child, and assigning a new
         // thread to it in start() would terminate the process. Detaching empties it.
         mThread.detach();
         mStarted = false;
         mDisplay = nullptr;
         mOwning = false;
         mRequest = Request::Idle;
      }

      void wake()
      {
         const char byte = 1;
         // The result can be ignored: if the pipe is full, unread bytes are already there to wake
         // the thread.
         [[maybe_unused]] const ssize_t written = write(mWake[1], &byte, 1);
      }

      // Posts one request and blocks until the thread has finished it. The caller passes in its
      // held lock; the wait releases it so that serve() can take the request, and holds it again
      // on return, so results can be read directly afterwards.
      bool runRequest(std::unique_lock<std::mutex>& lock, Request request)
      {
         if (mStarted && mOwnerProcess != getpid())
            forgetAfterFork();
         if (!mStarted)
            start();
         if (!mDisplay)
            return false;
         mRequest = request;
         mDone = false;
         mSucceeded = false;
         wake();
         // The condition is tested again after each wake-up, so a spurious one does not end the
         // wait early.
         mDoneSignal.wait(lock, [this] { return mDone; });
         return mSucceeded;
      }

      // Runs on the service thread with the mutex held. It also clears the fetch state, so
      // selection and property events that arrive later are ignored.
      void finish(bool succeeded)
      {
         mDone = true;
         mSucceeded = succeeded;
         mRequest = Request::Idle;
         mFetching = false;
         mDoneSignal.notify_all();
      }

      // --- the thread ------------------------------------------------------------------------------------

      void serve()
      {
         for (;;)
         {
            // Without a fetch in progress there is no deadline, and -1 lets poll() sleep until an
            // event or a wake byte arrives.
            int timeout = -1;
            {
               // The lock covers only the reading of the deadline. It must not be held during
               // poll(), or no caller could post a request while the thread sleeps.
               std::unique_lock<std::mutex> lock(mMutex);
               if (mFetching)
               {
                  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                     mDeadline - std::chrono::steady_clock::now());
                  timeout = left.count() > 0 ? int(left.count()) : 0;
               }
            }
            // Events that Xlib has already read into its own queue no longer make the socket
            // readable, so polling without this test could sleep on top of them. XPending also
            // sends any buffered output.
            if (!XPending(mDisplay))
            {
               pollfd fds[2] = {{ConnectionNumber(mDisplay), POLLIN, 0}, {mWake[0], POLLIN, 0}};
               poll(fds, 2, timeout);
            }
            char drain[64];
            // Several wake-ups may have piled up; all are drained, because the single request slot
            // below says what to do. The loop ends when the empty pipe makes read() fail.
            while (read(mWake[0], drain, sizeof(drain)) > 0)
            {
            }

            // Held for the rest of the pass, so the request, the owned text and the fetch state do
            // not change while events are handled.
            std::unique_lock<std::mutex> lock(mMutex);
            if (mRequest == Request::Stop)
               return;
            if (mRequest == Request::Own && !mDone)
               takeOwnership();
            else if (mRequest == Request::Fetch && !mDone && !mFetching)
               beginFetch(mUtf8);

            while (XPending(mDisplay))
            {
               XEvent event;
               XNextEvent(mDisplay, &event);
               handle(event);
            }
            // Checked after the queued events, so an answer that is already here still counts even
            // if the deadline has just passed.
            if (mFetching && std::chrono::steady_clock::now() >= mDeadline)
            {
               mFetched.clear();
               finish(false);
            }
         }
      }

      void takeOwnership()
      {
         XSetSelectionOwner(mDisplay, mClipboard, mWindow, CurrentTime);
         // XSetSelectionOwner reports no result, so the server is asked who the owner is now. Only
         // that answer decides whether set() succeeds.
         mOwning = XGetSelectionOwner(mDisplay, mClipboard) == mWindow;
         finish(mOwning);
      }

      void beginFetch(Atom target)
      {
         mFetching = true;
         mIncremental = false;
         mFetchTarget = target;
         mFetched.clear();
         mDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerWaitMs);
         // Removes what an earlier transfer may have left, so that old data is not read as the new
         // answer.
         XDeleteProperty(mDisplay, mWindow, mProperty);
         XConvertSelection(mDisplay, mClipboard, target, mProperty, mWindow, CurrentTime);
         XFlush(mDisplay);
      }

      /// Reads (and deletes) the transfer property; false when it is not there.
      bool readProperty(Atom& type, std::string& bytes)
      {
         int format = 0;
         unsigned long count = 0, remaining = 0;
         unsigned char* data = nullptr;
         // Deleting the property as it is read also drives incremental transfers: the deletion
         // tells the owner to write the next piece.
         if (XGetWindowProperty(mDisplay, mWindow, mProperty, 0, 0x1FFFFFFF, True, AnyPropertyType, &type, &format,
                                &count, &remaining, &data) != Success)
            return false;
         // Only 8-bit data is text. Other formats, such as the size an INCR announcement carries,
         // give empty bytes, but the type is still reported.
         if (data && format == 8)
            bytes.assign(reinterpret_cast<const char*>(data), count);
         else
            bytes.clear();
         if (data)
            XFree(data);
         return type != None;
      }

      void handle(const XEvent& event)
      {
         switch (event.type)
         {
            case SelectionRequest: answer(event.xselectionrequest); break;
            case SelectionClear:
               // Another program has taken the selection; from now on get() asks that program
               // instead of returning mOwnedText.
               if (event.xselectionclear.selection == mClipboard)
                  mOwning = false;
               break;
            case SelectionNotify:
            {
               if (!mFetching || event.xselection.selection != mClipboard)
                  break;
               // None is the owner's refusal. A refused UTF-8 request restarts the fetch with a
               // new deadline; a refused plain-text request ends it with no text.
               if (event.xselection.property == None)
               {
                  // The owner has no UTF-8 text: ask once more for plain text.
                  if (mFetchTarget == mUtf8)
                     beginFetch(XA_STRING);
                  else
                     finish(false);
                  break;
               }
               Atom type = None;
               std::string bytes;
               if (!readProperty(type, bytes))
               {
                  finish(false);
                  break;
               }
               if (type == mIncr)
               {
                  // The owner sends the text in pieces, each a new value of the property.
                  mIncremental = true;
                  mDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerWaitMs);
                  break;
               }
               mFetched = bytes;
               finish(true);
               break;
            }
            case PropertyNotify:
            {
               // Until the INCR answer has been seen, new values are ignored here, because the
               // SelectionNotify case reads them. Deletions, including those made by
               // readProperty(), are skipped by the state test.
               if (!mFetching || !mIncremental || event.xproperty.atom != mProperty ||
                   event.xproperty.state != PropertyNewValue)
                  break;
               Atom type = None;
               std::string bytes;
               if (!readProperty(type, bytes))
                  break;
               // An empty piece marks the end of an incremental transfer, and the text gathered so
               // far is the result.
               if (bytes.empty())
               {
                  finish(true);
                  break;
               }
               mFetched += bytes;
               // Each piece renews the wait, so a long text may take longer than AnswerWaitMs in
               // total as long as no single gap does.
               mDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerWaitMs);
               break;
            }
            default: break;
         }
      }

      void answer(const XSelectionRequestEvent& request)
      {
         XEvent reply = {};
         reply.xselection.type = SelectionNotify;
         reply.xselection.requestor = request.requestor;
         reply.xselection.selection = request.selection;
         reply.xselection.target = request.target;
         reply.xselection.time = request.time;
         // A reply with no property means refusal. It stays that way unless a branch below has
         // written the data, so each request gets an answer and the requestor is not left waiting.
         reply.xselection.property = None;
         // Old clients name no property: the target's name stands in for it.
         const Atom property = request.property != None ? request.property : request.target;
         // What fits in one request; larger texts are refused rather than sent in pieces.
         const size_t limit = size_t(XExtendedMaxRequestSize(mDisplay) ? XExtendedMaxRequestSize(mDisplay)
                                                                       : XMaxRequestSize(mDisplay)) * 4 - 1024;
         if (mOwning && request.selection == mClipboard)
         {
            if (request.target == mTargets)
            {
               const Atom targets[] = {mTargets, mUtf8, XA_STRING, mText};
               XChangeProperty(mDisplay, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                               reinterpret_cast<const unsigned char*>(targets), 4);
               reply.xselection.property = property;
            }
            else if ((request.target == mUtf8 || request.target == XA_STRING || request.target == mText) &&
                     mOwnedText.size() <= limit)
            {
               // TEXT leaves the encoding to the owner, so the reply is labelled UTF8_STRING; the
               // other targets are labelled with the type that was asked for.
               XChangeProperty(mDisplay, request.requestor, property, request.target == mText ? mUtf8 : request.target,
                               8, PropModeReplace, reinterpret_cast<const unsigned char*>(mOwnedText.data()),
                               int(mOwnedText.size()));
               reply.xselection.property = property;
            }
         }
         XSendEvent(mDisplay, request.requestor, False, 0, &reply);
         XFlush(mDisplay);
      }

      std::mutex mMutex;
      std::condition_variable mDoneSignal;
      std::thread mThread;
      bool mStarted = false;
      pid_t mOwnerProcess = 0;
      Display* mDisplay = nullptr;
      int mWake[2] = {-1, -1};
      Window mWindow = 0;
      Atom mClipboard = 0, mUtf8 = 0, mTargets = 0, mText = 0, mIncr = 0, mProperty = 0;

      Request mRequest = Request::Idle;
      bool mDone = false;
      bool mSucceeded = false;

      bool mOwning = false;
      std::string mOwnedText;

      bool mFetching = false;
      bool mIncremental = false;
      Atom mFetchTarget = 0;
      std::string mFetched;
      std::chrono::steady_clock::time_point mDeadline;
   };

   ClipboardService& service()
   {
      // Created on the first clipboard call; its destructor stops the thread when the process
      // exits.
      static ClipboardService clipboard;
      return clipboard;
   }
}

// An empty string can mean no window system, no answer in time, or a clipboard that holds no text;
// callers cannot tell these apart.
const char* Platform::getClipboard()
{
   if (!service().available())
      return "";
   return Con::getReturnBuffer(service().get().c_str());
}

bool Platform::setClipboard(const char* text)
{
   // A text kept only in this process would look copied to the user but reach no other program.
   if (!text || !service().available())
      return false;
   return service().set(text);
}
