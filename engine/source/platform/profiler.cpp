// The profiler's call tree, its report, and the console functions that drive it.
#include "platform/profiler.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "core/stringTable.h"
#include "platform/platformAssert.h"
#include "platform/platformString.h"
#include "platform/threads/nativeThread.h"
#include "platform/threads/thread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

// Keeps a tree of timed blocks, one node per name under each parent, beside totals per name.
// hashPush steps down into a child and stamps its start; hashPop charges the elapsed ticks to the
// node, its name and its parent, then steps back up. Enable changes and reports are only requested
// by their setters: hashPop carries them out once the stack depth is back at 0, when no block is
// open. Pushes and pops must therefore pair up on the main thread, the only one counted. The
// profiler owns the nodes, but not the names in the root list.
ProfilerRootData::List ProfilerRootData::sRootList{nullptr};

ProfilerRootData::ProfilerRootData(const char* name, List* list) : mName(name), mNameHash(hashString(name))
{
   // Sites register on first use, possibly on several threads at once.
   ProfilerRootData* head = list->load();
   // A failed exchange reloads head, so mNextRoot is set again before each try; a root is thus
   // linked to the rest of the list before others can see it.
   do
      mNextRoot = head;
   while (!list->compare_exchange_weak(head, this));
}

namespace
{
   U64 readTimeStampCounter(void*)
   {
#if defined(__x86_64__) || defined(__i386__)
      return __rdtsc();
#else
      return U64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count());
#endif
   }

   F64 percent(F64 part, F64 whole)
   {
      return 100.0 * part / whole;
   }

   /// Where the report goes: the console, or a file (a stream that did not open swallows the lines).
   struct ReportSink
   {
      FileStream* file = nullptr;

      void line(const char* text)
      {
         if (!file)
         {
            // Passed as an argument and not as the format, because the report's headings contain
            // '%' themselves.
            Con::printf("%s", text);
            return;
         }
         file->writeBytes(U32(dStrlen(text)), text);
         file->writeBytes(1, "\n");
      }
   };

   // Room for MaxStackDepth levels of two spaces; a deeper tree keeps printing at the deepest indent.
   constexpr U32 IndentCapacity = Profiler::MaxStackDepth * 2;

   // Prints a node and then its subtree, clearing each node's figures once its line is out so that
   // the next report starts from zero. The indent buffer is shared by the whole recursion: each
   // level lengthens it for its children and cuts it back before returning.
   void printTree(ReportSink& sink, ProfilerData* node, char* indent, U32 indentLength, F64 total)
   {
      char text[IndentCapacity + 256];
      dSprintf(text, sizeof(text), "%7.3f %7.3f %8d %s%s", percent(node->mTotalTime, total),
               percent(node->mTotalTime - node->mSubTime, total), node->mInvokeCount, indent,
               node->mRoot ? node->mRoot->mName : "ROOT");
      sink.line(text);
      node->mTotalTime = 0;
      node->mSubTime = 0;
      node->mInvokeCount = 0;

      const U32 deeper = std::min(indentLength + 2, IndentCapacity);
      for (U32 i = indentLength; i < deeper; ++i)
         indent[i] = ' ';
      // At the limit deeper is 512, so the terminator lands in the last of the buffer's 513 bytes.
      indent[deeper] = '\0';

      // Largest total first: each child, taken in the old order, goes before the first child whose total
      // is not larger, so among equals the later one comes first.
      ProfilerData* sorted = nullptr;
      for (ProfilerData* child = node->mFirstChild; child;)
      {
         // Read before the child is relinked, which overwrites mNextSibling.
         ProfilerData* next = child->mNextSibling;
         ProfilerData** link = &sorted;
         while (*link && (*link)->mTotalTime > child->mTotalTime)
            link = &(*link)->mNextSibling;
         child->mNextSibling = *link;
         *link = child;
         child = next;
      }
      node->mFirstChild = sorted;

      // The sort had to come first, since printing a child clears the total it is ordered by. A
      // count of 0 marks a node left from before the last report and not entered since.
      for (ProfilerData* child = node->mFirstChild; child; child = child->mNextSibling)
         if (child->mInvokeCount != 0)
            printTree(sink, child, indent, deeper, total);
      indent[indentLength] = '\0';
   }
}

Profiler* gProfiler = nullptr;

Profiler::Profiler(ProfilerRootData::List* roots)
   : mRootData(new ProfilerData), mRoots(roots), mTickSource(&readTimeStampCounter)
{
   // Assigned here because mCurrent is declared before mRootData and would be initialized ahead of
   // it.
   mCurrent = mRootData;
}

Profiler::~Profiler()
{
   if (mBound)
      bindProcessor(false);
   freeNodes();
   // The roots outlive this profiler, so they must not keep pointers to freed nodes.
   for (ProfilerRootData* root = mRoots->load(); root; root = root->mNextRoot)
      root->mFirstProfilerData = nullptr;
   delete mRootData;
}

void Profiler::setTickSource(TickSource source, void* context)
{
   // A null source restores the built-in counter and drops the context with it.
   mTickSource = source ? source : &readTimeStampCounter;
   mTickContext = source ? context : nullptr;
}

void Profiler::hashPush(ProfilerRootData* root)
{
   if (!ThreadManager::isMainThread())
      return;
   // Counted even while disabled, so that hashPop can tell when the outermost block is left.
   ++mStackDepth;
   if (!mEnabled)
      return;
   // The count sits on the current node, so measured blocks inside a disabled one still pop
   // correctly. With A, D and E nested and D disabled, E becomes a child of A; E's pop returns to
   // A, and D's pop then finds A's mSubDepth at 1.
   if (!root->mEnabled || mCurrent->mRoot == root)
   {
      // Counted for its pop, not measured: a disabled block's time stays its parent's own, and a block
      // entering itself is measured once, for the outer entry.
      ++mCurrent->mSubDepth;
      return;
   }

   // Repeated entries into the same child skip the hash lookup. The bucket is the low five bits of
   // the name's hash (70 gives 6), and the chain is compared by root pointer, so colliding names
   // stay apart.
   ProfilerData* child = mCurrent->mLastSeenChild;
   if (!child || child->mRoot != root)
   {
      child = mCurrent->mChildHash[root->mNameHash & (ProfilerData::HashBuckets - 1)];
      while (child && child->mRoot != root)
         child = child->mNextHash;
   }
   if (!child)
   {
      child = new ProfilerData;
      child->mRoot = root;
      child->mHash = root->mNameHash;
      child->mParent = mCurrent;
      child->mNextForRoot = root->mFirstProfilerData;
      root->mFirstProfilerData = child;
      child->mNextProfilerData = mProfileList;
      mProfileList = child;
      ProfilerData*& bucket = mCurrent->mChildHash[root->mNameHash & (ProfilerData::HashBuckets - 1)];
      child->mNextHash = bucket;
      bucket = child;
      child->mNextSibling = mCurrent->mFirstChild;
      mCurrent->mFirstChild = child;
   }
   ++root->mTotalInvokeCount;
   ++child->mInvokeCount;
   // Read after any node has been created, so that cost falls to the parent and not to this block.
   child->mStartTime = ticks();
   mCurrent->mLastSeenChild = child;
   mCurrent = child;
}

void Profiler::hashPop(ProfilerRootData* expected)
{
   if (!ThreadManager::isMainThread())
      return;
   --mStackDepth;
   if (mEnabled)
   {
      // Unmeasured entries were made after the current node's own, so they are used up before the
      // node itself is closed.
      if (mCurrent->mSubDepth > 0)
         --mCurrent->mSubDepth;
      else
      {
         AssertISV(!expected || expected == mCurrent->mRoot, "Profiler::hashPop - didn't get expected ProfilerRoot!");
         // A full 64-bit difference: the low words alone wrap within seconds.
         const F64 elapsed = F64(ticks() - mCurrent->mStartTime);
         ProfilerData* parent = mCurrent->mParent;
         mCurrent->mTotalTime += elapsed;
         if (parent)
         {
            parent->mSubTime += elapsed;
            // Charging the parent's name as well keeps own times exact under recursion. If A takes
            // 10 ticks, B inside it 6 and a second A inside B 3, A has total 13 and sub 6, so 7 of
            // its own: 4 outside B and 3 within.
            if (parent->mRoot)
               parent->mRoot->mSubTime += elapsed;
         }
         if (mCurrent->mRoot)
            mCurrent->mRoot->mTotalTime += elapsed;
         if (parent)
            mCurrent = parent;
      }
   }
   // Even when the outermost entry was not measured (a disabled block), leaving it is where requests
   // and enable changes take effect.
   if (mStackDepth != 0)
      return;
   if (mDumpToConsole || mDumpToFile)
   {
      dump();
      // The root's time restarts here, so the next report covers only what follows this one.
      mRootData->mStartTime = ticks();
   }
   // With no block open mCurrent is the tree's root, whose time starts when measuring does.
   if (!mEnabled && mNextEnable)
      mCurrent->mStartTime = ticks();
   if (mNextEnable != mEnabled)
   {
      if (mNextEnable)
         Con::printf("Warning: forcing the Varnok profiler thread to run only on cpu 1.");
      else
         Con::printf("Warning: the Varnok profiler thread may now run on any cpu.");
      bindProcessor(mNextEnable);
   }
   mEnabled = mNextEnable;
}

// mBound records a bind that succeeded, so only such a bind is undone, even if mBindsProcessor has
// changed since. It also makes a second enable after reset harmless, as reset leaves the binding
// in place.
void Profiler::bindProcessor(bool bind)
{
   if (bind && mBindsProcessor && !mBound)
      mBound = NativeThread::bindToFirstProcessor();
   else if (!bind && mBound)
   {
      NativeThread::unbindFromFirstProcessor();
      mBound = false;
   }
}

// Walks the flat list of created nodes, which does not hold mRootData. Callers must then clear
// what still points at the nodes: mCurrent, the root node's links and each name's
// mFirstProfilerData.
void Profiler::freeNodes()
{
   while (ProfilerData* node = mProfileList)
   {
      mProfileList = node->mNextProfilerData;
      delete node;
   }
}

// Takes effect at once, even inside open blocks. mStackDepth is kept because those blocks have yet
// to pop; with mEnabled false their pops only count down. mNextEnable is kept too, so a requested
// enable resumes at the next outermost pop.
void Profiler::reset()
{
   mEnabled = false;
   freeNodes();
   for (ProfilerRootData* root = mRoots->load(); root; root = root->mNextRoot)
   {
      root->mTotalTime = 0;
      root->mSubTime = 0;
      root->mTotalInvokeCount = 0;
      root->mFirstProfilerData = nullptr;
   }
   mCurrent = mRootData;
   mRootData->mNextForRoot = nullptr;
   mRootData->mFirstChild = nullptr;
   for (ProfilerData*& bucket : mRootData->mChildHash)
      bucket = nullptr;
   mRootData->mInvokeCount = 0;
   mRootData->mTotalTime = 0;
   mRootData->mSubTime = 0;
   mRootData->mSubDepth = 0;
   mRootData->mLastSeenChild = nullptr;
}

void Profiler::enableMarker(const char* name, bool enabled)
{
   // Done before the name is checked, so a null or empty name still resets.
   reset();
   if (!name || !name[0])
      return;
   const U32 length = dStrlen(name);
   const bool prefix = name[length - 1] == '*';
   // "net*" compares 3 characters; "*" alone compares none and so selects every registered name.
   const U32 compared = prefix ? length - 1 : length;
   for (ProfilerRootData* root = mRoots->load(); root; root = root->mNextRoot)
   {
      const bool selected = prefix ? dStrncmp(root->mName, name, compared) == 0 : dStrcmp(root->mName, name) == 0;
      if (selected)
         root->mEnabled = enabled;
   }
}

void Profiler::dumpToConsole()
{
   mDumpToConsole = true;
   mDumpToFile = false;
   mDumpFileName[0] = '\0';
}

bool Profiler::dumpToFile(const char* fileName)
{
   if (!fileName)
      fileName = "";
   // 255 characters still leave room for the terminator. A refused name leaves any earlier request
   // standing.
   if (dStrlen(fileName) >= DumpFileNameSize)
   {
      Con::errorf("profilerDumpToFile - the file name is longer than %u characters; no dump is made.",
                  DumpFileNameSize - 1);
      return false;
   }
   mDumpToFile = true;
   mDumpToConsole = false;
   dStrcpy(mDumpFileName, fileName, sizeof(mDumpFileName));
   return true;
}

// Runs from hashPop at depth 0. Figures are cleared only as they are printed, so when no report
// can be written they go on accumulating.
void Profiler::dump()
{
   const bool wasEnabled = mEnabled;
   mEnabled = false;
   // Blocks entered while the report is written now return to depth 1 and not 0, so they cannot
   // start another dump.
   ++mStackDepth;

   std::vector<ProfilerRootData*> roots;
   F64 total = 0;
   for (ProfilerRootData* root = mRoots->load(); root; root = root->mNextRoot)
   {
      roots.push_back(root);
      // Own times add up without counting nested work twice: A with 10 ticks, 4 of them in B,
      // gives 6 + 4 = 10, the whole for the percentages.
      total += root->mTotalTime - root->mSubTime;
   }
   std::stable_sort(roots.begin(), roots.end(), [](const ProfilerRootData* a, const ProfilerRootData* b) {
      return a->mTotalTime - a->mSubTime > b->mTotalTime - b->mSubTime;
   });

   ReportSink sink;
   const bool toConsole = mDumpToConsole;
   const bool toFile = mDumpToFile && mDumpFileName[0];
   if (toConsole || toFile)
   {
      if (toFile)
      {
         sink.file = new FileStream;
         if (!sink.file->open(String(mDumpFileName), FileStream::Write))
         {
            delete sink.file;
            sink.file = nullptr;
         }
      }
      // A file that did not open gets nothing, and nothing goes to the console instead.
      if (toConsole || sink.file)
      {
         char text[512];
         sink.line("Profiler Data Dump:");
         sink.line("Ordered by non-sub total time -");
         sink.line("%NSTime  % Time  Invoke #  Name");
         for (ProfilerRootData* root : roots)
         {
            dSprintf(text, sizeof(text), "%7.3f %7.3f %8d %s", percent(root->mTotalTime - root->mSubTime, total),
                     percent(root->mTotalTime, total), root->mTotalInvokeCount, root->mName);
            sink.line(text);
            root->mTotalTime = 0;
            root->mSubTime = 0;
            root->mTotalInvokeCount = 0;
         }
         sink.line("");
         sink.line("Ordered by stack trace total time -");
         sink.line("% Time  % NSTime  Invoke #  Name");
         // The root is never popped, so its total is taken here as the time since measuring began
         // or the last report.
         mRootData->mTotalTime = F64(ticks() - mRootData->mStartTime);
         char indent[IndentCapacity + 1] = "";
         printTree(sink, mRootData, indent, 0, total);
      }
      if (sink.file)
      {
         sink.file->close();
         delete sink.file;
      }
   }

   mEnabled = wasEnabled;
   --mStackDepth;
   mDumpToConsole = false;
   mDumpToFile = false;
   mDumpFileName[0] = '\0';
}

namespace
{
   // The process-wide profiler exists from library load to unload.
   struct ProcessProfiler
   {
      Profiler profiler;
      // The member is built before this body runs and destroyed after the destructor's, so
      // gProfiler never points at a profiler that is not whole.
      ProcessProfiler() { gProfiler = &profiler; }
      ~ProcessProfiler() { gProfiler = nullptr; }
   } sProcessProfiler;
}

// --- console functions ----------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(Profiler, "Profiler functionality.");

ConsoleFunction(profilerMarkerEnable, void, 3, 3, "(string markerName, bool enable)")
{
   if (gProfiler)
      gProfiler->enableMarker(argv[1], stringToBool(argv[2]));
}

ConsoleFunction(profilerEnable, void, 2, 2, "(bool enable);")
{
   if (gProfiler)
      gProfiler->enable(stringToBool(argv[1]));
}

// Only places the request; the report appears when the outermost block is next left.
ConsoleFunction(profilerDump, void, 1, 1, "Dump the current state of the profiler.")
{
   if (gProfiler)
      gProfiler->dumpToConsole();
}

ConsoleFunction(profilerDumpToFile, void, 2, 2, "(string filename) Dump profiling stats to a file.")
{
   if (gProfiler)
      gProfiler->dumpToFile(argv[1]);
}

ConsoleFunction(profilerReset, void, 1, 1, "Resets the profiler, clearing all of its data.")
{
   if (gProfiler)
      gProfiler->reset();
}

ConsoleFunctionGroupEnd(Profiler);
