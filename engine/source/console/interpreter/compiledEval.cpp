// The byte-code interpreter: CodeBlock::exec runs code words on the integer, float and string stacks, with
// variables, fields and their components, jumps, calls (resolved once and cached in the code), tags,
// documentation strings, asserts and breakpoints.
//
// Hot path: nothing here allocates per instruction. Numbers live on two fixed stacks, every string of an
// expression is built in the one string stack, names in code are interned and compared by identity, and a
// resolved function call keeps its entry in a call-site table that is re-checked only when namespaces
// change. Every stack access is bounds checked: running past a stack (deep recursion, or damaged code)
// prints a script error and stops the whole running script chain, which unwinds to the native code that
// started it.
#include "console/interpreter/codeBlock.h"

#include "console/interpreter/compiledEvalCalls.h"
#include "console/interpreter/compiledEvalObjects.h"
#include "console/interpreter/consoleExec.h"
#include "console/consoleInternal.h"
#include "console/compiler/identTable.h"
#include "console/interpreter/opcodes.h"
#include "console/interpreter/scriptNumbers.h"
#include "console/objects/simObject.h"
#include "console/objects/simObjectLifetime.h"
#include "console/interpreter/stringStack.h"
#include "console/remote/telnetDebugger.h"
#include "core/strings/stringUnit.h"
#include "gfx/frameAllocator.h"
#include "sim/netStringTable.h"

#include <array>
#include <unordered_map>

#if SKELMORE_ENGINE_SYMBOLS_HIDDEN
// Where the engine's symbols are hidden (all but the host interface), saying so here lets the loop reach the
// globals it reads on every call without a load of their addresses each time.
extern __attribute__((visibility("hidden"))) ExprEvalState gEvalState;
namespace IdentTable
{
   extern __attribute__((visibility("hidden"))) const StringTableEntry* gNames;
   extern __attribute__((visibility("hidden"))) U32 gNameCount;
}
namespace Con
{
   extern __attribute__((visibility("hidden"))) StringTableEntry gCurrentFile;
   extern __attribute__((visibility("hidden"))) StringTableEntry gCurrentRoot;
}
#endif

namespace
{
   constexpr U32 StackSize = 1024;

   // The machine's number stacks. Entry 0 is never used: the top index is the number of values held.
   S64 sIntStack[StackSize];
   U32 sIntTop = 0;
   F64 sFloatStack[StackSize];
   U32 sFloatTop = 0;

   // How many CodeBlock::exec calls are running, and whether a fault is unwinding all of them.
   constexpr U32 MaxExecDepth = 1024;
   U32 sExecDepth = 0;
   bool sUnwinding = false;
   /// Set by a script call just before it runs a script function: its arguments are the newest argument
   /// frame's, bound from there (numbers as numbers; argv may not hold their texts yet, and is filled in
   /// only for the trace line), and the run may leave a number it returns on the string stack with its text
   /// unwritten, since the caller takes it as a number.
   bool sCallerTakesNumber = false;

   const char* const WordSeparators = " \t\n";

   /// A name operand; damaged code may leave a name word without a name, which reads as "".
   inline StringTableEntry nameOrEmpty(U32 word)
   {
      StringTableEntry name = IdentTable::nameOf(word);
      return name ? name : StringTable::EmptyString();
   }

   // --- resolved function calls ---------------------------------------------------------------------------

   /// One resolved call target, shared by every call site of that (namespace, function) pair. The entry is
   /// looked up again when the namespaces changed since, so that packages and redefinitions take effect.
   struct CallSite
   {
      StringTableEntry nsName;
      StringTableEntry fnName;
      Namespace::Entry* entry;
      U32 sequence;
   };

   struct CallSiteKey
   {
      StringTableEntry nsName;
      StringTableEntry fnName;
      bool operator==(const CallSiteKey& other) const
      {
         return nsName == other.nsName && fnName == other.fnName;
      }
   };

   struct CallSiteKeyHash
   {
      size_t operator()(const CallSiteKey& key) const
      {
         return std::hash<const void*>()(key.nsName) * 31 + std::hash<const void*>()(key.fnName);
      }
   };

   struct CallSiteTable
   {
      Vector<CallSite> sites; // index 0 is never handed out (the first site added puts a blank there)
      std::unordered_map<CallSiteKey, U32, CallSiteKeyHash> index;
   };

   // A plain static rather than one made on first use: every call reads it, and it starts empty (its
   // constructors allocate nothing), so that no code can see it unmade.
   CallSiteTable sCallSites;

   U32 callSiteFor(StringTableEntry nsName, StringTableEntry fnName, Namespace::Entry* entry)
   {
      CallSiteTable& table = sCallSites;
      if (table.sites.empty())
         table.sites.push_back({nullptr, nullptr, nullptr, 0});
      const CallSiteKey key = {nsName, fnName};
      auto found = table.index.find(key);
      if (found != table.index.end())
      {
         CallSite& site = table.sites[found->second];
         site.entry = entry;
         site.sequence = Namespace::getCacheSequence();
         return found->second;
      }
      const U32 word = table.sites.size();
      table.sites.push_back({nsName, fnName, entry, Namespace::getCacheSequence()});
      table.index.emplace(key, word);
      return word;
   }

   /// The entry a resolved function call stands for now; null when it no longer resolves.
   inline Namespace::Entry* callSiteEntry(U32 word)
   {
      CallSiteTable& table = sCallSites;
      if (word == 0 || word >= table.sites.size())
         return nullptr;
      CallSite& site = table.sites[word];
      if (site.sequence != Namespace::getCacheSequence())
      {
         site.entry = Namespace::find(site.nsName)->lookup(site.fnName);
         site.sequence = Namespace::getCacheSequence();
      }
      return site.entry;
   }

   /// Rewrites the instruction at ip into opcode. When a breakpoint sits there, the opcode it saved is
   /// rewritten instead, so that removing the breakpoint restores the new instruction.
   void patchOpcode(CodeBlock* block, U32 ip, U32 opcode)
   {
      if (block->code[ip] != Opcode::Break)
      {
         block->code[ip] = opcode;
         return;
      }
      for (U32 i = 0; i < block->lineBreakPairCount; ++i)
         if (block->lineBreakPairs[i * 2 + 1] == ip)
         {
            block->lineBreakPairs[i * 2] = (block->lineBreakPairs[i * 2] & ~0xFFu) | (opcode & 0xFF);
            return;
         }
   }

   // --- variables -----------------------------------------------------------------------------------------

   /// Local variables a run found, by the code word that names them (one word always names the same
   /// variable). The entries of a running frame are only ever added to (its table is emptied when the frame
   /// is popped, after the run), so a found entry stays valid for the run. Globals are not kept: native code
   /// may delete them at any time.
   struct LocalCache
   {
      static constexpr U32 Size = 16;
      /// Empty slot i holds the word i ^ 1, which belongs to another slot and so never matches there.
      U32 words[Size] = {1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14};
      Dictionary::Entry* entries[Size];

      static U32 slot(U32 word) { return word & (Size - 1); }
      void keep(U32 word, Dictionary::Entry* entry)
      {
         words[slot(word)] = word;
         entries[slot(word)] = entry;
      }
   };

   /// Stores argument index of the call into a parameter's variable. An argument the calling script pushed as
   /// a number is neither written as text nor parsed back: most parameters are only read as numbers.
   /// fromFrame: the arguments are the newest frame's own (a call by the running script), read from there.
   inline void storeArgument(StringStack& STR, U32 index, const char** argv, Dictionary::Entry* entry, bool fromFrame)
   {
      S32 number;
      if (fromFrame)
      {
         if (STR.getFrameArgumentNumber(index, &number))
            entry->setNumberTextLater(number);
         else
            entry->setStringValue(STR.getFrameArgumentText(index));
      }
      else if (STR.getArgumentNumber(index, argv[index + 1], &number))
         entry->setNumberTextLater(number);
      else
         entry->setStringValue(argv[index + 1]);
   }

   /// Binds a called function's parameters (their name words at names) to the call's arguments argv[1 ...
   /// bound] in the frame just pushed, and remembers each local in the run's cache.
   inline void bindParameters(ExprEvalState& state, StringStack& STR, LocalCache& locals, const U32* names, U32 bound,
                              const char** argv, bool fromFrame)
   {
      Dictionary& frame = state.getCurrentFrame();
      // The frame may still hold the parameters of its last call; a function whose parameters have the
      // same names rebinds those entries, any other call starts from an empty frame.
      bool rebind = frame.keptValid && frame.keptCount == bound;
      if (rebind && (frame.keptNames != names || frame.keptCodeCount != CodeBlock::getFreedCodeCount()))
      {
         for (U32 i = 0; rebind && i < bound; ++i)
            rebind = frame.kept[i]->name == nameOrEmpty(names[i]);
         if (rebind)
         {
            frame.keptNames = names;
            frame.keptCodeCount = CodeBlock::getFreedCodeCount();
         }
      }
      if (rebind)
      {
         for (U32 i = 0; i < bound; ++i)
         {
            Dictionary::Entry* entry = frame.kept[i];
            storeArgument(STR, i, argv, entry, fromFrame);
            locals.keep(names[i], entry);
         }
         return;
      }

      if (frame.keptValid)
         frame.reset();
      Dictionary::Entry* bindings[Dictionary::MaxKeptParameters];
      bool keepable = bound <= Dictionary::MaxKeptParameters;
      for (U32 i = 0; i < bound; ++i)
      {
         StringTableEntry var = nameOrEmpty(names[i]);
         if (var[0] == '$')
         {
            if (fromFrame)
               state.globalVars.add(var)->setStringValue(STR.getFrameArgumentText(i));
            else
            {
               STR.writeArgumentNumbers();
               state.globalVars.add(var)->setStringValue(argv[i + 1]);
            }
            keepable = false;
            continue;
         }
         Dictionary::Entry* entry = frame.add(var);
         storeArgument(STR, i, argv, entry, fromFrame);
         locals.keep(names[i], entry);
         if (keepable)
            bindings[i] = entry;
      }
      if (keepable)
      {
         frame.keepParameters(bindings, bound);
         frame.keptNames = names;
         frame.keptCodeCount = CodeBlock::getFreedCodeCount();
      }
   }

   /// Makes the variable current; word is its name's code word, or null for a built (array) name.
   void setCurrentVariable(ExprEvalState& state, LocalCache& cache, StringTableEntry name, const U32* word)
   {
      if (name[0] == '$')
         state.currentVariable = state.globalVars.lookup(name);
      else if (state.getStackDepth())
      {
         if ((state.currentVariable = state.getCurrentFrame().lookup(name)) != nullptr && word)
            cache.keep(*word, state.currentVariable);
      }
      if (!state.currentVariable && Con::gWarnUndefinedScriptVariables)
         Con::warnfTyped(ConsoleLogEntry::Script, "Variable referenced before assignment: %s", name);
   }

   void setCurrentVariableCreate(ExprEvalState& state, LocalCache& cache, StringTableEntry name, const U32* word)
   {
      if (name[0] == '$')
         state.currentVariable = state.globalVars.add(name);
      else if (state.getStackDepth())
      {
         state.currentVariable = state.getCurrentFrame().add(name);
         if (word)
            cache.keep(*word, state.currentVariable);
      }
      else
      {
         state.currentVariable = nullptr;
         Con::warnfTyped(ConsoleLogEntry::Script, "Accessing local variable in global scope... failed: %s", name);
      }
   }

   /// An integer stored in a variable (as Dictionary::Entry::setIntValue does; numbers hold no text).
   inline void storeVariableInt(Dictionary::Entry* entry, S32 value)
   {
      if (entry->type == Dictionary::Entry::TypeInternalInt || entry->type == Dictionary::Entry::TypeInternalFloat)
      {
         entry->ival = value;
         entry->fval = F64(value);
         entry->type = Dictionary::Entry::TypeInternalInt;
      }
      else
         entry->setIntValue(value);
   }

   /// A float stored in a variable (as Dictionary::Entry::setFloatValue does).
   inline void storeVariableFloat(Dictionary::Entry* entry, F64 value)
   {
      if (entry->type == Dictionary::Entry::TypeInternalInt || entry->type == Dictionary::Entry::TypeInternalFloat)
      {
         entry->fval = value;
         entry->ival = S32(ScriptNumbers::floatToS64(value));
         entry->type = Dictionary::Entry::TypeInternalFloat;
      }
      else
         entry->setFloatValue(value);
   }

   // --- integer operations --------------------------------------------------------------------------------

   /// A zero divisor gives 0, and so does -1: the remainder is 0, and S64_MIN % -1 would trap.
   inline S64 intRemainder(S64 left, S64 right)
   {
      return right == 0 || right == -1 ? 0 : left % right;
   }

   /// Shift counts are taken modulo 64; the left shift works on the unsigned bits.
   inline S64 shiftRight(S64 left, S64 right)
   {
      return left >> (right & 63);
   }

   inline S64 shiftLeft(S64 left, S64 right)
   {
      return S64(U64(left) << (right & 63));
   }

   inline S64 variableInt(Dictionary::Entry* entry)
   {
      if (!entry)
         return 0;
      return entry->type < 0 ? entry->ival : entry->getIntValue();
   }

   inline F64 variableFloat(Dictionary::Entry* entry)
   {
      if (!entry)
         return 0.0;
      return entry->type < 0 ? entry->fval : entry->getFloatValue();
   }

   inline bool loadVariableString(StringStack& STR, Dictionary::Entry* entry)
   {
      if (!entry)
         return STR.setStringValue("", 0);
      switch (entry->type)
      {
         case Dictionary::Entry::TypeInternalString: return STR.setStringValue(entry->sval);
         case Dictionary::Entry::TypeInternalInt:
         case Dictionary::Entry::TypeInternalNumberText: return STR.setIntValue(entry->ival);
         case Dictionary::Entry::TypeInternalFloat: return STR.setFloatValue(entry->fval);
         default: return STR.setStringValue(entry->getStringValue());
      }
   }

   // The operations both run loops compute, each written once (X(opcode, expression or operator)).
#define INT_BINARY_OPERATIONS(X)                                                                                 \
   X(IntXor, left ^ right)                                                                                       \
   X(IntMod, intRemainder(left, right))                                                                          \
   X(IntAnd, left & right)                                                                                       \
   X(IntOr, left | right)                                                                                        \
   X(IntShiftRight, shiftRight(left, right))                                                                     \
   X(IntShiftLeft, shiftLeft(left, right))                                                                       \
   X(LogicalAnd, (left && right) ? 1 : 0)                                                                        \
   X(LogicalOr, (left || right) ? 1 : 0)
// A jump that keeps its value when it jumps (the short-circuit "&&" and "||"): test the top of I.
#define KEEP_JUMP(ints, intTop, test)                                                                            \
   if (ints[intTop] test)                                                                                        \
      ip = code[ip];                                                                                             \
   else                                                                                                          \
   {                                                                                                             \
      --(intTop);                                                                                                \
      ++ip;                                                                                                      \
   }
#define FLOAT_BINARY_OPERATIONS(X) X(FloatAdd, +) X(FloatSub, -) X(FloatMul, *) X(FloatDiv, /)
#define FLOAT_COMPARISONS(X)                                                                                     \
   X(FloatEqual, ==) X(FloatGreater, >) X(FloatGreaterEqual, >=) X(FloatLess, <) X(FloatLessEqual, <=)           \
   X(FloatNotEqual, !=)

   // --- the numeric run loop ------------------------------------------------------------------------------

   /// Runs straight numeric code from ip: number constants, locals the run's cache already knows, number
   /// loads and stores, arithmetic, comparisons, conversions between numbers and jumps. Its whole state is
   /// held in locals, which the compiler keeps in registers; the big loop keeps most of its own in memory.
   /// Each instruction does exactly what the big loop's handler does. At any other instruction (a breakpoint
   /// included), at a local the cache does not know yet and at an instruction that would run past a stack, it
   /// stops without running it and returns its ip: the big loop runs it and reports what it reports. The
   /// stack tops and current (the current variable) are written back as the big loop keeps them.
   /// The caller holds no object, field or documentation register: selecting a variable would clear them.
   /// (Without merging common code, each handler keeps its own indirect jump to the next, which predicts well;
   /// the helpers it calls are inlined, so that a store does not spill the loop's registers.)
   [[gnu::noinline, gnu::flatten, gnu::optimize("no-gcse", "no-crossjumping")]] U32
   runNumeric(const U32* code, U32 ip, const F64* floats, const LocalCache& locals, Dictionary::Entry*& current)
   {
      S64* const ints = sIntStack;
      F64* const fls = sFloatStack;
      U32 intTop = sIntTop;
      U32 floatTop = sFloatTop;
      Dictionary::Entry* variable = current;
      // One entry per opcode, in opcode order: "leave" for each one this loop does not run.
      static void* const sNumericHandlers[Opcode::Invalid + 1] = {
      &&leave, &&leave, &&leave, &&leave, &&leave, &&n_JumpIfFloatFalse, &&n_JumpIfFalse, &&n_JumpIfFloatTrue,
      &&n_JumpIfTrue, &&n_JumpIfFalseKeep, &&n_JumpIfTrueKeep, &&n_Jump, &&leave, &&leave, &&n_FloatEqual,
      &&n_FloatGreater, &&n_FloatGreaterEqual, &&n_FloatLess, &&n_FloatLessEqual, &&n_FloatNotEqual, &&n_IntXor,
      &&n_IntMod, &&n_IntAnd, &&n_IntOr, &&n_IntNot, &&n_FloatNot, &&n_IntComplement, &&n_IntShiftRight,
      &&n_IntShiftLeft, &&n_LogicalAnd, &&n_LogicalOr, &&n_FloatAdd, &&n_FloatSub, &&n_FloatMul, &&n_FloatDiv,
      &&n_FloatNeg, &&n_SetVar, &&n_SetVarCreate, &&leave, &&leave, &&n_LoadVarInt, &&n_LoadVarFloat, &&leave,
      &&n_SaveVarInt, &&n_SaveVarFloat, &&leave, &&leave, &&leave, &&leave, &&leave, &&leave, &&leave, &&leave,
      &&leave, &&leave, &&leave, &&leave, &&leave, &&leave, &&leave, &&n_StringToNone, &&n_FloatToInt, &&leave,
      &&n_FloatToNone, &&n_IntToFloat, &&leave, &&n_IntToNone, &&n_LoadImmInt, &&n_LoadImmFloat, &&leave, &&leave,
      &&leave, &&leave, &&leave, &&leave, &&leave, &&leave, &&leave, &&leave, &&leave, &&leave, &&leave, &&leave,
      &&leave, &&leave, &&leave, &&leave
      };
#define NUMERIC_NEXT                                                                                             \
   do                                                                                                            \
   {                                                                                                             \
      const U32 op = code[ip++];                                                                                 \
      if (op >= Opcode::Invalid)                                                                                 \
         goto leave;                                                                                             \
      goto* sNumericHandlers[op];                                                                                \
   } while (0)
   // A computed float is often stored at once into the variable it was computed from ("%x++", "%x += ..."),
   // and dropped when that ends the statement.
#define NUMERIC_FLOAT_COMPUTED                                                                                   \
   do                                                                                                            \
   {                                                                                                             \
      if (code[ip] == Opcode::SaveVarFloat)                                                                      \
      {                                                                                                          \
         ++ip;                                                                                                   \
         if (variable)                                                                                           \
            storeVariableFloat(variable, fls[floatTop]);                                                         \
         if (code[ip] == Opcode::FloatToNone)                                                                    \
         {                                                                                                       \
            ++ip;                                                                                                \
            --floatTop;                                                                                          \
         }                                                                                                       \
      }                                                                                                          \
      NUMERIC_NEXT;                                                                                              \
   } while (0)
   // Every handler tests before it reads an operand, so that a stop finds ip just past the opcode.
#define NUMERIC_NEED(condition)                                                                                  \
   if (!(condition))                                                                                             \
      goto leave;
      NUMERIC_NEXT;

   n_JumpIfFloatFalse:
      NUMERIC_NEED(floatTop >= 1);
      ip = fls[floatTop--] == 0.0 ? code[ip] : ip + 1;
      NUMERIC_NEXT;
   n_JumpIfFalse:
      NUMERIC_NEED(intTop >= 1);
      ip = ints[intTop--] == 0 ? code[ip] : ip + 1;
      NUMERIC_NEXT;
   n_JumpIfFloatTrue:
      NUMERIC_NEED(floatTop >= 1);
      ip = fls[floatTop--] != 0.0 ? code[ip] : ip + 1;
      NUMERIC_NEXT;
   n_JumpIfTrue:
      NUMERIC_NEED(intTop >= 1);
      ip = ints[intTop--] != 0 ? code[ip] : ip + 1;
      NUMERIC_NEXT;
   n_JumpIfFalseKeep:
      NUMERIC_NEED(intTop >= 1);
      KEEP_JUMP(ints, intTop, == 0);
      NUMERIC_NEXT;
   n_JumpIfTrueKeep:
      NUMERIC_NEED(intTop >= 1);
      KEEP_JUMP(ints, intTop, != 0);
      NUMERIC_NEXT;
   n_Jump:
      ip = code[ip];
      NUMERIC_NEXT;

      // A comparison's result goes to the conditional jump that nearly always follows, as in the big loop
      // (with the room on I that pushing it needs all the same).
#define NUMERIC_COMPARED(expression)                                                                             \
   do                                                                                                            \
   {                                                                                                             \
      const bool result_ = (expression);                                                                         \
      if (code[ip] == Opcode::JumpIfTrue)                                                                        \
         ip = result_ ? code[ip + 1] : ip + 2;                                                                   \
      else if (code[ip] == Opcode::JumpIfFalse)                                                                  \
         ip = result_ ? ip + 2 : code[ip + 1];                                                                   \
      else                                                                                                       \
         ints[++intTop] = result_ ? 1 : 0;                                                                       \
      NUMERIC_NEXT;                                                                                              \
   } while (0)
#define NUMERIC_COMPARE(name, op)                                                                                \
   n_##name:                                                                                                     \
   {                                                                                                             \
      NUMERIC_NEED(floatTop >= 2 && intTop < StackSize - 1);                                                     \
      const bool result = fls[floatTop] op fls[floatTop - 1];                                                    \
      floatTop -= 2;                                                                                             \
      NUMERIC_COMPARED(result);                                                                                  \
   }
      FLOAT_COMPARISONS(NUMERIC_COMPARE)
#undef NUMERIC_COMPARE

#define NUMERIC_INT_BINARY(name, expression)                                                                     \
   n_##name:                                                                                                     \
   {                                                                                                             \
      NUMERIC_NEED(intTop >= 2);                                                                                 \
      const S64 left = ints[intTop];                                                                             \
      const S64 right = ints[intTop - 1];                                                                        \
      ints[--intTop] = (expression);                                                                             \
      NUMERIC_NEXT;                                                                                              \
   }
      INT_BINARY_OPERATIONS(NUMERIC_INT_BINARY)
#undef NUMERIC_INT_BINARY

   n_IntNot:
      NUMERIC_NEED(intTop >= 1);
      ints[intTop] = ints[intTop] == 0 ? 1 : 0;
      NUMERIC_NEXT;
   n_FloatNot:
      NUMERIC_NEED(floatTop >= 1 && intTop < StackSize - 1);
      ints[++intTop] = fls[floatTop--] == 0.0 ? 1 : 0;
      NUMERIC_NEXT;
   n_IntComplement:
      NUMERIC_NEED(intTop >= 1);
      ints[intTop] = ~ints[intTop];
      NUMERIC_NEXT;

#define NUMERIC_FLOAT_BINARY(name, op)                                                                           \
   n_##name:                                                                                                     \
      NUMERIC_NEED(floatTop >= 2);                                                                               \
      fls[floatTop - 1] = fls[floatTop] op fls[floatTop - 1];                                                    \
      --floatTop;                                                                                                \
      NUMERIC_FLOAT_COMPUTED;
      FLOAT_BINARY_OPERATIONS(NUMERIC_FLOAT_BINARY)
#undef NUMERIC_FLOAT_BINARY
   n_FloatNeg:
      NUMERIC_NEED(floatTop >= 1);
      fls[floatTop] = -fls[floatTop];
      NUMERIC_NEXT;

      // A selected variable is nearly always loaded as the left operand of an operation whose right one is on
      // F, or stored and dropped at the end of a statement: those run here, when neither would stop.
   n_SetVar:
   n_SetVarCreate:
   {
      const U32 word = code[ip];
      const U32 slot = LocalCache::slot(word);
      NUMERIC_NEED(locals.words[slot] == word);
      variable = locals.entries[slot];
      ++ip;
      const U32 next = code[ip];
      if (next == Opcode::LoadVarFloat && floatTop >= 1 && floatTop < StackSize - 1)
      {
         switch (code[ip + 1])
         {
#define NUMERIC_FUSED_FLOAT(name, op)                                                                            \
   case Opcode::name: ip += 2; fls[floatTop] = variableFloat(variable) op fls[floatTop]; NUMERIC_FLOAT_COMPUTED;
            FLOAT_BINARY_OPERATIONS(NUMERIC_FUSED_FLOAT)
#undef NUMERIC_FUSED_FLOAT
            default: break;
         }
      }
      else if (next == Opcode::SaveVarInt && code[ip + 1] == Opcode::IntToNone && intTop >= 1)
      {
         ip += 2;
         if (variable)
            storeVariableInt(variable, S32(U32(U64(ints[intTop]))));
         --intTop;
      }
      else if (next == Opcode::SaveVarFloat && code[ip + 1] == Opcode::FloatToNone && floatTop >= 1)
      {
         ip += 2;
         if (variable)
            storeVariableFloat(variable, fls[floatTop]);
         --floatTop;
      }
      NUMERIC_NEXT;
   }
   n_LoadVarInt:
      NUMERIC_NEED(intTop < StackSize - 1);
      ints[++intTop] = variableInt(variable);
      NUMERIC_NEXT;
   n_LoadVarFloat:
      NUMERIC_NEED(floatTop < StackSize - 1);
      fls[++floatTop] = variableFloat(variable);
      NUMERIC_NEXT;
   n_SaveVarInt:
      NUMERIC_NEED(intTop >= 1);
      if (variable)
         storeVariableInt(variable, S32(U32(U64(ints[intTop]))));
      NUMERIC_NEXT;
   n_SaveVarFloat:
      NUMERIC_NEED(floatTop >= 1);
      if (variable)
         storeVariableFloat(variable, fls[floatTop]);
      NUMERIC_NEXT;

   n_StringToNone:
      NUMERIC_NEXT;
   n_FloatToInt:
      NUMERIC_NEED(floatTop >= 1 && intTop < StackSize - 1);
      ints[++intTop] = ScriptNumbers::floatToS64(fls[floatTop--]);
      if (code[ip] == Opcode::IntMod && intTop >= 2)
      {
         ++ip;
         ints[intTop - 1] = intRemainder(ints[intTop], ints[intTop - 1]);
         --intTop;
      }
      NUMERIC_NEXT;
   n_FloatToNone:
      NUMERIC_NEED(floatTop >= 1);
      --floatTop;
      NUMERIC_NEXT;
   n_IntToFloat:
      NUMERIC_NEED(intTop >= 1 && floatTop < StackSize - 1);
      fls[++floatTop] = F64(ints[intTop--]);
      NUMERIC_NEXT;
   n_IntToNone:
      NUMERIC_NEED(intTop >= 1);
      --intTop;
      NUMERIC_NEXT;

   n_LoadImmInt:
      NUMERIC_NEED(intTop < StackSize - 1);
      ints[++intTop] = S64(U64(code[ip++]));
      NUMERIC_NEXT;
      // "constant, SetVar(Create) of a known local, LoadVarFloat, operation" (the constant the right operand)
      // runs at once, when the unfused sequence would have had the room it needs.
   n_LoadImmFloat:
   {
      NUMERIC_NEED(floatTop < StackSize - 1);
      const F64 constant = floats ? floats[code[ip]] : 0.0;
      ++ip;
      if ((code[ip] == Opcode::SetVar || code[ip] == Opcode::SetVarCreate) && code[ip + 2] == Opcode::LoadVarFloat &&
          floatTop < StackSize - 2)
      {
         const U32 word = code[ip + 1];
         const U32 slot = LocalCache::slot(word);
         if (locals.words[slot] == word)
         {
            const U32 operation = code[ip + 3];
            Dictionary::Entry* const entry = locals.entries[slot];
            switch (operation)
            {
#define NUMERIC_FUSED_FLOAT(name, op)                                                                            \
   case Opcode::name:                                                                                            \
      variable = entry;                                                                                          \
      ip += 4;                                                                                                   \
      fls[++floatTop] = variableFloat(variable) op constant;                                                     \
      NUMERIC_FLOAT_COMPUTED;
               FLOAT_BINARY_OPERATIONS(NUMERIC_FUSED_FLOAT)
#undef NUMERIC_FUSED_FLOAT
#define NUMERIC_FUSED_COMPARE(name, op)                                                                          \
   case Opcode::name:                                                                                            \
      if (intTop < StackSize - 1)                                                                                \
      {                                                                                                          \
         variable = entry;                                                                                       \
         ip += 4;                                                                                                \
         NUMERIC_COMPARED(variableFloat(variable) op constant);                                                  \
      }                                                                                                          \
      break;
               FLOAT_COMPARISONS(NUMERIC_FUSED_COMPARE)
#undef NUMERIC_FUSED_COMPARE
               default: break;
            }
         }
      }
      fls[++floatTop] = constant;
      NUMERIC_NEXT;
   }

   leave:
#undef NUMERIC_NEXT
#undef NUMERIC_NEED
#undef NUMERIC_FLOAT_COMPUTED
#undef NUMERIC_COMPARED
      sIntTop = intTop;
      sFloatTop = floatTop;
      current = variable;
      return ip - 1;
   }

   /// The length of each instruction the numeric loop runs, 0 for the others.
   constexpr std::array<U8, Opcode::Invalid + 1> NumericLengths = [] {
      std::array<U8, Opcode::Invalid + 1> lengths{};
      for (U32 op : {Opcode::JumpIfFloatFalse, Opcode::JumpIfFalse, Opcode::JumpIfFloatTrue, Opcode::JumpIfTrue,
                     Opcode::JumpIfFalseKeep, Opcode::JumpIfTrueKeep, Opcode::Jump, Opcode::SetVar,
                     Opcode::SetVarCreate, Opcode::LoadImmInt, Opcode::LoadImmFloat})
         lengths[op] = 2;
      for (U32 op = Opcode::FloatEqual; op <= Opcode::FloatNeg; ++op)
         lengths[op] = 1;
      for (U32 op : {Opcode::LoadVarInt, Opcode::LoadVarFloat, Opcode::SaveVarInt, Opcode::SaveVarFloat,
                     Opcode::StringToNone, Opcode::FloatToInt, Opcode::FloatToNone, Opcode::IntToFloat,
                     Opcode::IntToNone})
         lengths[op] = 1;
      return lengths;
   }();

   /// Whether the code at ip starts with two instructions the numeric loop runs: entering it for less costs
   /// more than it spares (a loop whose body starts with a call, say).
   inline bool startsNumeric(const U32* code, U32 ip)
   {
      const U32 first = NumericLengths[code[ip] < Opcode::Invalid ? code[ip] : U32(Opcode::Invalid)];
      if (!first)
         return false;
      const U32 second = code[ip + first];
      return NumericLengths[second < Opcode::Invalid ? second : U32(Opcode::Invalid)] != 0;
   }

   // --- components ----------------------------------------------------------------------------------------

   /// The word a component name selects: x/r 0, y/g 1, z/b 2, w/a 3; -1 for any other name.
   S32 componentIndex(StringTableEntry field)
   {
      if (!field || !field[0] || field[1])
         return -1;
      switch (field[0])
      {
         case 'x': case 'X': case 'r': case 'R': return 0;
         case 'y': case 'Y': case 'g': case 'G': return 1;
         case 'z': case 'Z': case 'b': case 'B': return 2;
         case 'w': case 'W': case 'a': case 'A': return 3;
         default: return -1;
      }
   }

   /// The component of source that field names, or "".
   const char* valueComponent(const char* source, StringTableEntry field)
   {
      const S32 index = componentIndex(field);
      if (index < 0 || !source || !source[0])
         return "";
      return StringUnit::getUnit(source, U32(index), WordSeparators);
   }

   /// The per-run registers of object and field access.
   /// The object pointers are kept with the ids they had when taken, because script run in between (a call
   /// in an index, a failed declaration, an earlier statement) may have deleted the object.
   struct FieldRegisters
   {
      SimObject* curObject = nullptr;
      SimObject* prevObject = nullptr;
      SimObjectId curId = 0;
      SimObjectId prevId = 0;
      /// The destroyed-object count when both pointers were last known to be live.
      U32 destroyedSeen = 0;
      StringTableEntry curField = nullptr;
      StringTableEntry prevField = nullptr;
      char curFieldArray[256];
      char prevFieldArray[256];
   };

   /// OBJECT if it still exists: registered under ID still, or (not registered yet) the object being declared.
   SimObject* stillThere(SimObject* object, SimObjectId id, const SimObject* declared)
   {
      if (!object || object == declared)
         return object;
      return id != 0 && Sim::findObject(id) == object ? object : nullptr;
   }

   /// Drops the object registers whose objects are gone, so that they read as "no object".
   void dropVanished(FieldRegisters& regs, const SimObject* declared)
   {
      const U32 destroyed = Sim::destroyedObjectCount();
      if (destroyed == regs.destroyedSeen)
         return;
      regs.curObject = stillThere(regs.curObject, regs.curId, declared);
      regs.prevObject = stillThere(regs.prevObject, regs.prevId, declared);
      regs.destroyedSeen = destroyed;
   }

   /// Replaces one component of the previous object's previous field, or of the current variable, by S.cur.
   /// (Kept out of the interpreter loop, like the other rarely used helpers with large buffers, so that each
   /// script call takes little native stack.)
   [[gnu::noinline]] void setValueComponent(StringStack& STR, ExprEvalState& state, FieldRegisters& regs)
   {
      const S32 index = componentIndex(regs.curField);
      if (index < 0)
         return;
      // Copies in scratch memory: the value lives on the string stack and the target in the field or
      // variable that the write replaces; neither is cut, however long.
      const char* valueText = STR.getStringValue();
      FrameTemp<char> value(U32(dStrlen(valueText) + 1));
      dMemcpy(value.address(), valueText, dStrlen(valueText) + 1);

      const bool toField = regs.prevObject && regs.prevField;
      const char* previous = nullptr;
      if (toField)
         previous = regs.prevObject->getDataField(regs.prevField, regs.prevFieldArray);
      else if (state.currentVariable)
         previous = state.currentVariable->getStringValue();
      if (!previous)
         return;
      FrameTemp<char> target(U32(dStrlen(previous) + 1));
      dMemcpy(target.address(), previous, dStrlen(previous) + 1);

      const char* replaced = StringUnit::setUnit(target, U32(index), value, WordSeparators);
      FrameTemp<char> result(U32(dStrlen(replaced) + 1));
      dMemcpy(result.address(), replaced, dStrlen(replaced) + 1);
      if (!result[0])
         return;
      if (toField)
         regs.prevObject->setDataField(regs.prevField, regs.prevFieldArray, result);
      else
         state.currentVariable->setStringValue(result);
   }

   /// One open object declaration: the object it builds and where its block continues on failure. The
   /// block's own script (field values, children's onAdd) may delete the object; the pointer turns null.
   struct Construction
   {
      SimObjectPtr<SimObject> object;
      U32 failJump;
   };

   /// Why a run stopped early.
   enum class Fault
   {
      None,
      IntOverflow,
      IntUnderflow,
      FloatOverflow,
      FloatUnderflow,
      StringFull,
      StringUnderflow,
   };

   [[gnu::noinline]] void reportFault(CodeBlock* block, U32 ip, Fault fault)
   {
      const char* what = "";
      const char* how = "overflow";
      switch (fault)
      {
         case Fault::IntOverflow: what = "integer"; break;
         case Fault::IntUnderflow: what = "integer"; how = "underflow"; break;
         case Fault::FloatOverflow: what = "float"; break;
         case Fault::FloatUnderflow: what = "float"; how = "underflow"; break;
         case Fault::StringFull: what = "string"; break;
         case Fault::StringUnderflow: what = "string"; how = "underflow"; break;
         case Fault::None: return;
      }
      const StringStack& strings = StringStack::instance();
      if (fault == Fault::StringFull && strings.hasFreeStartsAndFrames())
      {
         Con::errorfTyped(ConsoleLogEntry::Script,
                          "%s: text too long - the script's strings may take %u MB in all; stopping the script.",
                          block->describeIp(ip), strings.getCapacity() >> 20);
         return;
      }
      Con::errorfTyped(ConsoleLogEntry::Script,
                       "%s: script stack %s (%s stack) - too deep a recursion or a damaged script; stopping the script.",
                       block->describeIp(ip), how, what);
   }

   // --- the console's use of the interpreter -----------------------------------------------------------

   const char* runScriptFunction(CodeBlock* code, U32 offset, StringTableEntry fnName, Namespace* ns, S32 argc,
                                 const char** argv, StringTableEntry package)
   {
      return code->exec(offset, fnName, ns, U32(argc), argv, false, package, -1);
   }

   struct InstallScriptHooks
   {
      InstallScriptHooks()
      {
         Con::ScriptHooks hooks;
         hooks.runFunction = runScriptFunction;
         hooks.acquireCode = [](CodeBlock* code) { code->addRef(); };
         hooks.releaseCode = [](CodeBlock* code) { code->release(); };
         hooks.currentScriptFileName = []() -> const char* { return CodeBlock::getCurrentCodeBlockName(); };
         hooks.isCurrentScriptToolScript = ConsoleExec::isToolScriptRunning;
         Con::setScriptHooks(hooks);
      }
   } sInstallScriptHooks;
}

// ------------------------------------------------------------------------------------------------------------

const char* CodeBlock::compileExec(StringTableEntry fileName, const char* script, bool noCalls, S32 setFrame)
{
   if (!compileForRun(fileName, script))
   {
      delete this;
      return "";
   }
   return exec(0, fileName, nullptr, 0, nullptr, noCalls, nullptr, setFrame);
}

const char* CodeBlock::exec(U32 ip, const char* functionName, Namespace* thisNamespace, U32 argc, const char** argv,
                            bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   StringStack& STR = StringStack::instance();
   if (sUnwinding)
      return "";
   if (sExecDepth >= MaxExecDepth)
   {
      // Script that re-enters itself through native code (an object's onAdd creating another object, a
      // field hook setting a field ...) opens no argument frames; this bounds the native recursion.
      Con::errorfTyped(ConsoleLogEntry::Script,
                       "%s: script calls nested more than %u deep - too deep a recursion; stopping the script.",
                       describeIp(ip), MaxExecDepth);
      sUnwinding = true;
      return "";
   }

   const bool callerTakesNumber = sCallerTakesNumber;
   sCallerTakesNumber = false;
   ExprEvalState& state = gEvalState;
   SimObject* const thisObjectAtEntry = state.thisObject;
   const StringStack::Mark stringMark = STR.mark();
   const U32 intMark = sIntTop;
   const U32 floatMark = sFloatTop;
   ++sExecDepth;
   addRef();
   STR.clearFunctionOffset();

   const char* curStringTable;
   const F64* curFloatTable;
   StringTableEntry thisFunctionName = nullptr;
   bool sharedFrame = false;
   LocalCache locals;
   if (argv)
   {
      // A function call: the entry is the DeclareFunction's first operand.
      thisFunctionName = nameOrEmpty(code[ip]);
      const U32 paramCount = code[ip + 5];
      const U32 bound = argc > 0 && argc - 1 < paramCount ? argc - 1 : paramCount;
      if (state.traceOn)
      {
         if (callerTakesNumber)
            STR.getArgcArgv(thisFunctionName, &argc, argv, false);
         else
            STR.writeArgumentNumbers();
         CompiledEvalCalls::traceEntering(packageName, thisNamespace, thisFunctionName, bound, argv);
      }
      state.pushFrame(thisFunctionName, thisNamespace, true);
      bindParameters(state, STR, locals, code + ip + 6, bound, argv, callerTakesNumber);
      ip = ip + paramCount + 6;
      curFloatTable = functionFloats;
      curStringTable = functionStrings;
   }
   else
   {
      curFloatTable = globalFloats;
      curStringTable = globalStrings;
      if (setFrame >= 0 && U32(setFrame) < state.getStackDepth())
      {
         state.pushFrameRef(S32(state.getStackDepth()) - 1 - setFrame);
         sharedFrame = true;
      }
      else
         state.pushFrame(nullptr, nullptr); // a selector beyond the stack counts as a new frame
   }

   // The script debugger follows every new frame while its client is connected.
   const bool newFrame = !sharedFrame;
   const bool debuggerConnected = TelnetDebugger::get() && TelnetDebugger::get()->isConnected();
   if (debuggerConnected && newFrame)
      TelnetDebugger::get()->pushStackFrame();

   CodeBlock* saveCodeBlock = getCurrentBlock();
   setCurrentBlock(this);
   if (name)
   {
      Con::gCurrentFile = name;
      Con::gCurrentRoot = mRoot;
   }

   FieldRegisters regs;
   regs.curFieldArray[0] = 0;
   regs.prevFieldArray[0] = 0;
   SimObjectPtr<SimObject> currentNewObject;
   U32 failJump = 0;
   Vector<Construction> creationStack;
   const char* curFNDocBlock = nullptr;
   const char* curNSDocBlock = nullptr;
   // Whether an object, field or documentation register may be set: a variable access clears them all,
   // which costs one test while they are clear.
   bool selectorsHeld = false;
   char nsDocBlockClass[128];
   nsDocBlockClass[0] = 0;

   // The code array never moves while it runs; a local copy spares a reload per instruction.
   U32* const code = this->code;
   Fault fault = Fault::None;
   U32 currentIp = ip;
   U32 instruction;
   // Values that handlers hand on to the shared tails "compared", "floatComputed", "intOperandReady" and
   // "floatOperandReady".
   bool compareResult = false;
   F64 floatResult = 0.0;
   S64 intOperand = 0;
   F64 floatOperand = 0.0;
   // What a call that does not run leaves (the shared tail "callEnds").
   const char* callResult = "";
   SimObject* callSavedThis = nullptr;
   bool callIsMethod = false;

#define NEED_INT(n)                                                                                              \
   if (sIntTop < (n))                                                                                            \
   {                                                                                                             \
      fault = Fault::IntUnderflow;                                                                               \
      goto faulted;                                                                                              \
   }
#define NEED_FLOAT(n)                                                                                            \
   if (sFloatTop < (n))                                                                                          \
   {                                                                                                             \
      fault = Fault::FloatUnderflow;                                                                             \
      goto faulted;                                                                                              \
   }
#define INT_PUSH(value)                                                                                          \
   do                                                                                                            \
   {                                                                                                             \
      if (sIntTop >= StackSize - 1)                                                                              \
      {                                                                                                          \
         fault = Fault::IntOverflow;                                                                             \
         goto faulted;                                                                                           \
      }                                                                                                          \
      sIntStack[++sIntTop] = (value);                                                                            \
   } while (0)
#define FLOAT_PUSH(value)                                                                                        \
   do                                                                                                            \
   {                                                                                                             \
      if (sFloatTop >= StackSize - 1)                                                                            \
      {                                                                                                          \
         fault = Fault::FloatOverflow;                                                                           \
         goto faulted;                                                                                           \
      }                                                                                                          \
      sFloatStack[++sFloatTop] = (value);                                                                        \
   } while (0)
#define STRING_OP(operation)                                                                                     \
   if (!(operation))                                                                                             \
   {                                                                                                             \
      fault = Fault::StringFull;                                                                                 \
      goto faulted;                                                                                              \
   }
#define STRING_POP_OP(operation)                                                                                 \
   if (!(operation))                                                                                             \
   {                                                                                                             \
      fault = Fault::StringUnderflow;                                                                            \
      goto faulted;                                                                                              \
   }
#define STOP_IF_UNWINDING()                                                                                      \
   if (sUnwinding)                                                                                               \
      goto execFinished;
#define CLEAR_SELECTORS()                                                                                        \
   if (selectorsHeld)                                                                                            \
   {                                                                                                             \
      regs.curObject = regs.prevObject = nullptr;                                                                \
      regs.prevField = nullptr;                                                                                  \
      curFNDocBlock = curNSDocBlock = nullptr;                                                                   \
      selectorsHeld = false;                                                                                     \
   }

   // A jump back (a loop's next round) runs on in the numeric loop while no object, field or documentation
   // register is held; that loop hands back at the first instruction it does not run.
#define JUMP_TO(target)                                                                                          \
   do                                                                                                            \
   {                                                                                                             \
      ip = (target);                                                                                             \
      if (ip < currentIp && !selectorsHeld && startsNumeric(code, ip))                                           \
         ip = runNumeric(code, ip, curFloatTable, locals, state.currentVariable);                                \
      NEXT;                                                                                                      \
   } while (0)

   // Each instruction jumps straight to the next one's handler (one indirect jump per handler predicts
   // better than one shared switch); opcodes of 86 and above share the Invalid handler.
   static void* const sHandlers[Opcode::Invalid + 1] = {
      &&op_DeclareFunction,
      &&op_CreateObject,
      &&op_AddObject,
      &&op_EndObject,
      &&op_FinishObject,
      &&op_JumpIfFloatFalse,
      &&op_JumpIfFalse,
      &&op_JumpIfFloatTrue,
      &&op_JumpIfTrue,
      &&op_JumpIfFalseKeep,
      &&op_JumpIfTrueKeep,
      &&op_Jump,
      &&op_Return,
      &&op_ReturnVoid,
      &&op_FloatEqual,
      &&op_FloatGreater,
      &&op_FloatGreaterEqual,
      &&op_FloatLess,
      &&op_FloatLessEqual,
      &&op_FloatNotEqual,
      &&op_IntXor,
      &&op_IntMod,
      &&op_IntAnd,
      &&op_IntOr,
      &&op_IntNot,
      &&op_FloatNot,
      &&op_IntComplement,
      &&op_IntShiftRight,
      &&op_IntShiftLeft,
      &&op_LogicalAnd,
      &&op_LogicalOr,
      &&op_FloatAdd,
      &&op_FloatSub,
      &&op_FloatMul,
      &&op_FloatDiv,
      &&op_FloatNeg,
      &&op_SetVar,
      &&op_SetVarCreate,
      &&op_SetVarIndexed,
      &&op_SetVarIndexedCreate,
      &&op_LoadVarInt,
      &&op_LoadVarFloat,
      &&op_LoadVarString,
      &&op_SaveVarInt,
      &&op_SaveVarFloat,
      &&op_SaveVarString,
      &&op_SetObject,
      &&op_SetObjectNew,
      &&op_SetObjectInternal,
      &&op_SetField,
      &&op_SetFieldIndex,
      &&op_SetFieldType,
      &&op_LoadFieldInt,
      &&op_LoadFieldFloat,
      &&op_LoadFieldString,
      &&op_SaveFieldInt,
      &&op_SaveFieldFloat,
      &&op_SaveFieldString,
      &&op_StringToInt,
      &&op_StringToFloat,
      &&op_StringToNone,
      &&op_FloatToInt,
      &&op_FloatToString,
      &&op_FloatToNone,
      &&op_IntToFloat,
      &&op_IntToString,
      &&op_IntToNone,
      &&op_LoadImmInt,
      &&op_LoadImmFloat,
      &&op_TagToString,
      &&op_LoadImmString,
      &&op_DocBlockString,
      &&op_LoadImmIdent,
      &&op_CallResolve,
      &&op_Call,
      &&op_AdvanceString,
      &&op_AdvanceStringAppendChar,
      &&op_AdvanceStringComma,
      &&op_AdvanceStringNull,
      &&op_RewindString,
      &&op_TerminateRewindString,
      &&op_CompareString,
      &&op_Push,
      &&op_PushFrame,
      &&op_Assert,
      &&op_Break,
      &&op_Invalid
   };
#define OPCODE(name)                                                                                             \
   case Opcode::name:                                                                                            \
   op_##name:
#define NEXT                                                                                                     \
   do                                                                                                            \
   {                                                                                                             \
      currentIp = ip;                                                                                            \
      instruction = code[ip++];                                                                                  \
      goto* sHandlers[instruction < Opcode::Invalid ? instruction : U32(Opcode::Invalid)];                       \
   } while (0)

   for (;;)
   {
      currentIp = ip;
      instruction = code[ip++];
   dispatch:
      switch (instruction)
      {
         OPCODE(DeclareFunction)
         {
            if (!noCalls)
            {
               StringTableEntry fnName = nameOrEmpty(code[ip]);
               StringTableEntry fnNamespace = IdentTable::nameOf(code[ip + 1]);
               StringTableEntry fnPackage = IdentTable::nameOf(code[ip + 2]);
               const bool hasBody = code[ip + 3] != 0;

               Namespace::unlinkPackages();
               Namespace* ns = Namespace::find(fnNamespace, fnPackage);
               ns->addFunction(fnName, this, hasBody ? ip : 0, curFNDocBlock);
               if (curNSDocBlock && ns->mName == StringTable::insert(nsDocBlockClass))
               {
                  ns->setUsage(dStrdup(curNSDocBlock));
                  ns->mCleanUpUsage = true;
                  curNSDocBlock = nullptr;
               }
               Namespace::relinkPackages();
               curFNDocBlock = nullptr;
            }
            ip = code[ip + 4];
            NEXT;
         }

         OPCODE(CreateObject)
         {
            StringTableEntry parentName = IdentTable::nameOf(code[ip]);
            const bool isDatablock = code[ip + 1] != 0;
            const bool isInternal = code[ip + 2] != 0;
            const bool isSingleton = code[ip + 3] != 0;
            const U32 line = code[ip + 4];
            const U32 failPosition = code[ip + 5];

            creationStack.push_back({currentNewObject, failJump});
            failJump = failPosition;
            U32 createArgc;
            const char* createArgv[StringStack::MaxArgs + 1];
            STRING_POP_OP(STR.getArgcArgv(nullptr, &createArgc, createArgv, true));
            currentNewObject = nullptr;
            if (noCalls)
            {
               ip = failJump;
               NEXT;
            }
            SimObject* created = nullptr;
            const bool ok = CompiledEvalObjects::createObject(this, parentName, isDatablock, isInternal, isSingleton,
                                                              line, createArgc, createArgv, &created);
            currentNewObject = created;
            STOP_IF_UNWINDING();
            ip = ok ? ip + 6 : failJump;
            NEXT;
         }

         OPCODE(AddObject)
         {
            const bool placeAtRoot = code[ip++] != 0;
            curFNDocBlock = nullptr;
            curNSDocBlock = nullptr;
            NEED_INT(1);
            U32 id = 0;
            const bool ok =
               CompiledEvalObjects::addObject(currentNewObject, placeAtRoot, sIntStack[sIntTop], &id);
            STOP_IF_UNWINDING();
            if (!ok)
            {
               currentNewObject = nullptr;
               ip = failJump;
               NEXT;
            }
            if (placeAtRoot)
               sIntStack[sIntTop] = S64(id);
            else
               INT_PUSH(S64(id));
            NEXT;
         }

         OPCODE(EndObject)
            if (!code[ip++])
            {
               NEED_INT(1);
               --sIntTop;
            }
            NEXT;

         OPCODE(FinishObject)
            if (creationStack.size())
            {
               currentNewObject = creationStack.last().object;
               failJump = creationStack.last().failJump;
               creationStack.pop_back();
            }
            else
            {
               currentNewObject = nullptr;
               failJump = 0;
            }
            NEXT;

         OPCODE(JumpIfFloatFalse)
            NEED_FLOAT(1);
            ip = sFloatStack[sFloatTop--] == 0.0 ? code[ip] : ip + 1;
            NEXT;
         OPCODE(JumpIfFalse)
            NEED_INT(1);
            ip = sIntStack[sIntTop--] == 0 ? code[ip] : ip + 1;
            NEXT;
         OPCODE(JumpIfFloatTrue)
            NEED_FLOAT(1);
            JUMP_TO(sFloatStack[sFloatTop--] != 0.0 ? code[ip] : ip + 1);
         OPCODE(JumpIfTrue)
            NEED_INT(1);
            JUMP_TO(sIntStack[sIntTop--] != 0 ? code[ip] : ip + 1);
         OPCODE(JumpIfFalseKeep)
            NEED_INT(1);
            KEEP_JUMP(sIntStack, sIntTop, == 0);
            NEXT;
         OPCODE(JumpIfTrueKeep)
            NEED_INT(1);
            KEEP_JUMP(sIntStack, sIntTop, != 0);
            NEXT;
         OPCODE(Jump)
            JUMP_TO(code[ip]);

         OPCODE(Return)
            goto execFinished;
         OPCODE(ReturnVoid)
            STR.setStringValue("", 0);
            goto execFinished;

         // A store that ends a statement takes the statement's final pop of the stored value with it.
#define DROP_IF_NEXT(dropOpcode, top)                                                                            \
   if (code[ip] == Opcode::dropOpcode)                                                                           \
   {                                                                                                             \
      ++ip;                                                                                                      \
      --(top);                                                                                                   \
   }

         // A comparison is nearly always followed by the conditional jump that consumes it: the jump is
         // taken here without the result passing through the integer stack (which must have room for it
         // all the same, as it would without the shortcut).
#define FLOAT_COMPARE(name, op)                                                                                  \
   OPCODE(name)                                                                                                  \
   NEED_FLOAT(2);                                                                                                \
   compareResult = sFloatStack[sFloatTop] op sFloatStack[sFloatTop - 1];                                         \
   sFloatTop -= 2;                                                                                               \
   goto compared;
         FLOAT_COMPARISONS(FLOAT_COMPARE)
#undef FLOAT_COMPARE
         compared:
            if (sIntTop >= StackSize - 1)
            {
               fault = Fault::IntOverflow;
               goto faulted;
            }
            if (code[ip] == Opcode::JumpIfFalse)
            {
               ip = compareResult ? ip + 2 : code[ip + 1];
               NEXT;
            }
            if (code[ip] == Opcode::JumpIfTrue)
               JUMP_TO(compareResult ? code[ip + 1] : ip + 2);
            sIntStack[++sIntTop] = compareResult ? 1 : 0;
            NEXT;

#define INT_BINARY(name, expression)                                                                             \
   OPCODE(name)                                                                                                  \
   {                                                                                                             \
      NEED_INT(2);                                                                                               \
      const S64 left = sIntStack[sIntTop];                                                                       \
      const S64 right = sIntStack[sIntTop - 1];                                                                  \
      sIntStack[--sIntTop] = (expression);                                                                       \
      NEXT;                                                                                                      \
   }
         INT_BINARY_OPERATIONS(INT_BINARY)
#undef INT_BINARY

         OPCODE(IntNot)
            NEED_INT(1);
            sIntStack[sIntTop] = sIntStack[sIntTop] == 0 ? 1 : 0;
            NEXT;
         OPCODE(FloatNot)
         {
            NEED_FLOAT(1);
            const bool zero = sFloatStack[sFloatTop--] == 0.0;
            INT_PUSH(zero ? 1 : 0);
            NEXT;
         }
         OPCODE(IntComplement)
            NEED_INT(1);
            sIntStack[sIntTop] = ~sIntStack[sIntTop];
            NEXT;

#define FLOAT_BINARY(name, op)                                                                                   \
   OPCODE(name)                                                                                                  \
   NEED_FLOAT(2);                                                                                                \
   floatResult = sFloatStack[sFloatTop] op sFloatStack[sFloatTop - 1];                                           \
   --sFloatTop;                                                                                                  \
   goto floatComputed;
         FLOAT_BINARY_OPERATIONS(FLOAT_BINARY)
#undef FLOAT_BINARY
         // The result replaces the top of F. "%x++" and "%x += ..." store it into the variable they loaded
         // at once, a call argument or a return value turns it into text, an integer operation converts it:
         // that next instruction takes it from here.
         floatComputed:
            sFloatStack[sFloatTop] = floatResult;
            switch (code[ip])
            {
               case Opcode::SaveVarFloat:
                  ++ip;
                  if (state.currentVariable)
                     storeVariableFloat(state.currentVariable, floatResult);
                  DROP_IF_NEXT(FloatToNone, sFloatTop);
                  NEXT;
               case Opcode::FloatToString:
                  currentIp = ip++;
                  --sFloatTop;
                  STRING_OP(STR.setFloatValue(floatResult));
                  goto stringReady;
               case Opcode::FloatToInt:
                  currentIp = ip++;
                  --sFloatTop;
                  intOperand = ScriptNumbers::floatToS64(floatResult);
                  goto intOperandReady;
               default:
                  NEXT;
            }
         OPCODE(FloatNeg)
            NEED_FLOAT(1);
            sFloatStack[sFloatTop] = -sFloatStack[sFloatTop];
            NEXT;

         // A variable is nearly always made current to be loaded or stored at once: that next instruction
         // runs here too, sparing it a dispatch of its own.
         OPCODE(SetVar)
         {
            CLEAR_SELECTORS();
            const U32 word = code[ip++];
            const U32 slot = LocalCache::slot(word);
            if (locals.words[slot] == word)
               state.currentVariable = locals.entries[slot];
            else
               setCurrentVariable(state, locals, nameOrEmpty(word), &word);
            goto variableSelected;
         }
         OPCODE(SetVarCreate)
         {
            CLEAR_SELECTORS();
            const U32 word = code[ip++];
            const U32 slot = LocalCache::slot(word);
            if (locals.words[slot] == word)
               state.currentVariable = locals.entries[slot];
            else
               setCurrentVariableCreate(state, locals, nameOrEmpty(word), &word);
            goto variableSelected;
         }
         // The two most frequent followers are tested first, each by a conditional branch of its own, which
         // predicts better than one more indirect jump shared by every variable access.
         variableSelected:
            instruction = code[ip];
            if (instruction == Opcode::LoadVarFloat)
            {
               ++ip;
               goto loadVarFloat;
            }
            if (instruction == Opcode::SaveVarInt)
            {
               ++ip;
               goto saveVarInt;
            }
            switch (instruction)
            {
               case Opcode::LoadVarInt: ++ip; goto loadVarInt;
               case Opcode::LoadVarString: ++ip; goto loadVarString;
               case Opcode::SaveVarFloat: ++ip; goto saveVarFloat;
               case Opcode::SaveVarString: ++ip; goto saveVarString;
               default: NEXT;
            }
         OPCODE(SetVarIndexed)
            CLEAR_SELECTORS();
            setCurrentVariable(state, locals, StringTable::insert(STR.getStringValue()), nullptr);
            NEXT;
         OPCODE(SetVarIndexedCreate)
            CLEAR_SELECTORS();
            setCurrentVariableCreate(state, locals, StringTable::insert(STR.getStringValue()), nullptr);
            NEXT;

         // A number that goes on its stack is nearly always the left operand of the next instruction. With
         // the right operand on the stack and room to push (so that neither instruction would fail), that
         // instruction runs here on the number directly.
         OPCODE(LoadVarInt)
         loadVarInt:
            intOperand = variableInt(state.currentVariable);
         intOperandReady:
            if (sIntTop >= 1 && sIntTop < StackSize - 1)
            {
               const S64 left = intOperand;
               const S64 right = sIntStack[sIntTop];
               // The most frequent one first, by a branch of its own, as after a variable.
               instruction = code[ip];
               if (instruction == Opcode::IntMod)
               {
                  ++ip;
                  sIntStack[sIntTop] = intRemainder(left, right);
                  NEXT;
               }
               switch (instruction)
               {
                  case Opcode::IntAnd: ++ip; sIntStack[sIntTop] = left & right; NEXT;
                  case Opcode::IntOr: ++ip; sIntStack[sIntTop] = left | right; NEXT;
                  case Opcode::IntXor: ++ip; sIntStack[sIntTop] = left ^ right; NEXT;
                  case Opcode::IntShiftRight: ++ip; sIntStack[sIntTop] = shiftRight(left, right); NEXT;
                  case Opcode::IntShiftLeft: ++ip; sIntStack[sIntTop] = shiftLeft(left, right); NEXT;
                  default: break;
               }
            }
            INT_PUSH(intOperand);
            NEXT;
         OPCODE(LoadVarFloat)
         loadVarFloat:
            floatOperand = variableFloat(state.currentVariable);
         floatOperandReady:
            if (sFloatTop >= 1 && sFloatTop < StackSize - 1)
            {
               const F64 left = floatOperand;
               const F64 right = sFloatStack[sFloatTop];
               // As after a variable: the most frequent ones first, by branches of their own.
               instruction = code[ip];
               if (instruction == Opcode::FloatAdd)
               {
                  ++ip;
                  floatResult = left + right;
                  goto floatComputed;
               }
               if (instruction == Opcode::FloatLess)
               {
                  ++ip;
                  --sFloatTop;
                  compareResult = left < right;
                  goto compared;
               }
               switch (instruction)
               {
                  case Opcode::FloatSub: ++ip; floatResult = left - right; goto floatComputed;
                  case Opcode::FloatMul: ++ip; floatResult = left * right; goto floatComputed;
                  case Opcode::FloatDiv: ++ip; floatResult = left / right; goto floatComputed;
                  case Opcode::FloatEqual: ++ip; --sFloatTop; compareResult = left == right; goto compared;
                  case Opcode::FloatGreater: ++ip; --sFloatTop; compareResult = left > right; goto compared;
                  case Opcode::FloatGreaterEqual: ++ip; --sFloatTop; compareResult = left >= right; goto compared;
                  case Opcode::FloatLessEqual: ++ip; --sFloatTop; compareResult = left <= right; goto compared;
                  case Opcode::FloatNotEqual: ++ip; --sFloatTop; compareResult = left != right; goto compared;
                  default: break;
               }
            }
            FLOAT_PUSH(floatOperand);
            NEXT;
         OPCODE(LoadVarString)
         loadVarString:
            STRING_OP(loadVariableString(STR, state.currentVariable));
            goto stringReady;
         // A text is most often an argument of a call or the value a function returns: the push that closes
         // the argument, or the return, runs here without a dispatch of its own.
         stringReady:
            if (code[ip] == Opcode::Push)
            {
               currentIp = ip++;
               STRING_OP(STR.push());
               NEXT;
            }
            if (code[ip] == Opcode::Return)
            {
               currentIp = ip++;
               goto execFinished;
            }
            NEXT;

         OPCODE(SaveVarInt)
         saveVarInt:
            NEED_INT(1);
            if (state.currentVariable)
               storeVariableInt(state.currentVariable, S32(U32(U64(sIntStack[sIntTop]))));
            DROP_IF_NEXT(IntToNone, sIntTop);
            NEXT;
         OPCODE(SaveVarFloat)
         saveVarFloat:
            NEED_FLOAT(1);
            if (state.currentVariable)
               storeVariableFloat(state.currentVariable, sFloatStack[sFloatTop]);
            DROP_IF_NEXT(FloatToNone, sFloatTop);
            NEXT;
         OPCODE(SaveVarString)
         saveVarString:
            if (state.currentVariable)
            {
               // A local's number text waits until it is read as text; a global's is written now, since
               // native code (on any thread) reads globals and a read must not write.
               Dictionary::Entry* const variable = state.currentVariable;
               S32 number;
               if (STR.getCurrentNumber(&number))
               {
                  if (variable->name[0] == '$')
                     variable->setNumberText(STR.getStringValue(), number);
                  else
                     variable->setNumberTextLater(number);
               }
               else
                  state.currentVariable->setStringValue(STR.getStringValue());
            }
            if (code[ip] == Opcode::StringToNone)
               ++ip;
            NEXT;
#undef DROP_IF_NEXT

         OPCODE(SetObject)
         {
            selectorsHeld = true;
            regs.prevObject = regs.curObject;
            regs.prevId = regs.curId;
            const char* text = STR.getStringValue();
            regs.curObject = dStrchr(text, ' ') ? nullptr : Sim::findObject(text);
            regs.curId = regs.curObject ? regs.curObject->getId() : 0;
            NEXT;
         }
         OPCODE(SetObjectNew)
            selectorsHeld = true;
            regs.curObject = currentNewObject;
            regs.curId = regs.curObject ? regs.curObject->getId() : 0;
            NEXT;
         OPCODE(SetObjectInternal)
         {
            dropVanished(regs, currentNewObject);
            const bool recursive = code[ip++] != 0;
            const U32 id = CompiledEvalObjects::findInternalChild(this, currentIp, regs.curObject,
                                                                  STR.getStringValue(), recursive);
            INT_PUSH(S64(id));
            NEXT;
         }

         OPCODE(SetField)
            selectorsHeld = true;
            regs.prevField = regs.curField;
            dStrcpy(regs.prevFieldArray, regs.curFieldArray, sizeof(regs.prevFieldArray));
            regs.curField = nameOrEmpty(code[ip++]);
            regs.curFieldArray[0] = 0;
            NEXT;
         OPCODE(SetFieldIndex)
            dStrcpy(regs.curFieldArray, STR.getStringValue(), sizeof(regs.curFieldArray));
            NEXT;
         OPCODE(SetFieldType)
            dropVanished(regs, currentNewObject);
            if (regs.curObject)
               regs.curObject->setDynamicFieldType(S32(code[ip]), regs.curField, regs.curFieldArray);
            ++ip;
            NEXT;

         OPCODE(LoadFieldInt)
            dropVanished(regs, currentNewObject);
            if (regs.curObject)
            {
               const char* text = regs.curObject->getDataField(regs.curField, regs.curFieldArray);
               STOP_IF_UNWINDING();
               INT_PUSH(S64(U32(ScriptNumbers::textToS32(text))));
            }
            else
            {
               const char* source = regs.prevObject && regs.prevField
                                       ? regs.prevObject->getDataField(regs.prevField, regs.prevFieldArray)
                                       : STR.getStringValue();
               INT_PUSH(S64(ScriptNumbers::textToS32(valueComponent(source, regs.curField))));
            }
            NEXT;
         OPCODE(LoadFieldFloat)
            dropVanished(regs, currentNewObject);
            if (regs.curObject)
            {
               const char* text = regs.curObject->getDataField(regs.curField, regs.curFieldArray);
               STOP_IF_UNWINDING();
               FLOAT_PUSH(ScriptNumbers::textToFloat(text));
            }
            else
            {
               const char* source = regs.prevObject && regs.prevField
                                       ? regs.prevObject->getDataField(regs.prevField, regs.prevFieldArray)
                                       : STR.getStringValue();
               FLOAT_PUSH(ScriptNumbers::textToFloat(valueComponent(source, regs.curField)));
            }
            NEXT;
         OPCODE(LoadFieldString)
            dropVanished(regs, currentNewObject);
            if (regs.curObject)
            {
               const char* text = regs.curObject->getDataField(regs.curField, regs.curFieldArray);
               STOP_IF_UNWINDING();
               STRING_OP(STR.setStringValue(text));
            }
            else
            {
               const char* source = regs.prevObject && regs.prevField
                                       ? regs.prevObject->getDataField(regs.prevField, regs.prevFieldArray)
                                       : STR.getStringValue();
               STRING_OP(STR.setStringValue(valueComponent(source, regs.curField)));
            }
            NEXT;

         OPCODE(SaveFieldInt)
            NEED_INT(1);
            STRING_OP(STR.setIntValue(S32(U32(U64(sIntStack[sIntTop])))));
            goto saveField;
         OPCODE(SaveFieldFloat)
            NEED_FLOAT(1);
            STRING_OP(STR.setFloatValue(sFloatStack[sFloatTop]));
            goto saveField;
         OPCODE(SaveFieldString)
         saveField:
            dropVanished(regs, currentNewObject);
            if (regs.curObject)
            {
               // The value stays below a fresh start while the field is set, so that return buffers and any
               // script the object runs in response leave it intact.
               const char* value = STR.getStringValue();
               STRING_OP(STR.advance());
               regs.curObject->setDataField(regs.curField, regs.curFieldArray, value);
               STRING_POP_OP(STR.rewindTerminate());
               STOP_IF_UNWINDING();
            }
            else
            {
               setValueComponent(STR, state, regs);
               regs.prevObject = nullptr;
            }
            NEXT;

         // A text written from a number (a call's result, mostly) is not parsed back.
         OPCODE(StringToInt)
         {
            S32 number;
            intOperand = S64(U32(STR.getCurrentNumber(&number) ? number : ScriptNumbers::textToS32(STR.getStringValue())));
            goto intOperandReady;
         }
         OPCODE(StringToFloat)
         {
            S32 number;
            floatOperand = STR.getCurrentNumber(&number) ? F64(number) : ScriptNumbers::textToFloat(STR.getStringValue());
            goto floatOperandReady;
         }
         OPCODE(StringToNone)
            NEXT;
         OPCODE(FloatToInt)
            NEED_FLOAT(1);
            intOperand = ScriptNumbers::floatToS64(sFloatStack[sFloatTop--]);
            goto intOperandReady;
         OPCODE(FloatToString)
            NEED_FLOAT(1);
            STRING_OP(STR.setFloatValue(sFloatStack[sFloatTop--]));
            goto stringReady;
         OPCODE(FloatToNone)
            NEED_FLOAT(1);
            --sFloatTop;
            NEXT;
         OPCODE(IntToFloat)
         {
            NEED_INT(1);
            const S64 value = sIntStack[sIntTop--];
            FLOAT_PUSH(F64(value));
            NEXT;
         }
         OPCODE(IntToString)
            NEED_INT(1);
            STRING_OP(STR.setIntValue(S32(U32(U64(sIntStack[sIntTop--])))));
            goto stringReady;
         OPCODE(IntToNone)
            NEED_INT(1);
            --sIntTop;
            NEXT;

         OPCODE(LoadImmInt)
            INT_PUSH(S64(U64(code[ip++])));
            goto constantPushed;
         OPCODE(LoadImmFloat)
         {
            const U32 index = code[ip++];
            const F64 constant = curFloatTable ? curFloatTable[index] : 0.0;
            // "constant, SetVar of a cached local, LoadVarFloat, operation": the constant is the right
            // operand and the variable the left one, so the operation runs here on both without the
            // constant's trip through F (with the room the unfused sequence would have needed).
            if (code[ip] == Opcode::SetVar && code[ip + 2] == Opcode::LoadVarFloat && sFloatTop < StackSize - 2)
            {
               const U32 word = code[ip + 1];
               const U32 slot = LocalCache::slot(word);
               const U32 operation = code[ip + 3];
               if (locals.words[slot] == word && operation >= Opcode::FloatEqual && operation <= Opcode::FloatDiv &&
                   (operation <= Opcode::FloatNotEqual || operation >= Opcode::FloatAdd))
               {
                  CLEAR_SELECTORS();
                  currentIp = ip;
                  ip += 4;
                  state.currentVariable = locals.entries[slot];
                  const F64 left = variableFloat(state.currentVariable);
                  switch (operation)
                  {
                     case Opcode::FloatAdd: floatResult = left + constant; break;
                     case Opcode::FloatSub: floatResult = left - constant; break;
                     case Opcode::FloatMul: floatResult = left * constant; break;
                     case Opcode::FloatDiv: floatResult = left / constant; break;
                     case Opcode::FloatEqual: compareResult = left == constant; goto compared;
                     case Opcode::FloatGreater: compareResult = left > constant; goto compared;
                     case Opcode::FloatGreaterEqual: compareResult = left >= constant; goto compared;
                     case Opcode::FloatLess: compareResult = left < constant; goto compared;
                     case Opcode::FloatLessEqual: compareResult = left <= constant; goto compared;
                     default: compareResult = left != constant; goto compared;
                  }
                  ++sFloatTop;
                  goto floatComputed;
               }
            }
            FLOAT_PUSH(constant);
            goto constantPushed;
         }
         // A number constant is nearly always the right operand of an operation whose left operand is a
         // variable: the variable is selected here, without a dispatch of its own.
         constantPushed:
            instruction = code[ip];
            if (instruction == Opcode::SetVar)
            {
               currentIp = ip++;
               goto op_SetVar;
            }
            if (instruction == Opcode::SetVarCreate)
            {
               currentIp = ip++;
               goto op_SetVarCreate;
            }
            NEXT;
         OPCODE(TagToString)
         {
            patchOpcode(this, currentIp, Opcode::LoadImmString);
            char* text = curStringTable ? const_cast<char*>(curStringTable) + code[ip] : nullptr;
            if (text && text[0] != StringTagPrefixByte)
            {
               if (!gNetStringTable)
                  NetStringTable::create();
               const U32 id = gNetStringTable->addString(text);
               // Byte 1 and at most five digits: tagged entries are at least seven bytes long.
               dSprintf(text + 1, 6, "%u", id);
               text[0] = StringTagPrefixByte;
            }
            STRING_OP(STR.setStringValue(text ? text : ""));
            ++ip;
            NEXT;
         }
         OPCODE(LoadImmString)
         {
            const U32 offset = code[ip++];
            const char* text = curStringTable ? curStringTable + offset : "";
            STRING_OP(STR.setStringValue(text));
            // An integer constant that is a call's argument or a return value travels as its number, as a
            // computed one does (elsewhere the test would cost more than it spares).
            S32 number;
            if ((code[ip] == Opcode::Push || code[ip] == Opcode::Return) && ScriptNumbers::isIntegerText(text, &number))
               STR.setCurrentNumber(number);
            goto stringReady;
         }
         OPCODE(DocBlockString)
         {
            const char* text = curStringTable ? curStringTable + code[ip] : "";
            ++ip;
            const char* classTag = dStrstr(text, "@class");
            if (!classTag)
               classTag = dStrstr(text, "\\class");
            if (classTag)
            {
               const char* p = classTag + 6;
               if (*p)
                  ++p; // the separator after the tag
               U32 length = 0;
               while (*p && *p != ' ' && *p != '\n' && length < sizeof(nsDocBlockClass) - 1)
                  nsDocBlockClass[length++] = *p++;
               nsDocBlockClass[length] = 0;
               curNSDocBlock = p;
            }
            else
               curFNDocBlock = text;
            selectorsHeld = true;
            NEXT;
         }
         OPCODE(LoadImmIdent)
            STRING_OP(STR.setStringValue(nameOrEmpty(code[ip++])));
            NEXT;

         OPCODE(CallResolve)
         {
            StringTableEntry fnName = nameOrEmpty(code[ip]);
            StringTableEntry fnNamespace = IdentTable::nameOf(code[ip + 1]);
            Namespace::Entry* entry = CompiledEvalCalls::resolveFunction(this, currentIp, fnName, fnNamespace);
            if (!entry)
            {
               callIsMethod = false;
               callResult = "";
               goto callEnds;
            }
            code[ip + 1] = callSiteFor(fnNamespace, fnName, entry);
            patchOpcode(this, currentIp, Opcode::Call);
            instruction = Opcode::Call;
            goto dispatch;
         }

         OPCODE(Call)
         {
            StringTableEntry fnName = nameOrEmpty(code[ip]);
            const U32 callType = code[ip + 2];
            if (state.getStackDepth())
            {
               Dictionary& frame = state.getCurrentFrame();
               frame.code = this;
               frame.ip = currentIp;
            }

            U32 callArgc;
            const char* callArgv[StringStack::MaxArgs + 1];
            // The texts of pushed numbers are written only for a callee that reads them as texts. A script
            // callee binds its arguments from the frame: argv is gathered first only for a method call,
            // which names its object there, and otherwise just before a native callee runs.
            const bool argvGathered = callType == CallType::MethodCall;
            if (argvGathered)
            {
               STRING_POP_OP(STR.getArgcArgv(fnName, &callArgc, callArgv, false, false));
            }
            else
            {
               STRING_POP_OP(STR.getArgc(&callArgc));
            }

            Namespace* ns = nullptr;
            Namespace::Entry* entry = nullptr;
            CompiledEvalCalls::MethodTarget method;
            callSavedThis = state.thisObject;
            callIsMethod = callType == CallType::MethodCall;
            callResult = "";
            if (callType == CallType::FunctionCall)
               entry = callSiteEntry(code[ip + 1]);
            else if (callIsMethod)
            {
               // An object named by its id number is found by that number: its text is neither written nor
               // read back (the text would name the same object).
               S32 objectId;
               SimObject* object = nullptr;
               if (callArgc > 1 && STR.getFrameArgumentNumber(0, &objectId) && objectId >= 0)
                  object = Sim::findObjectById(SimObjectId(objectId));
               if (!object)
                  STR.writeArgumentNumbers();
               if (!CompiledEvalCalls::findMethod(this, currentIp, fnName, callArgc, callArgv, state, &method, object))
                  goto callEnds;
               ns = method.ns;
               entry = method.entry;
            }
            else
               entry = CompiledEvalCalls::findParent(thisNamespace, fnName, &ns);

            // Documentation markers share the entry list but are never callable.
            if (entry && entry->mType < Namespace::Entry::ConsoleFunctionType)
               entry = nullptr;

            if (!entry || noCalls)
            {
               STR.writeArgumentNumbers();
               if (!noCalls && !method.routed)
                  CompiledEvalCalls::reportUnknownCommand(this, currentIp, fnName,
                                                          callIsMethod ? state.thisObject : nullptr, ns);
               callResult = method.routed ? method.routedResult : "";
               goto callEnds;
            }

            if (entry->mType == Namespace::Entry::ConsoleFunctionType)
            {
               const char* result = "";
               if (entry->mFunctionOffset && entry->mCode)
               {
                  sCallerTakesNumber = true;
                  result = entry->mCode->exec(entry->mFunctionOffset, fnName, entry->mNamespace, callArgc,
                                              callArgv, false, entry->mPackage, -1);
                  sCallerTakesNumber = false;
               }
               // A number returned stays a number, its text unwritten.
               S32 resultNumber = 0;
               const bool numbered = result == STR.getStart() && STR.getCurrentNumber(&resultNumber);
               STRING_POP_OP(STR.popFrame());
               if (numbered)
               {
                  STRING_OP(STR.setIntValue(resultNumber));
               }
               else
               {
                  STRING_OP(STR.setStringValue(result));
               }
               if (callIsMethod)
                  state.thisObject = callSavedThis;
               STOP_IF_UNWINDING();
               ip += 3;
               // A number returned is nearly always used as a number at once: that conversion runs here.
               if (numbered && code[ip] == Opcode::StringToInt)
               {
                  currentIp = ip++;
                  intOperand = S64(U32(resultNumber));
                  goto intOperandReady;
               }
               if (numbered && code[ip] == Opcode::StringToFloat)
               {
                  currentIp = ip++;
                  floatOperand = F64(resultNumber);
                  goto floatOperandReady;
               }
               NEXT;
            }

            if (argvGathered)
               STR.writeArgumentNumbers();
            else
               STR.getArgcArgv(fnName, &callArgc, callArgv, false);
            if (!CompiledEvalCalls::nativeCallAllowed(this, currentIp, entry, ns, fnName, callArgc))
               goto callEnds;

            // A native result goes where the next instruction wants it: a number used as a number never
            // becomes text. A number nothing uses still becomes S.cur, which an evaluated text returns
            // when the call was its last statement.
            const Namespace::Entry::NativeResult result =
               entry->callNative(state.thisObject, S32(callArgc), callArgv);
            STRING_POP_OP(STR.popFrame());
            const U32 next = code[ip + 3];
            ip += 3;
            switch (result.kind)
            {
               case Namespace::Entry::NativeResult::Text:
                  if (result.text == STR.getStringValue())
                     STR.setLength(U32(dStrlen(result.text)));
                  else
                     STRING_OP(STR.setStringValue(result.text));
                  break;
               case Namespace::Entry::NativeResult::Nothing:
                  if (next != Opcode::StringToNone)
                     CompiledEvalCalls::warnVoidResultUsed(this, currentIp, fnName, functionName);
                  STRING_OP(STR.setStringValue("", 0));
                  break;
               case Namespace::Entry::NativeResult::Float:
                  if (next == Opcode::StringToInt)
                     INT_PUSH(ScriptNumbers::floatToS64(result.number));
                  else if (next == Opcode::StringToFloat)
                     FLOAT_PUSH(result.number);
                  else
                  {
                     STRING_OP(STR.setFloatValue(result.number));
                     break;
                  }
                  ++ip;
                  break;
               case Namespace::Entry::NativeResult::Integer:
                  if (next == Opcode::StringToInt)
                     INT_PUSH(result.integer);
                  else if (next == Opcode::StringToFloat)
                     FLOAT_PUSH(F64(result.integer));
                  else
                  {
                     STRING_OP(STR.setIntValue(S32(result.integer)));
                     break;
                  }
                  ++ip;
                  break;
            }
            if (callIsMethod)
               state.thisObject = callSavedThis;
            STOP_IF_UNWINDING();
            NEXT;
         }
         // A call that does not run: its argument frame goes, callResult becomes S.cur.
         callEnds:
            STRING_POP_OP(STR.popFrame());
            STRING_OP(STR.setStringValue(callResult));
            if (callIsMethod)
               state.thisObject = callSavedThis;
            ip += 3;
            NEXT;

         OPCODE(AdvanceString)
            STRING_OP(STR.advance());
            NEXT;
         OPCODE(AdvanceStringAppendChar)
            STRING_OP(STR.advanceChar(char(code[ip++])));
            NEXT;
         OPCODE(AdvanceStringComma)
            STRING_OP(STR.advanceChar('_'));
            NEXT;
         OPCODE(AdvanceStringNull)
            STRING_OP(STR.advanceChar(0));
            NEXT;
         OPCODE(RewindString)
            STRING_POP_OP(STR.rewind());
            NEXT;
         OPCODE(TerminateRewindString)
            STRING_POP_OP(STR.rewindTerminate());
            NEXT;
         OPCODE(CompareString)
         {
            bool equal = false;
            STRING_POP_OP(STR.compare(&equal));
            INT_PUSH(equal ? 1 : 0);
            NEXT;
         }
         OPCODE(Push)
            STRING_OP(STR.push());
            NEXT;
         OPCODE(PushFrame)
            STRING_OP(STR.pushFrame());
            NEXT;

         OPCODE(Assert)
         {
            NEED_INT(1);
            const bool holds = sIntStack[sIntTop--] != 0;
            const char* message = curStringTable ? curStringTable + code[ip] : "";
            ++ip;
            if (!holds)
            {
               U32 line, savedOpcode;
               lookupIp(currentIp, &line, &savedOpcode);
               if (PlatformAssert::processAssert(PlatformAssert::Fatal, name ? name : "eval", line, message))
               {
                  TelnetDebugger* debugger = TelnetDebugger::get();
                  if (debugger && debugger->isConnected() && line)
                     debugger->breakProcess();
                  else
                     dDebugBreak();
               }
            }
            NEXT;
         }

         OPCODE(Break)
         {
            if (state.getStackDepth())
            {
               Dictionary& frame = state.getCurrentFrame();
               frame.code = this;
               frame.ip = currentIp;
            }
            U32 line, savedOpcode;
            lookupIp(currentIp, &line, &savedOpcode);
            if (line)
               if (TelnetDebugger* debugger = TelnetDebugger::get())
                  debugger->executionStopped(this, line);
            if (savedOpcode == Opcode::Break)
               goto execFinished; // a breakpoint that saved itself would never end
            instruction = savedOpcode;
            goto dispatch;
         }

         default:
         op_Invalid:
            // Opcode 86 and above: leave as Return does, keeping S.cur.
            goto execFinished;
      }
   }

faulted:
   reportFault(this, currentIp, fault);
   sUnwinding = true;

execFinished:
#undef OPCODE
#undef NEXT
#undef NEED_INT
#undef NEED_FLOAT
#undef INT_PUSH
#undef FLOAT_PUSH
#undef STRING_OP
#undef STRING_POP_OP
#undef STOP_IF_UNWINDING
#undef CLEAR_SELECTORS
#undef JUMP_TO

   if (sUnwinding)
   {
      // Back to the state at entry: nothing this run left on the stacks survives it.
      sIntTop = intMark;
      sFloatTop = floatMark;
      STR.restore(stringMark);
      state.thisObject = thisObjectAtEntry;
      CompiledEvalObjects::abandon(currentNewObject);
   }

   if (debuggerConnected && newFrame && TelnetDebugger::get())
      TelnetDebugger::get()->popStackFrame();
   state.popFrame();

   if (!argv)
   {
      // A file's or text's top-level code runs once: its constants are not needed again.
      dFree(globalStrings);
      globalStrings = nullptr;
      globalStringsMaxLen = 0;
      dFree(globalFloats);
      globalFloats = nullptr;
      globalFloatCount = 0;
   }
   else if (state.traceOn)
      CompiledEvalCalls::traceLeaving(packageName, thisNamespace, thisFunctionName, STR.getStringValue());

   setCurrentBlock(saveCodeBlock);
   if (saveCodeBlock && saveCodeBlock->name)
   {
      Con::gCurrentFile = saveCodeBlock->name;
      Con::gCurrentRoot = saveCodeBlock->mRoot;
   }

   if (--sExecDepth == 0)
      sUnwinding = false;
   const char* result = callerTakesNumber ? STR.getStart() : STR.getStringValue();
   release();
   return result;
}
