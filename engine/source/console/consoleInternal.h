// The console's internal tables: namespaces of functions (with packages and parent links), dictionaries
// of variables, and the evaluation state that holds the globals and the stack of local frames.
#pragma once

#include "console/console.h"
#include "core/dataChunker.h"
#include "core/util/str.h"
#include "core/util/tVector.h"

class AbstractClassRep;
class Dictionary;

/// A named table of console functions with a parent link. Lookup walks from a namespace up its parents
/// through one table that is rebuilt lazily after any change; packages layer replacement functions over
/// existing namespaces and can be switched on and off.
class Namespace
{
public:
   /// One function (or documentation marker) of a namespace.
   struct Entry
   {
      enum
      {
         ScriptCallbackType = -4,
         GroupMarker = -3,
         OverloadMarker = -2,
         InvalidFunctionType = -1,
         ConsoleFunctionType = 0,
         StringCallbackType,
         IntCallbackType,
         FloatCallbackType,
         VoidCallbackType,
         BoolCallbackType,
      };

      Namespace* mNamespace = nullptr;
      Entry* mNext = nullptr;
      StringTableEntry mFunctionName = nullptr;
      S32 mType = InvalidFunctionType;
      S32 mMinArgs = 0;
      S32 mMaxArgs = 0;
      const char* mUsage = nullptr;
      StringTableEntry mPackage = nullptr;
      bool mToolOnly = false;
      CodeBlock* mCode = nullptr;
      U32 mFunctionOffset = 0;
      union
      {
         StringCallback mStringCallbackFunc;
         IntCallback mIntCallbackFunc;
         FloatCallback mFloatCallbackFunc;
         VoidCallback mVoidCallbackFunc;
         BoolCallback mBoolCallbackFunc;
         const char* mGroupName;
      } cb = {nullptr};

      /// A native function's result before it becomes text.
      struct NativeResult
      {
         enum Kind
         {
            Nothing, ///< a void function, or an entry that is not a native function
            Text,
            Integer, ///< integer and bool functions
            Float,
         };
         Kind kind = Nothing;
         const char* text = "";
         S64 integer = 0;
         F64 number = 0.0;
      };

      /// Drops the code reference and, for script functions, the owned usage text.
      void clear();
      /// Calls a native function's callback on object, without the checks execute makes first.
      NativeResult callNative(SimObject* object, S32 argc, const char** argv) const;
      /// Runs the entry: checks tools-only and the argument count, calls the callback and converts its
      /// result to text. Wrong counts print the usage and return "".
      const char* execute(S32 argc, const char** argv, ExprEvalState* state);
   };

   StringTableEntry mName = nullptr;
   StringTableEntry mPackage = nullptr;
   Namespace* mParent = nullptr;
   Namespace* mNext = nullptr;
   AbstractClassRep* mClassRep = nullptr;
   S32 mRefCountToParent = 0;
   const char* mUsage = nullptr;
   bool mCleanUpUsage = false;
   Entry* mEntryList = nullptr;
   Entry** mHashTable = nullptr;
   U32 mHashSize = 0;
   U32 mHashSequence = 0;
   bool mOwnsHashTable = false; ///< built for this namespace, not shared with its parent
   U32 mChildCount = 0;         ///< namespaces whose parent link (classLinkTo) points here
   const char* lastUsage = nullptr;

   // --- the namespace list
   static void init();
   static void shutdown();
   static Namespace* global();
   static Namespace* getGlobalNamespace() { return global(); }
   /// The namespace of (name, package), created at the head of the list when missing.
   static Namespace* find(StringTableEntry name, StringTableEntry package = nullptr);
   static Namespace* getFirst() { return mNamespaceList; }
   Namespace* getNext() const { return mNext; }
   Namespace* getParent() const { return mParent; }
   StringTableEntry getName() const { return mName; }
   StringTableEntry getPackage() const { return mPackage; }
   const char* getUsage() const { return mUsage; }
   void setUsage(const char* usage);
   AbstractClassRep* getClassRep() const { return mClassRep; }

   // --- parent links
   bool classLinkTo(Namespace* parent);
   bool unlinkClass(Namespace* parent);

   // --- definitions
   Entry* createLocalEntry(StringTableEntry name);
   void addFunction(StringTableEntry name, CodeBlock* cb, U32 functionOffset, const char* usage = nullptr);
   void addCommand(StringTableEntry name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void markGroup(const char* groupName, const char* usage);
   void addOverload(const char* name, const char* usage);
   void addScriptCallback(const char* callbackName, const char* usage);
   /// Releases every entry's code and script usage.
   void clearEntries();

   // --- lookup
   Entry* lookup(StringTableEntry name);
   /// Every visible entry (nearest definition of each name), sorted by name ignoring case.
   void getEntryList(Vector<Entry*>* outList);
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);
   /// Invalidates every namespace's lookup table.
   static void trashCache();
   /// Changes whenever any lookup may give a different answer, so that remembered answers are looked up again.
   static U32 getCacheSequence() { return mCacheSequence; }

   // --- packages
   static bool isPackage(StringTableEntry name);
   static void activatePackage(StringTableEntry name);
   static void deactivatePackage(StringTableEntry name);
   static void unlinkPackages();
   static void relinkPackages();
   static U32 getActivePackagesCount() { return mNumActivePackages; }
   static StringTableEntry getActivePackage(U32 index);

   /// The tab-completion rule shared by functions and variables (all comparisons ignore case).
   static bool canTabComplete(const char* prevText, const char* bestMatch, const char* newText, S32 baseLen,
                              bool forward);

private:
   Namespace* getBase();
   /// The parent link of this namespace changed: invalidates the lookup tables that see it.
   void parentChanged();
   bool hashTableValid() const { return mHashTable && mHashSequence == mTableSequence; }
   void buildHashTable();
   void setEntryOwners();
   static Entry* allocEntry();
   static void swapEntryLists(Namespace* a, Namespace* b);

   static Namespace* mNamespaceList;
   static Namespace* mGlobalNamespace;
   static U32 mCacheSequence;
   static U32 mTableSequence;
   static U32 mDiscardedTableBytes;
   static U32 mNumActivePackages;
   static U32 mOldNumActivePackages;
   static StringTableEntry mActivePackages[Con::MaxActivePackages];
};

/// A table of variables: the globals ("$" names) or the locals of one running function ("%" names).
class Dictionary
{
public:
   /// One variable: a text, an integer or a float, or a binding to native storage of a console type.
   struct Entry
   {
      enum
      {
         /// A text variable whose text is the "%d" text of ival, not yet written into sval: it reads,
         /// exports and lists exactly as that text (getStringValue writes it on first use).
         TypeInternalNumberText = -4,
         TypeInternalInt = -3,
         TypeInternalFloat = -2,
         TypeInternalString = -1,
      };

      StringTableEntry name;
      Entry* nextEntry = nullptr;
      S32 type = TypeInternalString;
      S32 ival = 0; ///< beside type, so that an entry has no padding
      char* sval;
      F64 fval = 0.0; ///< the full value of a number; integers and texts read as floats through it
      U32 bufferLen = 0;
      void* dataPtr = nullptr;

      explicit Entry(StringTableEntry name);
      ~Entry();
      Entry(const Entry&) = delete;
      Entry& operator=(const Entry&) = delete;

      S32 getIntValue();
      F64 getFloatValue();
      const char* getStringValue();
      void setIntValue(S32 val);
      void setFloatValue(F64 val);
      void setStringValue(const char* value);
      /// setStringValue of a text known to be the "%d" text of number (it is not parsed again).
      void setNumberText(const char* value, S32 number);
      /// setNumberText of the "%d" text of number, which is written only when the text is read.
      void setNumberTextLater(S32 number)
      {
         if (type >= 0)
         {
            setIntValue(number);
            return;
         }
         ival = number;
         fval = F64(number);
         type = TypeInternalNumberText;
      }
      /// Frees the text buffer, returning to the shared empty text.
      void freeBuffer();

   private:
      /// Stores a text; its numbers are *number when given, else parsed from it.
      void storeText(const char* value, const S32* number);
      /// Copies a text shorter than 16 bytes into the buffer in one pass, when the buffer has room and the
      /// text does not lie inside it; false otherwise (the buffer may then hold part of the text).
      bool copyShortText(const char* value);
   };

   /// Buckets shared by every frame that refers to the same locals; freed only by its owner.
   struct HashTableData
   {
      Dictionary* owner;
      S32 size;
      S32 count;
      Entry** data;
      /// While size is at most 64: bit i set when bucket i may hold entries, so that emptying a frame visits
      /// only those buckets.
      U64 usedBuckets;
   };

   HashTableData* hashTable = nullptr;
   ExprEvalState* exprState = nullptr;
   /// A function frame keeps the entries of the parameters it bound, in order, while they are all it
   /// holds: the next call of a function with the same parameter names rebinds them in place (see
   /// ExprEvalState::pushFrame and resetKeepingParameters). Only valid while keptValid.
   static constexpr U32 MaxKeptParameters = 20;
   /// Buckets of a fresh table.
   static constexpr S32 InitialBuckets = 15;
   Entry* kept[MaxKeptParameters];
   U32 keptCount = 0;
   bool keptValid = false;
   /// The parameter name words of the call that bound the kept entries, and CodeBlock::getFreedCodeCount
   /// then: while no code was freed, a call naming its parameters by the same words binds the same names.
   const U32* keptNames = nullptr;
   U32 keptCodeCount = 0;
   StringTableEntry scopeName = nullptr;
   Namespace* scopeNamespace = nullptr;
   CodeBlock* code = nullptr;
   U32 ip = 0;

   Dictionary();
   Dictionary(ExprEvalState* state, Dictionary* ref = nullptr);
   ~Dictionary();
   Dictionary(const Dictionary&) = delete;
   Dictionary& operator=(const Dictionary&) = delete;

   /// Stores the state and shares ref's table, or makes a table of 15 empty buckets of its own.
   void setState(ExprEvalState* state, Dictionary* ref = nullptr);

   Entry* lookup(StringTableEntry name);
   Entry* add(StringTableEntry name);
   void remove(Entry* entry);
   /// Frees every entry; back to 15 buckets.
   void reset();
   /// Records entries, the parameters just bound in order, as the ones to keep (see kept).
   void keepParameters(Entry* const* entries, U32 count);
   /// reset, except that a frame holding exactly its kept parameters keeps them.
   inline void resetKeepingParameters();

   const char* getVariable(StringTableEntry name, bool* valid = nullptr);
   void setVariable(StringTableEntry name, const char* value);
   void addVariable(const char* name, S32 type, void* dataPtr);
   bool removeVariable(StringTableEntry name);
   /// Removes every variable whose name matches the wildcard pattern, ignoring case.
   void deleteVariables(const char* pattern);
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);

   /// Writes "name = value;" for every variable matching the pattern, sorted by name ignoring case: to
   /// fileName (lines end in CR LF; appended when append is set) or, without one, to the console.
   void exportVariables(const char* pattern, const char* fileName, bool append);
   /// The same selection as lists of names and values.
   void exportVariables(const char* pattern, Vector<String>* names, Vector<String>* values);

   S32 getCount() const { return hashTable ? hashTable->count : 0; }
   S32 getBucketCount() const { return hashTable ? hashTable->size : 0; }

private:
   /// Releases every entry of one bucket and empties it.
   void releaseBucket(U32 index);
   void collectMatching(const char* pattern, Vector<Entry*>& out);
   static void freeTable(HashTableData* table);
};

/// The interpreter's evaluation state: the current "this" object, the global variables and the stack of
/// local frames (its depth is the call depth).
class ExprEvalState
{
public:
   SimObject* thisObject = nullptr;
   Dictionary::Entry* currentVariable = nullptr;
   bool traceOn = false;
   Dictionary globalVars;
   Vector<Dictionary*> stack;

   ExprEvalState();
   ~ExprEvalState();
   ExprEvalState(const ExprEvalState&) = delete;
   ExprEvalState& operator=(const ExprEvalState&) = delete;

   /// A frame from the reused ones (or a new one), empty unless mayKeepParameters: then it may still hold
   /// the kept parameters of its last call (Dictionary::kept), for the caller to rebind or reset.
   void pushFrame(StringTableEntry frameName, Namespace* ns, bool mayKeepParameters = false);
   /// A frame sharing the locals of the frame at stackIndex.
   void pushFrameRef(S32 stackIndex);
   void popFrame();

   U32 getStackDepth() const { return stack.size(); }
   Dictionary& getCurrentFrame() { return *stack.last(); }

private:
   /// Emptied frames kept for reuse by the next calls.
   static constexpr U32 MaxFreeFrames = 256;
   Vector<Dictionary*> mFreeFrames;
};

extern ExprEvalState gEvalState;

// Every script call pushes and pops a frame: these stay inline.

inline void ExprEvalState::pushFrame(StringTableEntry frameName, Namespace* ns, bool mayKeepParameters)
{
   // Frames of finished calls are kept, emptied, for the next calls.
   Dictionary* frame;
   if (mFreeFrames.size())
   {
      frame = mFreeFrames.last();
      mFreeFrames.pop_back();
      if (frame->keptValid && !mayKeepParameters)
         frame->reset();
   }
   else
      frame = new Dictionary(this);
   frame->scopeName = frameName;
   frame->scopeNamespace = ns;
   frame->code = nullptr;
   frame->ip = 0;
   stack.push_back(frame);
   currentVariable = nullptr;
}

inline void Dictionary::resetKeepingParameters()
{
   // Exactly the kept entries are left when nothing else was added (adding counts) and nothing removed
   // (removing drops the record).
   if (keptValid && hashTable->count == S32(keptCount) && hashTable->size == InitialBuckets)
   {
      if (exprState)
         exprState->currentVariable = nullptr;
      return;
   }
   reset();
}

inline void ExprEvalState::popFrame()
{
   if (!stack.size())
      return;
   Dictionary* last = stack.last();
   stack.pop_back();
   currentVariable = nullptr;
   if (last->hashTable && last->hashTable->owner == last && mFreeFrames.size() < MaxFreeFrames)
   {
      last->resetKeepingParameters();
      mFreeFrames.push_back(last);
      return;
   }
   delete last;
}

namespace Con
{
   /// Native storage of the console's own bound variables.
   extern bool gWarnUndefinedScriptVariables; ///< $Con::warnUndefinedVariables
   extern bool gLogBufferEnabled;             ///< $Con::logBufferEnabled
   extern bool gUseTimestamp;                 ///< $pref::Console::useTimestamp
   extern S32 gPrintLevel;                    ///< $Con::printLevel
   extern StringTableEntry gCurrentFile;      ///< $Con::File
   extern StringTableEntry gCurrentRoot;      ///< $Con::Root
   extern bool gAlwaysUseDebugOutput;         ///< $pref::Console::alwaysUseDebugOutput
   extern String gInstantGroup;               ///< $instantGroup

   /// Enables or disables printing (Con::init and Con::shutdown).
   void setActive(bool active);
   /// Closes a kept-open log file (Con::shutdown).
   void closeLogFile();
}

/// Hash of an interned name: its address without the low bits that alignment fixes.
inline U32 HashPointer(StringTableEntry ptr)
{
   return U32(reinterpret_cast<uintptr_t>(ptr) >> 2);
}
