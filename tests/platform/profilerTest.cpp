/*
 * Drives a profiler with a hand-set clock and compares its times, tree and printed reports with
 * exact values. Blocks are pushed and popped at chosen ticks, and requests to enable or dump are
 * carried out when the outermost block is popped, so most tests make a request and then close a
 * frame. Report lines reach sLines through a console consumer. The last test uses the process-wide
 * profiler through its console functions and has to leave no request pending there.
 */
#include "console/console.h"
#include "core/volume.h"
#include "platform/platformVolume.h"
#include "platform/profiler.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
   std::vector<std::string> sLines;
   void collect(U32, const char* line) { sLines.push_back(line); }

   /// A profiler over its own names, reading a clock the test sets, with the console captured.
   struct ProfilerFixture : ::testing::Test
   {
      // Declaration order matters here: the profiler takes the address of roots, and members are
      // destroyed in reverse, so the profiler goes first, then the names, then the list.
      ProfilerRootData::List roots{nullptr};
      std::vector<std::unique_ptr<ProfilerRootData>> names; // outlive the profiler, which reads them
      Profiler profiler{&roots};
      U64 now = 0;

      void SetUp() override
      {
         // The lambda captures nothing and gets the fixture through the pointer argument. Whatever
         // is in now is the time the profiler reads.
         profiler.setTickSource([](void* self) { return static_cast<ProfilerFixture*>(self)->now; }, this);
         profiler.setBindsProcessor(false);
         sLines.clear();
         Con::addConsumer(collect);
      }
      void TearDown() override { Con::removeConsumer(collect); }

      // Each name is allocated separately, so the returned pointer stays valid while the vector
      // grows.
      ProfilerRootData* name(const char* text)
      {
         names.emplace_back(new ProfilerRootData(text, &roots));
         return names.back().get();
      }
      // The clock has to be set before the call, since the profiler reads it inside hashPush;
      // pop() does the same.
      void push(ProfilerRootData* root, U64 at)
      {
         now = at;
         profiler.hashPush(root);
      }
      void pop(ProfilerRootData* root, U64 at)
      {
         now = at;
         profiler.hashPop(root);
      }
      /// Enabling takes effect as the outermost block is left; the clock starts there.
      void enableAt(U64 at, ProfilerRootData* frame)
      {
         // This only records the request. The empty push and pop at the same tick form the frame
         // that carries it out.
         profiler.enable(true);
         push(frame, at);
         pop(frame, at);
         ASSERT_TRUE(profiler.isEnabled());
      }
      /// The lines of the last dump, from its first heading on.
      std::vector<std::string> dumpLines() const
      {
         // Searches from the front, so a test that dumps twice has to clear sLines in between. The
         // result is empty if no report was printed.
         for (size_t i = 0; i < sLines.size(); ++i)
            if (sLines[i] == "Profiler Data Dump:")
               return std::vector<std::string>(sLines.begin() + i, sLines.end());
         return {};
      }

      // A fixed tree: A for 100 ticks; inside it C for 10, then B for 30 with C for 5 inside B.
      ProfilerRootData *a = nullptr, *b = nullptr, *c = nullptr, *frame = nullptr;
      // Stops with A still open, so that a test can request a dump in the middle of a frame. A
      // runs from 0 to 100, C from 5 to 15, B from 15 to 45 and the second C from 25 to 30. Own
      // times are therefore 100 - 10 - 30 = 60 for A, 30 - 5 = 25 for B and 10 + 5 = 15 for C.
      void runFixedTree()
      {
         frame = name("Frame");
         c = name("C");
         b = name("B");
         a = name("A");
         enableAt(0, frame);
         // Changing a marker also resets the profiler and switches it off, which is why enableAt()
         // is called a second time.
         profiler.enableMarker("Frame", false); // the enabling frame is not part of the report
         enableAt(0, frame);
         push(a, 0);
         push(c, 5);
         pop(c, 15);
         push(b, 15);
         push(c, 25);
         pop(c, 30);
         pop(b, 45);
      }
      /// Leaves A, the outermost block.
      void endFixedTree() { pop(a, 100); }
   };

   // The first part has one line per name, sorted by own time, and adds up both uses of C: 15
   // ticks in 2 calls. The second part has one line per place in the tree, so C appears under B
   // with 5 and under A with 10. Siblings are sorted by total time there, which puts B before the
   // C that ran earlier. All percentages are of the 100 ticks measured.
   const std::vector<std::string> kFixedTreeReport = {
      "Profiler Data Dump:",
      "Ordered by non-sub total time -",
      "%NSTime  % Time  Invoke #  Name",
      " 60.000 100.000        1 A",
      " 25.000  30.000        1 B",
      " 15.000  15.000        2 C",
      "  0.000   0.000        0 Frame",
      "",
      "Ordered by stack trace total time -",
      "% Time  % NSTime  Invoke #  Name",
      "100.000   0.000        0 ROOT",
      "100.000  60.000        1   A",
      " 30.000  25.000        1     B",
      "  5.000   5.000        1       C",
      " 10.000  10.000        1     C",
   };
}

TEST_F(ProfilerFixture, TheConsoleDumpOfAFixedTree)
{
   runFixedTree();
   profiler.dumpToConsole(); // requested mid-frame: the dump waits for the outermost pop
   EXPECT_TRUE(dumpLines().empty());
   endFixedTree();
   EXPECT_EQ(dumpLines(), kFixedTreeReport);
   EXPECT_FALSE(profiler.isDumpRequested());

   // Dumping zeroed what it printed: the next report covers only what ran since.
   sLines.clear();
   profiler.dumpToConsole();
   // The root's time runs from the dump at tick 100 to the pop at 250. Of these 150 ticks, 100 lie
   // outside B; against the 50 measured that gives 300 and 200 percent.
   push(b, 200);
   pop(b, 250);
   const std::vector<std::string> second = dumpLines();
   // Three headings, four names, a blank line, two headings, ROOT and B. Names without data are
   // still listed in the first part, but their places in the tree are left out of the second.
   ASSERT_EQ(second.size(), 12u);
   EXPECT_EQ(second[3], "100.000 100.000        1 B");
   // 150 ticks since the last dump against the 50 measured, 50 of them in B.
   EXPECT_EQ(second[10], "300.000 200.000        0 ROOT");
   EXPECT_EQ(second[11], "100.000 100.000        1   B");
}

TEST_F(ProfilerFixture, TheFileDumpOfAFixedTreeHasTheSameLines)
{
   runFixedTree();
   TempDir dir("profiler");
   ASSERT_TRUE(dir.made());
   // The mount lets the dump name a file in the temporary directory. The test creates no "dumps"
   // directory itself, so the dump has to do it.
   Varnok::FS::FileSystemRef fs = Platform::FS::createNativeFS(dir.path().c_str());
   ASSERT_TRUE(Varnok::FS::Mount("proftest", fs));
   ASSERT_TRUE(profiler.dumpToFile("proftest:/dumps/frame.txt"));
   EXPECT_STREQ(profiler.getDumpFileName(), "proftest:/dumps/frame.txt");
   endFixedTree();
   // Only after endFixedTree(): the file is written at the outermost pop and needs the volume
   // until then.
   Varnok::FS::Unmount(fs);
   EXPECT_TRUE(dumpLines().empty()); // nothing on the console
   const std::string path = dir / "dumps/frame.txt";
   // Binary mode keeps line ends as they were written, so the comparison is exact.
   std::ifstream file(path, std::ios::binary);
   std::stringstream text;
   text << file.rdbuf();
   std::string expected;
   for (const std::string& line : kFixedTreeReport)
      expected += line + "\n";
   EXPECT_EQ(text.str(), expected);
   EXPECT_STREQ(profiler.getDumpFileName(), "");
}

TEST_F(ProfilerFixture, AFileThatCannotBeCreatedGetsNothingAndNothingIsPrinted)
{
   runFixedTree();
   // The request is accepted because the file is not opened yet; the failure comes at the
   // outermost pop. The request is then dropped rather than kept for the next frame.
   ASSERT_TRUE(profiler.dumpToFile("nosuchvolume:/dump.txt"));
   endFixedTree();
   EXPECT_TRUE(dumpLines().empty());
   EXPECT_FALSE(profiler.isDumpRequested());
}

TEST_F(ProfilerFixture, AFileNameLongerThan255CharactersIsRefused)
{
   // These two lengths lie on either side of the limit. The refused name must leave no request
   // behind and print a message, while the accepted one is stored in full.
   const std::string fits(255, 'f');
   const std::string tooLong(256, 'f');
   EXPECT_FALSE(profiler.dumpToFile(tooLong.c_str()));
   EXPECT_FALSE(profiler.isDumpRequested());
   ASSERT_FALSE(sLines.empty());
   EXPECT_NE(sLines.back().find("longer than 255"), std::string::npos) << sLines.back();
   EXPECT_TRUE(profiler.dumpToFile(fits.c_str()));
   EXPECT_EQ(std::string(profiler.getDumpFileName()), fits);
}

TEST_F(ProfilerFixture, ABlockReenteringItselfIsMeasuredOnce)
{
   ProfilerRootData* frame = name("Frame");
   ProfilerRootData* r = name("Recursive");
   enableAt(0, frame);
   push(r, 0);
   push(r, 10);
   push(r, 20);
   pop(r, 30);
   pop(r, 40);
   pop(r, 50);
   // The three pushes count as one call from tick 0 to the last pop at 50. The inner pops at 30
   // and 40 close nothing, and the block does not become its own child in the tree.
   EXPECT_EQ(r->mTotalInvokeCount, 1);
   EXPECT_EQ(r->mTotalTime, 50.0);
   EXPECT_EQ(r->mSubTime, 0.0);
   ASSERT_NE(profiler.getRootNode()->mFirstChild, nullptr);
   EXPECT_EQ(profiler.getRootNode()->mFirstChild->mFirstChild, nullptr);
   EXPECT_EQ(profiler.getStackDepth(), 0);
}

TEST_F(ProfilerFixture, ADisabledMarkersTimeStaysInItsParentsOwnTime)
{
   ProfilerRootData* frame = name("Frame");
   ProfilerRootData* outer = name("Outer");
   ProfilerRootData* off = name("Off");
   profiler.enableMarker("Off", false);
   enableAt(0, frame);
   push(outer, 0);
   // The 80 ticks from 10 to 90 are not taken off Outer as sub-time, so its own time stays at the
   // full 100. Off gets no call count and no tree entry.
   push(off, 10);
   pop(off, 90);
   pop(outer, 100);
   EXPECT_EQ(outer->mTotalTime, 100.0);
   EXPECT_EQ(outer->mSubTime, 0.0);
   EXPECT_EQ(off->mTotalInvokeCount, 0);
   EXPECT_EQ(off->mFirstProfilerData, nullptr);
}

// A disabled outermost block still lets requests and enable changes through as it is left.
TEST_F(ProfilerFixture, ADisabledOutermostBlockStillEndsTheFrame)
{
   ProfilerRootData* frame = name("Frame");
   enableAt(0, frame);
   profiler.enableMarker("Frame", false);
   enableAt(0, frame); // enableMarker reset the profiler, which switches it off until the next frame
   // The disabled marker is not measured, but the profiler still has to recognise its pop as the
   // end of the frame; otherwise the dump would wait for another block.
   profiler.dumpToConsole();
   push(frame, 10);
   pop(frame, 20);
   EXPECT_FALSE(dumpLines().empty());
   // Again only a request; the profiler is off once the next frame is left.
   profiler.enable(false);
   push(frame, 30);
   pop(frame, 40);
   EXPECT_FALSE(profiler.isEnabled());
}

TEST_F(ProfilerFixture, MarkerEnableSelectsByNameOrPrefixAndResets)
{
   ProfilerRootData* frame = name("Frame");
   ProfilerRootData* tick = name("PlayerTick");
   ProfilerRootData* render = name("PlayerRender");
   ProfilerRootData* projectile = name("Projectile");
   ProfilerRootData* player = name("Player");
   enableAt(0, frame);
   // Gives the profiler some data, so that the checks in the loop can show it was thrown away.
   push(projectile, 0);
   pop(projectile, 10);
   ASSERT_EQ(projectile->mTotalInvokeCount, 1);

   // Each row starts from the flags the previous row left. "Player*" also switches off "Player"
   // itself, as the star may stand for nothing, while "*" switches all four back on.
   struct Case
   {
      const char* pattern;
      bool value;
      bool tick, render, projectile, player;
   } cases[] = {
      {"Player*", false, false, false, true, false},
      {"*", true, true, true, true, true},
      {"PlayerTick", false, false, true, true, true},
      {"player*", false, false, true, true, true}, // case matters: nothing more changes
      {"", false, false, true, true, true},
      {"Player", false, false, true, true, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.pattern);
      profiler.enableMarker(c.pattern, c.value);
      EXPECT_EQ(tick->mEnabled, c.tick);
      EXPECT_EQ(render->mEnabled, c.render);
      EXPECT_EQ(projectile->mEnabled, c.projectile);
      EXPECT_EQ(player->mEnabled, c.player);
      EXPECT_EQ(projectile->mTotalInvokeCount, 0); // all data went with the reset
      EXPECT_EQ(profiler.getRootNode()->mFirstChild, nullptr);
      EXPECT_FALSE(profiler.isEnabled());
   }
}

TEST_F(ProfilerFixture, PushesFromAnotherThreadAreIgnored)
{
   ProfilerRootData* frame = name("Frame");
   ProfilerRootData* elsewhere = name("Elsewhere");
   enableAt(0, frame);
   push(frame, 0);
   // Calls the profiler directly, since the push() helper would also change the shared clock. Two
   // pushes and one pop are deliberately unbalanced: if they counted, the depth would be 2 and not
   // 1.
   std::thread other([&] {
      profiler.hashPush(elsewhere);
      profiler.hashPop(elsewhere);
      profiler.hashPush(elsewhere);
   });
   // Joined before the depth is read, so the other thread's calls are known to be over.
   other.join();
   EXPECT_EQ(profiler.getStackDepth(), 1);
   pop(frame, 10);
   EXPECT_EQ(elsewhere->mTotalInvokeCount, 0);
   EXPECT_EQ(profiler.getStackDepth(), 0);
}

TEST_F(ProfilerFixture, ADumpWithNoDataPrintsTheHeadingsAndNotANumber)
{
   ProfilerRootData* frame = name("Frame");
   name("Idle");
   profiler.dumpToConsole(); // never enabled: nothing is measured
   EXPECT_TRUE(dumpLines().empty());
   push(frame, 0);
   pop(frame, 0);
   // 0 over 0, printed as the C library prints a not-a-number.
   volatile F64 zero = 0.0;
   // The expected text is made by the same division and format, so it matches whether or not the
   // library prints a sign. The volatile operand keeps the division at run time.
   char nan[16];
   std::snprintf(nan, sizeof(nan), "%7.3f", zero / zero);
   EXPECT_NE(std::string(nan).find("nan"), std::string::npos);
   const std::string n(nan);
   // A name that never ran is still listed with 0 calls, while the tree part consists of ROOT
   // alone.
   EXPECT_EQ(dumpLines(), (std::vector<std::string>{
                             "Profiler Data Dump:",
                             "Ordered by non-sub total time -",
                             "%NSTime  % Time  Invoke #  Name",
                             n + " " + n + "        0 Idle",
                             n + " " + n + "        0 Frame",
                             "",
                             "Ordered by stack trace total time -",
                             "% Time  % NSTime  Invoke #  Name",
                             n + " " + n + "        0 ROOT",
                          }));
}

// The difference of two counter readings is taken on all 64 bits: a block longer than 2^32 ticks
// (about 1.4 s at 3 GHz) keeps its length.
TEST_F(ProfilerFixture, BlocksLongerThanTheLowCounterWordKeepTheirLength)
{
   ProfilerRootData* frame = name("Frame");
   ProfilerRootData* longBlock = name("Long");
   ProfilerRootData* shortBlock = name("Short");
   // 16 ticks below 2^32, so the low word wraps during the long block. That block lasts 2^32 + 100
   // ticks; a difference of the low words alone would give 100.
   const U64 base = 0xFFFFFFF0ull;
   enableAt(base, frame);
   push(longBlock, base);
   pop(longBlock, base + (1ull << 32) + 100);
   push(shortBlock, base + (1ull << 32) + 100);
   pop(shortBlock, base + (1ull << 32) + 200);
   EXPECT_EQ(longBlock->mTotalTime, F64((1ull << 32) + 100));
   EXPECT_EQ(shortBlock->mTotalTime, 100.0);
}

TEST_F(ProfilerFixture, TreesDeeperThanTheIndentBufferKeepPrintingAtTheDeepestIndent)
{
   constexpr int Depth = 300;
   std::vector<std::string> labels;
   std::vector<ProfilerRootData*> levels;
   // All labels are stored before a c_str() is taken below. Growing the vector later could move
   // the strings and leave the names pointing at old memory.
   for (int i = 0; i < Depth; ++i)
      labels.push_back("L" + std::to_string(i));
   for (int i = 0; i < Depth; ++i)
      levels.push_back(name(labels[i].c_str()));
   enableAt(0, levels[0]);
   profiler.dumpToConsole();
   // Level i opens at tick i and closes at 600 - i, so each level encloses the next and has 2
   // ticks of its own. The pops run in reverse order, and the last one, of level 0, prints the
   // report.
   for (int i = 0; i < Depth; ++i)
      push(levels[i], U64(i));
   for (int i = Depth - 1; i >= 0; --i)
      pop(levels[i], U64(2 * Depth - i));
   const std::vector<std::string> lines = dumpLines();
   // Three headings, 300 names, a blank line with two headings, ROOT and 300 tree lines: 607 in
   // all.
   ASSERT_EQ(lines.size(), size_t(3 + Depth + 3 + 1 + Depth));
   size_t widest = 0;
   for (size_t i = lines.size() - Depth; i < lines.size(); ++i)
   {
      const std::string& line = lines[i];
      // The labels contain no spaces, so the name starts after the last one.
      const size_t nameAt = line.rfind(' ') + 1;
      widest = std::max(widest, nameAt - 25); // 7 + 1 + 7 + 1 + 8 + 1 columns before the indent
   }
   // Two columns per level would put L299 at 600. The indent stops growing at the limit, but the
   // deeper lines are still printed with their names.
   EXPECT_EQ(widest, size_t(2 * Profiler::MaxStackDepth));
   EXPECT_EQ(lines.back().substr(lines.back().rfind(' ') + 1), "L299");
}

TEST(ProfilerConsole, TheConsoleFunctionsDriveTheProcessProfiler)
{
   ASSERT_NE(gProfiler, nullptr);
   // Changes the request alone, which is why isEnableRequested() is checked; no frame ends between
   // these calls.
   Con::evaluate("profilerEnable(true);");
   EXPECT_TRUE(gProfiler->isEnableRequested());
   Con::evaluate("profilerEnable(0);");
   EXPECT_FALSE(gProfiler->isEnableRequested());
   Con::evaluate("profilerDump();");
   EXPECT_TRUE(gProfiler->isDumpRequested());
   Con::evaluate("profilerDumpToFile(\"dump.txt\");");
   EXPECT_STREQ(gProfiler->getDumpFileName(), "dump.txt");
   // A refused name changes no request.
   Con::evaluatef("profilerDumpToFile(\"%s\");", std::string(300, 'x').c_str());
   EXPECT_STREQ(gProfiler->getDumpFileName(), "dump.txt");
   // The pattern is meant to match nothing, so real markers of this process keep their state.
   Con::evaluate("profilerMarkerEnable(\"NoSuchMarker*\", false);");
   Con::evaluate("profilerReset();");
   EXPECT_FALSE(gProfiler->isEnabled());

   // Leave no request behind: the next frame of this process would write it.
   Con::evaluate("profilerDump();");
   // Static because a name has to outlive the profiler that reads it, and this profiler goes on
   // after the test.
   static ProfilerRootData flush("ProfilerConsoleTestFlush");
   sLines.clear();
   Con::addConsumer(collect);
   // This empty block is the outermost one, so popping it carries out the pending dump while the
   // consumer is listening.
   gProfiler->hashPush(&flush);
   gProfiler->hashPop(&flush);
   Con::removeConsumer(collect);
   EXPECT_FALSE(gProfiler->isDumpRequested());
   ASSERT_FALSE(sLines.empty());
   EXPECT_EQ(sLines.front(), "Profiler Data Dump:");
}
