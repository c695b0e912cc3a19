// Calls for the interpreter, off its hot path: finding methods and parents, checking native calls, and the
// warnings and trace lines of calls.
#include "console/interpreter/compiledEvalCalls.h"

#include "console/iCallMethod.h"
#include "console/interpreter/codeBlock.h"
#include "console/interpreter/stringStack.h"
#include "console/objects/simObject.h"

namespace CompiledEvalCalls
{
   namespace
   {
      /// Appends text to a trace line, keeping it within its 1024 bytes.
      void traceAppend(char* line, U32* length, const char* text)
      {
         // Stops at 1023 characters so that the last byte stays free for the terminator. With
         // length at 1020, appending "abcdef" keeps "abc" and drops the rest. The text is read at
         // once, so it must not be null.
         while (*text && *length < 1023)
            line[(*length)++] = *text++;
         // The terminator isn't counted in length, so the next append starts by overwriting it.
         line[*length] = 0;
      }

      /// "Entering " or "Leaving ", then "[package]" and "ns::" where there are such, then the name.
      void traceHead(char* line, U32* length, const char* what, StringTableEntry package, Namespace* ns,
                     StringTableEntry fnName)
      {
         // Callers pass both line and length uninitialised, so this reset has to come before the
         // first append.
         line[0] = 0;
         *length = 0;
         traceAppend(line, length, what);
         if (package)
         {
            traceAppend(line, length, "[");
            traceAppend(line, length, package);
            traceAppend(line, length, "]");
         }
         // A null namespace or one without a name adds no prefix, leaving for example "Entering
         // [pkg]jump" rather than "Entering [pkg]Player::jump".
         if (ns && ns->mName)
         {
            traceAppend(line, length, ns->mName);
            traceAppend(line, length, "::");
         }
         traceAppend(line, length, fnName);
      }
   }

   Namespace::Entry* resolveFunction(CodeBlock* block, U32 ip, StringTableEntry fnName, StringTableEntry fnNamespace)
   {
      Namespace::Entry* entry = Namespace::find(fnNamespace)->lookup(fnName);
      if (!entry)
         Con::warnfTyped(ConsoleLogEntry::Script, "%s: Unable to find function %s%s%s", block->describeIp(ip),
                         fnNamespace ? fnNamespace : "", fnNamespace ? "::" : "", fnName);
      return entry;
   }

   // Returns false only when no object is found, and then target is left unwritten. A missing
   // method still returns true with a null entry, so callers must check the entry as well. The
   // routed flag is only ever raised here, so it must come in cleared.
   bool findMethod(CodeBlock* block, U32 ip, StringTableEntry fnName, U32 argc, const char** argv,
                   ExprEvalState& state, MethodTarget* target, SimObject* found)
   {
      const char* objectText = argc > 1 ? argv[1] : "";
      // An object the caller already has takes precedence; the text in argv[1] is then used only
      // for messages.
      SimObject* object = found ? found : Sim::findObject(objectText);
      if (!object)
      {
         Con::warnfTyped(ConsoleLogEntry::Script, "%s: Unable to find object: '%s' attempting to call function '%s'",
                         block->describeIp(ip), objectText, fnName);
         return false;
      }
      state.thisObject = object;
      S32 routingId = 0;
      // The call fills routingId, so it must run before the comparison. Any other id skips the
      // forwarding and leaves the method to the namespace lookup below.
      if (object->handlesConsoleMethod(fnName, &routingId) && routingId == -2)
      {
         if (ICallMethod* forwarder = dynamic_cast<ICallMethod*>(object))
         {
            StringStack::instance().writeArgumentNumbers();
            // The forwarded method may delete the object. The SimObjectPtr becomes null in that
            // case, whereas the raw pointer would dangle.
            SimObjectPtr<SimObject> held(object);
            target->routedResult = forwarder->callMethodArgList(argc, argv, false);
            target->routed = true;
            if (held.isNull())
               object = nullptr;
         }
      }
      // The lookup also runs after a forwarded call, so routed and a non-null entry can occur
      // together. If the object died, both namespace and entry are null, but routedResult remains
      // set.
      target->ns = object ? object->getNamespace() : nullptr;
      target->entry = target->ns ? target->ns->lookup(fnName) : nullptr;
      return true;
   }

   // The search starts at the parent, so a method that thisNamespace itself defines isn't found
   // there. Without a parent, both ns and the result are null.
   Namespace::Entry* findParent(Namespace* thisNamespace, StringTableEntry fnName, Namespace** ns)
   {
      *ns = thisNamespace ? thisNamespace->mParent : nullptr;
      return *ns ? (*ns)->lookup(fnName) : nullptr;
   }

   void reportUnknownCommand(CodeBlock* block, U32 ip, StringTableEntry fnName, SimObject* object, Namespace* ns)
   {
      Con::warnfTyped(ConsoleLogEntry::Script, "%s: Unknown command %s.", block->describeIp(ip), fnName);
      if (!object)
         return;
      // The object and "A -> B -> C", its namespace chain.
      char chain[1024];
      chain[0] = 0;
      // Walks from the given namespace up to the root. A null ns leaves the chain empty, and the
      // object's name and id are still printed.
      for (Namespace* walk = ns; walk; walk = walk->mParent)
      {
         if (walk != ns)
            dStrcat(chain, " -> ", sizeof(chain));
         dStrcat(chain, walk->mName ? walk->mName : "", sizeof(chain));
      }
      Con::warnfTyped(ConsoleLogEntry::Script, "  Object %s(%d) %s", object->getName() ? object->getName() : "",
                      S32(object->getId()), chain);
   }

   bool nativeCallAllowed(CodeBlock* block, U32 ip, const Namespace::Entry* entry, Namespace* ns,
                          StringTableEntry fnName, U32 argc)
   {
      const char* nsName = ns && ns->mName ? ns->mName : "";
      if (entry->mToolOnly && !Con::isCurrentScriptToolScript())
      {
         Con::errorfTyped(ConsoleLogEntry::Script,
                          "%s: %s::%s - attempting to call tools only function from outside of tools.",
                          block->describeIp(ip), nsName, fnName);
         return false;
      }
      // A limit of zero means no limit on that side. With a minimum of 2 and a maximum of 0, an
      // argc of 1 is refused and 2 or more passes.
      if ((entry->mMinArgs && S32(argc) < entry->mMinArgs) || (entry->mMaxArgs && S32(argc) > entry->mMaxArgs))
      {
         Con::warnfTyped(ConsoleLogEntry::Script, "%s: %s::%s - wrong number of arguments.", block->describeIp(ip),
                         nsName, fnName);
         Con::warnfTyped(ConsoleLogEntry::Script, "%s: usage: %s", block->describeIp(ip),
                         entry->mUsage ? entry->mUsage : "");
         return false;
      }
      return true;
   }

   void warnVoidResultUsed(CodeBlock* block, U32 ip, StringTableEntry fnName, const char* functionName)
   {
      Con::warnfTyped(ConsoleLogEntry::Script, "%s: Call to %s in %s uses result of void function call.",
                      block->describeIp(ip), fnName, functionName ? functionName : "");
   }

   void traceEntering(StringTableEntry package, Namespace* ns, StringTableEntry fnName, U32 bound, const char** argv)
   {
      char line[1024];
      U32 length;
      traceHead(line, &length, "Entering ", package, ns, fnName);
      traceAppend(line, &length, "(");
      // Skips argv[0], so argv must hold bound + 1 entries. A bound of 2 prints argv[1] and
      // argv[2] as "(a, b)", and 0 prints "()".
      for (U32 i = 0; i < bound; ++i)
      {
         if (i)
            traceAppend(line, &length, ", ");
         traceAppend(line, &length, argv[i + 1]);
      }
      traceAppend(line, &length, ")");
      // Passed as an argument, not as the format, so percent signs in script values print as they
      // are.
      Con::printf("%s", line);
   }

   void traceLeaving(StringTableEntry package, Namespace* ns, StringTableEntry fnName, const char* result)
   {
      char line[1024];
      U32 length;
      traceHead(line, &length, "Leaving ", package, ns, fnName);
      traceAppend(line, &length, "() - return ");
      // The result goes last, so a long one is cut at the line's end while the function's name
      // stays readable.
      traceAppend(line, &length, result);
      Con::printf("%s", line);
   }
}
