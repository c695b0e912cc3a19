// The call half of the interpreter, off its hot path: how CallResolve and Call find what they call when it
// is not a remembered function, the checks a native function's call must pass, and the reports of calls
// that cannot be made and of traced ones.
//
// The interpreter keeps the argument frame, the stacks and the jumps; these functions look up, check and
// report, each failure on the console, naming the call's position.
#pragma once

#include "console/consoleInternal.h"

class CodeBlock;
class SimObject;

namespace CompiledEvalCalls
{
   /// CallResolve: the entry of fnNamespace::fnName (the global namespace's when fnNamespace is null), or
   /// null after the warning "Unable to find function".
   Namespace::Entry* resolveFunction(CodeBlock* block, U32 ip, StringTableEntry fnName, StringTableEntry fnNamespace);

   /// What a method call calls, once its object is found.
   struct MethodTarget
   {
      Namespace* ns = nullptr;
      Namespace::Entry* entry = nullptr;
      /// The object's components took the call (a method only they have); their result is the call's.
      bool routed = false;
      const char* routedResult = "";
   };

   /// A method call of fnName on the object argv[1] names: makes that object "this" in state, hands the call
   /// to the object's components when only they have the method (what they run may delete the object), and
   /// looks the method up in the object's namespace. False, after the warning "Unable to find object", when
   /// no object has that name or id; state is then unchanged. found: the object argv[1] names when the
   /// caller found it already (argv may then hold unwritten number texts, written here before the
   /// components read them).
   bool findMethod(CodeBlock* block, U32 ip, StringTableEntry fnName, U32 argc, const char** argv,
                   ExprEvalState& state, MethodTarget* target, SimObject* found = nullptr);

   /// A parent call: fnName in the parent of the namespace whose function runs; a null entry when there is
   /// none. *ns receives that parent.
   Namespace::Entry* findParent(Namespace* thisNamespace, StringTableEntry fnName, Namespace** ns);

   /// The warning of a call whose function does not exist; for a method call (object not null) also the
   /// object and its namespace chain.
   void reportUnknownCommand(CodeBlock* block, U32 ip, StringTableEntry fnName, SimObject* object, Namespace* ns);

   /// Whether a native function may run: a tools-only one only from tools scripts, and argc within its
   /// bounds. False after the error or the warnings (with the usage) that say why.
   bool nativeCallAllowed(CodeBlock* block, U32 ip, const Namespace::Entry* entry, Namespace* ns,
                          StringTableEntry fnName, U32 argc);

   /// The warning of a call that uses the result of a void native function, inside functionName.
   void warnVoidResultUsed(CodeBlock* block, U32 ip, StringTableEntry fnName, const char* functionName);

   /// The trace lines of a script function's entry, with its bound arguments argv[1 ... bound], and of its exit
   /// ("Entering [package]ns::fn(args)", "Leaving ... - return result"), each kept within 1,023 characters.
   void traceEntering(StringTableEntry package, Namespace* ns, StringTableEntry fnName, U32 bound, const char** argv);
   void traceLeaving(StringTableEntry package, Namespace* ns, StringTableEntry fnName, const char* result);
}
