// TelnetDebugger: the connection, the command parser, breakpoint bookkeeping in code blocks, stepping by
// frame depth and evaluation in a chosen frame.
#include "console/remote/telnetDebugger.h"

#include "console/console.h"
#include "console/consoleInputSignal.h"
#include "console/consoleInternal.h"
#include "console/interpreter/codeBlock.h"
#include "console/remote/loginTimeout.h"
#include "core/util/journal/process.h"
#include "platform/platformTime.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

TelnetDebugger* TelnetDebugger::smInstance = nullptr;

void TelnetDebugger::create(TelnetDebugger* instance)
{
   if (smInstance)
   {
      delete instance;
      return;
   }
   smInstance = instance ? instance : new TelnetDebugger;
   Con::addConsumer(&TelnetDebugger::debugConsumer);
   Process::notify(smInstance, &TelnetDebugger::process, 0.0f);
   Con::evaluatef("$dbgVersion = %d;", S32(ProtocolVersion));
}

void TelnetDebugger::destroy()
{
   if (!smInstance)
      return;
   Process::remove(smInstance, &TelnetDebugger::process);
   Con::removeConsumer(&TelnetDebugger::debugConsumer);
   delete smInstance;
   smInstance = nullptr;
}

TelnetDebugger::TelnetDebugger() = default;

TelnetDebugger::~TelnetDebugger()
{
   removeAllBreakpoints();
   if (mBreakOnNextStatement)
      setBreakOnNextStatement(false);
   Net::closeSocket(mServerSocket);
   Net::closeSocket(mDebugSocket);
}

U32 TelnetDebugger::getBreakpointCount() const
{
   U32 count = 0;
   for (const Breakpoint* walk = mBreakpoints; walk; walk = walk->next)
      ++count;
   return count;
}

// ------------------------------------------------------------------------------------------------------------
// The connection

void TelnetDebugger::setDebugParameters(S32 port, const char* password, bool waitForClient)
{
   if (mServerSocket != InvalidSocket)
   {
      Net::closeSocket(mServerSocket);
      mServerSocket = InvalidSocket;
   }

   mAcceptPort = port;
   if (mAcceptPort != -1 && mAcceptPort != 0)
   {
      mServerSocket = Net::openSocket();
      if (mServerSocket == InvalidSocket || port < 0 || port > 65535 ||
          Net::bind(mServerSocket, U16(port)) != NetResult::Ok || Net::listen(mServerSocket, 4) != NetResult::Ok ||
          Net::setBlocking(mServerSocket, false) != NetResult::Ok)
      {
         Con::errorf("TelnetDebugger::setDebugParameters - could not listen on port %d.", port);
         Net::closeSocket(mServerSocket);
         mServerSocket = InvalidSocket;
      }
   }

   dStrncpy(mDebuggerPassword, password ? password : "", PasswordMaxLength, sizeof(mDebuggerPassword));
   mWaitForClient = waitForClient;

   if (!mWaitForClient)
      return;
   // Waiting would never end when no client can ever log in.
   if (!isListening() || !mDebuggerPassword[0])
   {
      Con::errorf("TelnetDebugger::setDebugParameters - not waiting for a client: %s.",
                  isListening() ? "no password is set" : "the debugger is not listening");
      return;
   }
   while (mState != Connected)
   {
      Platform::sleep(10);
      process();
   }
}

void TelnetDebugger::process()
{
   if (mServerSocket != InvalidSocket)
      acceptConnection();
   serviceOutput();
   if (mDebugSocket != InvalidSocket && mState == PasswordTry)
   {
      const U32 timeout = Con::loginTimeoutMs("$Pref::Debugger::LoginTimeout", TelnetDebugger::DefaultLoginTimeoutSeconds);
      if (timeout && Platform::getRealMilliseconds() - mConnectedAt >= timeout)
         disconnect();
   }
   if (mDebugSocket != InvalidSocket)
      checkDebugRecv();
}

void TelnetDebugger::acceptConnection()
{
   NetAddress address;
   const NetSocket socket = Net::accept(mServerSocket, &address);
   if (socket != InvalidSocket)
      attachClient(socket, address);
}

void TelnetDebugger::attachClient(NetSocket socket, const NetAddress& address)
{
   if (socket == InvalidSocket)
      return;
   if (mDebugSocket != InvalidSocket)
   {
      Net::closeSocket(socket); // one client at a time
      return;
   }
   Con::printf("Debugger connection from %i.%i.%i.%i", address.ip[0], address.ip[1], address.ip[2], address.ip[3]);
   if (Net::isShortOfDescriptors(socket))
   {
      Con::warnf("TelnetDebugger - connection refused: too few file descriptors are left.");
      Net::closeSocket(socket);
      return;
   }
   mDebugSocket = socket;
   Net::setBlocking(mDebugSocket, false);
   mState = PasswordTry;
   mCurPos = 0;
   mConnectedAt = Platform::getRealMilliseconds();
}

void TelnetDebugger::disconnect()
{
   if (mDebugSocket != InvalidSocket)
   {
      Net::closeSocket(mDebugSocket);
      mDebugSocket = InvalidSocket;
   }
   removeAllBreakpoints();
   // Stepping patches every statement; left in place it would stop the next run with nobody to answer.
   if (mBreakOnNextStatement)
      setBreakOnNextStatement(false);
   mStackPopBreakIndex = -1;
   mState = NotConnected;
   mProgramPaused = false;
   mOutputLost = false;
   mCurPos = 0;
}

void TelnetDebugger::send(const char* text)
{
   if (mDebugSocket == InvalidSocket || mOutputLost)
      return;
   // Disconnecting here could happen inside a console line, where its own line would go unseen, or in
   // the middle of a command: the next poll drops the client.
   if (Net::send(mDebugSocket, reinterpret_cast<const U8*>(text), S32(dStrlen(text))) != NetResult::Ok)
      mOutputLost = true;
}

void TelnetDebugger::serviceOutput()
{
   if (mDebugSocket == InvalidSocket)
      return;
   if (!mOutputLost && Net::sendPending(mDebugSocket) != NetResult::Ok)
      mOutputLost = true;
   if (mOutputLost)
   {
      disconnect();
      Con::warnf("TelnetDebugger - the client was dropped: its output could not be delivered.");
   }
}

void TelnetDebugger::sendf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   va_list copy;
   va_copy(copy, args);
   const int length = vsnprintf(nullptr, 0, format, copy);
   va_end(copy);
   std::vector<char> buffer(size_t(length > 0 ? length : 0) + 1);
   vsnprintf(buffer.data(), buffer.size(), format, args);
   va_end(args);
   send(buffer.data());
}

void TelnetDebugger::debugConsumer(U32, const char* consoleLine)
{
   TelnetDebugger* debugger = smInstance;
   if (!debugger || (debugger->mState != Initialize && debugger->mState != Connected))
      return;
   debugger->send("COUT ");
   debugger->send(consoleLine);
   debugger->send("\r\n");
}

void TelnetDebugger::checkDebugRecv()
{
   while (mDebugSocket != InvalidSocket)
   {
      S32 skip = 0;
      while (skip < mCurPos && (mLineBuffer[skip] == 0 || mLineBuffer[skip] == '\r' || mLineBuffer[skip] == '\n'))
         ++skip;
      if (skip)
      {
         dMemmove(mLineBuffer, mLineBuffer + skip, size_t(mCurPos - skip));
         mCurPos -= skip;
      }

      S32 end = 0;
      while (end < mCurPos && mLineBuffer[end] != '\r' && mLineBuffer[end] != '\n')
      {
         if (mLineBuffer[end] == 0)
            mLineBuffer[end] = '_';
         ++end;
      }
      if (end < mCurPos)
      {
         // The line leaves the buffer before it is handled: handling it may come back here (a stop while
         // an expression runs), and that must go on with the lines after it.
         std::string line(mLineBuffer, size_t(end));
         line += '\n';
         dMemmove(mLineBuffer, mLineBuffer + end + 1, size_t(mCurPos - end - 1));
         mCurPos -= end + 1;
         processLineBuffer(line.c_str());
         continue;
      }

      if (mCurPos >= MaxCommandSize)
      {
         disconnect();
         return;
      }
      S32 received = 0;
      const NetResult result = Net::recv(mDebugSocket, reinterpret_cast<U8*>(mLineBuffer + mCurPos),
                                         MaxCommandSize - mCurPos, &received);
      if (result == NetResult::WouldBlock)
         return;
      if (result != NetResult::Ok || received <= 0)
      {
         disconnect();
         return;
      }
      mCurPos += received;
   }
}

void TelnetDebugger::processLineBuffer(const char* line)
{
   if (mState == PasswordTry)
   {
      const std::string typed(line, dStrlen(line) - 1); // without its '\n'
      if (mDebuggerPassword[0] && typed == mDebuggerPassword)
      {
         send("PASS Connected.\r\n");
         mState = mWaitForClient ? Initialize : Connected;
      }
      else
      {
         send("PASS WrongPassword.\r\n");
         disconnect();
      }
      return;
   }

   // Room for any field of the line (lines are at most MaxCommandSize bytes).
   std::vector<char> a(MaxCommandSize + 1), b(MaxCommandSize + 1), c(MaxCommandSize + 1);
   S32 n = 0, m = 0;

   if (sscanf(line, "CEVAL %[^\n]", a.data()) == 1)
   {
      RawData text(reinterpret_cast<S8*>(a.data()), dStrlen(a.data()) + 1);
      Con::consoleInputSignal.trigger(text);
   }
   else if (sscanf(line, "BRKVARSET %s %d %[^\n]", a.data(), &n, b.data()) == 3)
      send("addVariableBreakpoint\r\n");
   else if (sscanf(line, "BRKVARCLR %s", a.data()) == 1)
      send("removeVariableBreakpoint\r\n");
   else if (sscanf(line, "BRKSET %s %d %s %d %[^\n]", a.data(), &n, b.data(), &m, c.data()) == 5)
      addBreakpoint(a.data(), n, stringToBool(b.data()), m, c.data());
   else if (sscanf(line, "BRKCLR %s %d", a.data(), &n) == 2)
      removeBreakpoint(a.data(), n);
   else if (!dStrcmp(line, "BRKCLRALL\n"))
      removeAllBreakpoints();
   else if (!dStrcmp(line, "BRKNEXT\n"))
   {
      if (mState == Connected && !mProgramPaused)
         setBreakOnNextStatement(true);
   }
   else if (!dStrcmp(line, "CONTINUE\n"))
   {
      if (mState == Initialize)
         mState = Connected;
      else
      {
         setBreakOnNextStatement(false);
         mStackPopBreakIndex = -1;
         mProgramPaused = false;
         send("RUNNING\r\n");
      }
   }
   else if (!dStrcmp(line, "STEPIN\n"))
   {
      setBreakOnNextStatement(true);
      mStackPopBreakIndex = -1;
      mProgramPaused = false;
      if (mState == Initialize)
         mState = Connected;
      else
         send("RUNNING\r\n");
   }
   else if (!dStrcmp(line, "STEPOVER\n"))
   {
      if (mState == Connected)
      {
         setBreakOnNextStatement(true);
         mStackPopBreakIndex = S32(gEvalState.getStackDepth());
         mProgramPaused = false;
         send("RUNNING\r\n");
      }
   }
   else if (!dStrcmp(line, "STEPOUT\n"))
   {
      if (mState == Connected)
      {
         setBreakOnNextStatement(false);
         const S32 depth = S32(gEvalState.getStackDepth());
         mStackPopBreakIndex = depth > 1 ? depth - 1 : -1;
         mProgramPaused = false;
         send("RUNNING\r\n");
      }
   }
   else if (sscanf(line, "EVAL %s %d %[^\n]", a.data(), &n, b.data()) == 3)
      evaluateExpression(a.data(), n, b.data());
   else if (!dStrcmp(line, "FILELIST\n"))
      dumpFileList();
   else if (sscanf(line, "BREAKLIST %s", a.data()) == 1)
      dumpBreakableList(a.data());
   else
      sendf("DBGERR Invalid command(%s)!\r\n", line);
}

// ------------------------------------------------------------------------------------------------------------
// Breakpoints

void TelnetDebugger::setBreakOnNextStatement(bool enabled)
{
   for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
      if (enabled)
         walk->breakAll();
      else
         walk->unbreakAll();
   if (!enabled)
      for (Breakpoint* walk = mBreakpoints; walk; walk = walk->next)
         if (walk->code)
            walk->code->breakAtLine(walk->lineNumber);
   mBreakOnNextStatement = enabled;
}

TelnetDebugger::Breakpoint** TelnetDebugger::findBreakpoint(StringTableEntry fileName, U32 lineNumber)
{
   // File names are interned without regard to case, so equal pointers mean equal names.
   for (Breakpoint** link = &mBreakpoints; *link; link = &(*link)->next)
      if ((*link)->fileName == fileName && (*link)->lineNumber == lineNumber)
         return link;
   return nullptr;
}

void TelnetDebugger::freeBreakpoint(Breakpoint* breakpoint)
{
   dFree(breakpoint->testExpression);
   delete breakpoint;
}

void TelnetDebugger::addBreakpoint(const char* fileName, S32 line, bool clearOnHit, S32 passCount,
                                   const char* condition)
{
   StringTableEntry file = StringTable::insert(fileName);
   if (Breakpoint** existing = line > 0 ? findBreakpoint(file, U32(line)) : nullptr)
   {
      Breakpoint* breakpoint = *existing;
      dFree(breakpoint->testExpression);
      breakpoint->testExpression = dStrdup(condition);
      breakpoint->passCount = passCount;
      breakpoint->clearOnHit = clearOnHit;
      breakpoint->curCount = 0;
      return;
   }

   CodeBlock* code = CodeBlock::findByName(file);
   U32 actual = line > 0 ? U32(line) : 0;
   if (code)
   {
      actual = line > 0 ? code->nextBreakableLine(U32(line)) : 0;
      if (actual == 0 || (actual != U32(line) && findBreakpoint(file, actual)))
      {
         sendf("BRKCLR %s %d\r\n", fileName, line);
         return;
      }
      if (actual != U32(line))
         sendf("BRKMOV %s %d %d\r\n", fileName, line, S32(actual));
      code->breakAtLine(actual);
   }
   else if (line <= 0)
   {
      sendf("BRKCLR %s %d\r\n", fileName, line);
      return;
   }

   Breakpoint* breakpoint = new Breakpoint;
   breakpoint->fileName = file;
   breakpoint->code = code;
   breakpoint->lineNumber = actual;
   breakpoint->passCount = passCount;
   breakpoint->curCount = 0;
   breakpoint->testExpression = dStrdup(condition);
   breakpoint->clearOnHit = clearOnHit;
   breakpoint->next = mBreakpoints;
   mBreakpoints = breakpoint;
}

void TelnetDebugger::removeBreakpoint(const char* fileName, S32 line)
{
   if (line <= 0)
      return;
   Breakpoint** link = findBreakpoint(StringTable::insert(fileName), U32(line));
   if (!link)
      return;
   Breakpoint* breakpoint = *link;
   *link = breakpoint->next;
   if (breakpoint->code)
      breakpoint->code->unbreakLine(breakpoint->lineNumber);
   freeBreakpoint(breakpoint);
}

void TelnetDebugger::removeAllBreakpoints()
{
   while (Breakpoint* breakpoint = mBreakpoints)
   {
      mBreakpoints = breakpoint->next;
      if (breakpoint->code)
         breakpoint->code->unbreakLine(breakpoint->lineNumber);
      freeBreakpoint(breakpoint);
   }
}

void TelnetDebugger::addAllBreakpoints(CodeBlock* code)
{
   if (mState == NotConnected || mState == PasswordTry || !code || !code->name)
      return;

   for (Breakpoint** link = &mBreakpoints; *link;)
   {
      Breakpoint* breakpoint = *link;
      if (breakpoint->fileName != code->name)
      {
         link = &breakpoint->next;
         continue;
      }
      breakpoint->code = code;
      const U32 requested = breakpoint->lineNumber;
      const U32 actual = code->nextBreakableLine(requested);
      bool taken = false;
      if (actual != requested)
         for (Breakpoint* other = mBreakpoints; other; other = other->next)
            if (other != breakpoint && other->fileName == breakpoint->fileName && other->lineNumber == actual)
               taken = true;
      if (actual == 0 || taken)
      {
         sendf("BRKCLR %s %d\r\n", breakpoint->fileName, S32(requested));
         *link = breakpoint->next;
         freeBreakpoint(breakpoint);
         continue;
      }
      if (actual != requested)
      {
         sendf("BRKMOV %s %d %d\r\n", breakpoint->fileName, S32(requested), S32(actual));
         breakpoint->lineNumber = actual;
      }
      code->breakAtLine(actual);
      link = &breakpoint->next;
   }
   if (mBreakOnNextStatement)
      code->breakAll();
}

void TelnetDebugger::clearCodeBlockPointers(CodeBlock* code)
{
   for (Breakpoint* walk = mBreakpoints; walk; walk = walk->next)
      if (walk->code == code)
         walk->code = nullptr;
}

// ------------------------------------------------------------------------------------------------------------
// Stopping and stepping

void TelnetDebugger::executionStopped(CodeBlock* code, U32 lineNumber)
{
   if (mProgramPaused)
      return; // already stopped, for example while an expression is evaluated
   if (mBreakOnNextStatement)
   {
      setBreakOnNextStatement(false);
      breakProcess();
      return;
   }

   if (!code || !code->name)
      return;
   Breakpoint** link = findBreakpoint(code->name, lineNumber);
   if (!link)
      return;
   Breakpoint* breakpoint = *link;

   // The condition's own code must not stop here again.
   mProgramPaused = true;
   Con::evaluatef("$Debug::result = %s;", breakpoint->testExpression ? breakpoint->testExpression : "");
   const char* result = Con::getVariable("$Debug::result");
   // The condition may have dropped the client, and every breakpoint with it: look the breakpoint up again.
   link = findBreakpoint(code->name, lineNumber);
   breakpoint = link ? *link : nullptr;
   bool stop = false;
   if (breakpoint && result[0] && stringToBool(result))
   {
      breakpoint->curCount++;
      if (breakpoint->curCount >= breakpoint->passCount)
      {
         breakpoint->curCount = 0;
         if (breakpoint->clearOnHit)
            removeBreakpoint(breakpoint->fileName, S32(breakpoint->lineNumber));
         stop = true;
      }
   }
   mProgramPaused = false;
   if (stop)
      breakProcess();
}

std::string TelnetDebugger::stackText() const
{
   std::string text = "BREAK";
   for (S32 i = S32(gEvalState.getStackDepth()) - 1; i >= 0; --i)
   {
      const Dictionary* frame = gEvalState.stack[i];
      const char* file = frame->code && frame->code->name && frame->code->name[0] ? frame->code->name : "<none>";
      U32 line = 0;
      if (frame->code)
      {
         U32 savedOpcode;
         frame->code->lookupIp(frame->ip, &line, &savedOpcode);
      }

      std::string function;
      const Namespace* ns = frame->scopeNamespace;
      if (ns && ns->mParent && ns->mParent->mPackage && ns->mParent->mPackage[0])
         function += std::string(ns->mParent->mPackage) + "::";
      if (ns && ns->mName && ns->mName[0])
         function += std::string(ns->mName) + "::";
      function += frame->scopeName && frame->scopeName[0] ? frame->scopeName : "<none>";

      text += ' ';
      text += file;
      text += ' ';
      text += std::to_string(line);
      text += ' ';
      text += function;
   }
   text += "\r\n";
   return text;
}

void TelnetDebugger::breakProcess()
{
   if (mDebugSocket == InvalidSocket)
      return; // nobody to answer: carry on
   send(stackText().c_str());

   mProgramPaused = true;
   while (mProgramPaused)
   {
      Platform::sleep(10);
      serviceOutput();
      checkDebugRecv();
      if (mDebugSocket == InvalidSocket)
      {
         // The connection dropped: carry on as after CONTINUE (disconnect removed the breakpoints).
         mProgramPaused = false;
         break;
      }
   }
}

void TelnetDebugger::pushStackFrame()
{
   if (mState != Connected)
      return;
   if (mBreakOnNextStatement && mStackPopBreakIndex >= 0 && S32(gEvalState.getStackDepth()) > mStackPopBreakIndex)
      setBreakOnNextStatement(false); // stepping over does not stop inside deeper calls
}

void TelnetDebugger::popStackFrame()
{
   if (mState != Connected)
      return;
   if (mStackPopBreakIndex >= 0 && S32(gEvalState.getStackDepth()) - 1 <= mStackPopBreakIndex)
      setBreakOnNextStatement(true); // resume at the next statement of the frame returned to
}

// ------------------------------------------------------------------------------------------------------------
// Queries

void TelnetDebugger::evaluateExpression(const char* tag, S32 frame, const char* expression)
{
   const S32 depth = S32(gEvalState.getStackDepth());
   if (frame > depth - 1)
      frame = depth - 1;
   if (frame < 0)
      frame = 0;

   const std::string result = evaluate("return " + std::string(expression) + ";", frame);
   sendf("EVALOUT %s %s\r\n", tag, result.empty() ? "\"\"" : result.c_str());
}

std::string TelnetDebugger::evaluate(const std::string& script, S32 frame)
{
   CodeBlock* block = new CodeBlock;
   return block->compileExec(nullptr, script.c_str(), false, frame); // the block owns itself
}

void TelnetDebugger::dumpFileList()
{
   std::string text = "FILELISTOUT ";
   bool first = true;
   for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
   {
      if (!first)
         text += " ";
      text += walk->name ? walk->name : "";
      first = false;
   }
   text += "\r\n";
   send(text.c_str());
}

void TelnetDebugger::dumpBreakableList(const char* fileName)
{
   CodeBlock* code = CodeBlock::findByName(StringTable::insert(fileName));
   if (!code)
   {
      send("DBGERR No such file!\r\n");
      return;
   }
   // The break list alternates gap and run words; pairs of them make the breakable ranges.
   const U32 pairs = code->breakListSize / 2;
   std::string text = "BREAKLISTOUT ";
   text += fileName;
   text += ' ';
   text += std::to_string(pairs);
   for (U32 i = 0; i < pairs; ++i)
   {
      text += ' ';
      text += std::to_string(S32(code->breakList[i * 2]));
      text += ' ';
      text += std::to_string(S32(code->breakList[i * 2 + 1]));
   }
   text += "\r\n";
   send(text.c_str());
}

// ------------------------------------------------------------------------------------------------------------
// Script functions

ConsoleFunction(dbgSetParameters, void, 3, 4,
                "(int port, string password, bool waitForClient)Open a debug server port on the specified port, "
                "requiring the specified password, and optionally waiting for the debug client to connect.")
{
   if (TelnetDebugger* debugger = TelnetDebugger::get())
      debugger->setDebugParameters(dAtoi(argv[1]), argv[2], argc > 3 ? stringToBool(argv[3]) : false);
}

ConsoleFunction(dbgIsConnected, bool, 1, 1, "()Returns true if a script debugging client is connected else return false.")
{
   TelnetDebugger* debugger = TelnetDebugger::get();
   return debugger && debugger->isConnected();
}

ConsoleFunction(dbgDisconnect, void, 1, 1, "()Forcibly disconnects any attached script debugging client.")
{
   if (TelnetDebugger* debugger = TelnetDebugger::get())
      debugger->disconnect();
}
