// TelnetDebugger: the script debugger that one external client (an IDE) drives over TCP with a line-based
// text protocol. The client logs in with a password, sets breakpoints by file and line (with pass counts,
// conditions and one-shot clearing), receives every console line, and when the interpreter stops it gets
// the call stack and can evaluate expressions in any frame, step in, over or out, or continue.
//
// Breakpoints patch the compiled code: a statement's opcode is replaced by Break and restored afterwards.
// The interpreter reports Break opcodes (executionStopped) and every function frame it enters and leaves
// (pushStackFrame / popStackFrame) while a client is connected. While stopped, the main thread stays
// inside breakProcess, polling the connection every 10 ms, so the whole engine stands still.
//
// Evaluation runs script by design; it is reachable only after the debugger's own password, and an empty
// password admits nobody. The password travels in the clear, as the protocol's peers send it, and is
// never printed. Main thread only.
//
// A peer that connects and never logs in cannot keep the one client's place: it is dropped after
// $Pref::Debugger::LoginTimeout seconds (default 30; 0 waits for ever), and no connection is kept that
// would leave the engine short of descriptors for its own files. A client that stops reading costs the
// engine nothing: its output waits in the socket layer's queue, and once that is full it is dropped with
// a warning at the next poll.
#pragma once

#include "core/stringTable.h"
#include "platform/platformNet.h"
#include "platform/types.h"

#include <string>

class CodeBlock;

class TelnetDebugger
{
public:
   enum
   {
      PasswordMaxLength = 32,
      MaxCommandSize = 2048, ///< a client that sends this much without a line end is disconnected
      ProtocolVersion = 2,   ///< published to scripts as $dbgVersion
      DefaultLoginTimeoutSeconds = 30,
   };

   enum State
   {
      NotConnected = 0,
      PasswordTry,
      Initialize, ///< logged in; the engine still waits for the first CONTINUE
      Connected,
   };

   /// Makes the one instance (engine start-up): its console consumer, its per-frame poll, $dbgVersion.
   /// A subclass instance may be given instead; it is owned from then on.
   static void create(TelnetDebugger* instance = nullptr);
   /// Closes both sockets and frees the instance (engine shutdown).
   static void destroy();
   /// The instance, or null before create and after destroy.
   static TelnetDebugger* get() { return smInstance; }

   virtual ~TelnetDebugger();

   /// Listens on port (0 or -1: not at all) for a client with that password. With waitForClient the
   /// call returns only once a client has logged in and sent CONTINUE (or STEPIN).
   void setDebugParameters(S32 port, const char* password, bool waitForClient);
   /// Accepts a client and handles what it sent (per frame, and inside the waiting loops); drops a client
   /// whose time to log in is up.
   void process();
   /// Takes a connected socket as the client at the password stage (what accepting a connection does),
   /// or closes it at once when a client is attached already or descriptors run short.
   void attachClient(NetSocket socket, const NetAddress& address);
   void disconnect();

   /// The interpreter's hooks.
   virtual void executionStopped(CodeBlock* code, U32 lineNumber);
   void pushStackFrame();
   void popStackFrame();
   /// Stops here: sends the stack, then handles the client's commands until one resumes.
   void breakProcess();

   /// The code-block list's hooks: a block has built its break list; a block is going away.
   void addAllBreakpoints(CodeBlock* code);
   void clearCodeBlockPointers(CodeBlock* code);

   bool isConnected() const { return mState == Connected; }
   State getState() const { return mState; }
   bool isListening() const { return mServerSocket != InvalidSocket; }
   bool isPaused() const { return mProgramPaused; }
   U32 getBreakpointCount() const;

protected:
   TelnetDebugger();
   /// Runs the script of an EVAL in the scope of the frame (already within the stack) and gives its
   /// result.
   virtual std::string evaluate(const std::string& script, S32 frame);

private:
   struct Breakpoint
   {
      StringTableEntry fileName = nullptr;
      CodeBlock* code = nullptr;
      U32 lineNumber = 0;
      S32 passCount = 0;
      S32 curCount = 0;
      char* testExpression = nullptr;
      bool clearOnHit = false;
      Breakpoint* next = nullptr;
   };

   TelnetDebugger(const TelnetDebugger&) = delete;
   TelnetDebugger& operator=(const TelnetDebugger&) = delete;

   void acceptConnection();
   /// Handles every complete line received so far and receives more; may disconnect.
   void checkDebugRecv();
   void processLineBuffer(const char* line);
   void send(const char* text);
   /// Sends what waits for the client; drops it when its output was lost.
   void serviceOutput();
   void sendf(const char* format, ...) __attribute__((format(printf, 2, 3)));
   static void debugConsumer(U32 level, const char* consoleLine);

   void setBreakOnNextStatement(bool enabled);
   void addBreakpoint(const char* fileName, S32 line, bool clearOnHit, S32 passCount, const char* condition);
   void removeBreakpoint(const char* fileName, S32 line);
   void removeAllBreakpoints();
   Breakpoint** findBreakpoint(StringTableEntry fileName, U32 lineNumber);
   static void freeBreakpoint(Breakpoint* breakpoint);
   void evaluateExpression(const char* tag, S32 frame, const char* expression);
   void dumpFileList();
   void dumpBreakableList(const char* fileName);
   std::string stackText() const;

   S32 mAcceptPort = -1;
   NetSocket mServerSocket = InvalidSocket;
   NetSocket mDebugSocket = InvalidSocket;
   char mDebuggerPassword[PasswordMaxLength + 1] = {};
   State mState = NotConnected;
   char mLineBuffer[MaxCommandSize] = {};
   S32 mCurPos = 0;
   U32 mConnectedAt = 0; ///< real milliseconds, for the login time-out
   bool mWaitForClient = false;
   Breakpoint* mBreakpoints = nullptr;
   bool mBreakOnNextStatement = false;
   S32 mStackPopBreakIndex = -1;
   bool mProgramPaused = false;
   bool mOutputLost = false; ///< output could be neither sent nor queued: the client goes at the next poll

   static TelnetDebugger* smInstance;
};
