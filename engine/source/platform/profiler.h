// The profiler: code brackets the work it wants measured with a named block ("class_operation"), and the
// profiler keeps a call tree of their times, read from the processor's time-stamp counter, with totals
// per name. It measures the main thread only. Scripts switch it on and off (the change takes effect when
// the outermost block is next left), enable single blocks by name or prefix, and ask for a report on the
// console or in a file, which is written when the outermost block is left, so no block is open meanwhile.
#pragma once

#include "platform/types.h"

#include <atomic>

struct ProfilerData;

/// One block name: a static object at the block's site, registered on first use, never removed.
struct ProfilerRootData
{
   typedef std::atomic<ProfilerRootData*> List;

   /// Puts the name in front of the list (the process-wide one unless a test gives its own).
   explicit ProfilerRootData(const char* name, List* list = &sRootList);
   ProfilerRootData(const ProfilerRootData&) = delete;
   ProfilerRootData& operator=(const ProfilerRootData&) = delete;

   const char* mName;
   U32 mNameHash;
   ProfilerData* mFirstProfilerData = nullptr; ///< the tree nodes of this name
   ProfilerRootData* mNextRoot = nullptr;
   F64 mTotalTime = 0; ///< ticks in blocks of this name, children included
   F64 mSubTime = 0;   ///< ticks of those spent in child blocks
   S32 mTotalInvokeCount = 0;
   bool mEnabled = true;

   static List sRootList;
};

/// One node of the call tree: a name under one parent.
struct ProfilerData
{
   static constexpr U32 HashBuckets = 32;

   ProfilerRootData* mRoot = nullptr; ///< none for the tree's root ("ROOT")
   ProfilerData* mNextForRoot = nullptr;
   ProfilerData* mNextProfilerData = nullptr;
   ProfilerData* mNextHash = nullptr;
   ProfilerData* mParent = nullptr;
   ProfilerData* mNextSibling = nullptr;
   ProfilerData* mFirstChild = nullptr;
   ProfilerData* mChildHash[HashBuckets] = {};
   ProfilerData* mLastSeenChild = nullptr;
   U32 mHash = 0;
   S32 mSubDepth = 0; ///< nested entries counted but not measured
   S32 mInvokeCount = 0;
   U64 mStartTime = 0;
   F64 mTotalTime = 0;
   F64 mSubTime = 0;
};

class Profiler
{
public:
   static constexpr S32 MaxStackDepth = 256;
   static constexpr U32 DumpFileNameSize = 256;

   /// Where the ticks come from: the time-stamp counter unless a test scripts its own.
   typedef U64 (*TickSource)(void* context);

   /// Reads the roots of the given list (the process-wide one by default).
   explicit Profiler(ProfilerRootData::List* roots = &ProfilerRootData::sRootList);
   ~Profiler();
   Profiler(const Profiler&) = delete;
   Profiler& operator=(const Profiler&) = delete;

   void setTickSource(TickSource source, void* context);
   /// Binds the thread to one processor while enabled (on by default; tests may leave the thread be).
   void setBindsProcessor(bool binds) { mBindsProcessor = binds; }

   /// Enter and leave a block; leaving names the block it expects, or none to skip the check.
   void hashPush(ProfilerRootData* root);
   void hashPop(ProfilerRootData* expected = nullptr);

   /// Resets, then enables or disables every root named (a name ending in '*' selects by prefix).
   void enableMarker(const char* name, bool enabled);
   /// Drops every node and zeroes every total; measuring stops until the next outermost pop.
   void reset();
   /// Takes effect when the outermost block is next left.
   void enable(bool enabled) { mNextEnable = enabled; }
   /// Requests a report on the console at the next outermost pop.
   void dumpToConsole();
   /// Requests a report into the file; false, with an error line and no request, for a name longer than
   /// 255 characters.
   bool dumpToFile(const char* fileName);

   bool isEnabled() const { return mEnabled; }
   bool isEnableRequested() const { return mNextEnable; }
   bool isDumpRequested() const { return mDumpToConsole || mDumpToFile; }
   const char* getDumpFileName() const { return mDumpFileName; }
   S32 getStackDepth() const { return mStackDepth; }
   const ProfilerData* getRootNode() const { return mRootData; }

private:
   U64 ticks() { return mTickSource(mTickContext); }
   void dump();
   void freeNodes();
   void bindProcessor(bool bind);

   ProfilerData* mCurrent;
   ProfilerData* mProfileList = nullptr;
   ProfilerData* mRootData;
   bool mEnabled = false;
   S32 mStackDepth = 0;
   bool mNextEnable = false;
   bool mDumpToConsole = false;
   bool mDumpToFile = false;
   char mDumpFileName[DumpFileNameSize] = {};

   ProfilerRootData::List* mRoots;
   TickSource mTickSource;
   void* mTickContext = nullptr;
   bool mBindsProcessor = true;
   bool mBound = false;
};

/// The process-wide profiler; null outside the library's lifetime.
extern Profiler* gProfiler;

/// Pushes a block on construction and pops it at every exit of the scope.
class ScopedProfiler
{
public:
   explicit ScopedProfiler(ProfilerRootData* root) : mRoot(root)
   {
      if (gProfiler)
         gProfiler->hashPush(mRoot);
   }
   ~ScopedProfiler()
   {
      if (gProfiler)
         gProfiler->hashPop(mRoot);
   }
   ScopedProfiler(const ScopedProfiler&) = delete;
   ScopedProfiler& operator=(const ScopedProfiler&) = delete;

private:
   ProfilerRootData* mRoot;
};

/// Measures the enclosing scope as the block `name` (an identifier).
#define PROFILE_SCOPE(name)                                                                                  \
   static ProfilerRootData pdata##name##obj(#name);                                                          \
   ScopedProfiler scopedProfiler##name##obj(&pdata##name##obj)
