// Shape resources: shapes loaded through the resource manager after their companion script, the
// messages for paths that cannot load, and sequences added from another shape's file.
#include "shapeTestSupport.h"

#include "../console/scriptDirFixture.h"
#include "console/consoleCapture.h"
#include "core/resourceManager.h"
#include "ts/tsShapeResource.h"

#include <gtest/gtest.h>

using namespace shapetest;

// The argument count of 2 takes in the function's own name, so argv[1] is the path. The handle is
// a temporary: the result says whether the load worked, and the script keeps no hold on the shape.
ConsoleFunction(tsTestLoadShape, bool, 2, 2, "(path) - loads a shape resource (shape tests only)")
{
   return Resource<TSShape>(ResourceManager::get().load(Varnok::Path(argv[1]))).isValid();
}

namespace
{
   class ShapeResources : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         // Console variables are shared by the whole program, so the companion's count and group
         // are reset before each test instead of being assumed unset.
         Con::setVariable("$companionRuns", "0");
         Con::setVariable("$groupSeen", "");
      }
      void TearDown() override
      {
         // A failed ASSERT in the first pass of the group loop would leave "SomeGroup" set, so the
         // variable is emptied here for the tests that follow.
         Con::setVariable("InstantGroup", "");
         ScriptDirTest::TearDown();
      }
      /// The path of a file of the directory as the file system names it.
      String path(const std::string& name) const { return String((root() + ":/" + name).c_str()); }
      void writeShape(const std::string& name)
      {
         auto shape = makeRichShape();
         write(name, shapetest::write(*shape));
      }
   };

   // Both statements leave something the tests can read afterwards: $companionRuns tells how often
   // the script ran, $groupSeen which group was in force while it did.
   const char* const gCompanion = "$companionRuns++; $groupSeen = $InstantGroup;\n";
}

TEST_F(ShapeResources, AShapeFileLoadsAfterItsCompanionScript)
{
   for (const char* group : {"SomeGroup", ""})
   {
      SCOPED_TRACE(group);
      // "SomeGroup" gives directory a1 and the empty group a2, which keeps the second pass from
      // asking for a path that the first one has already loaded.
      const std::string dir = std::string("a") + (group[0] ? "1" : "2");
      writeShape(dir + "/b.DTS");
      write(dir + "/b.cs", gCompanion);
      Con::setVariable("InstantGroup", group);
      Con::setVariable("$companionRuns", "0");
      ConsoleCapture console;
      Resource<TSShape> shape = ResourceManager::get().load(Varnok::Path(path(dir + "/b.DTS")));
      ASSERT_TRUE(shape.isValid()) << console.text();
      EXPECT_EQ(shape.getSignature(), 0x68737374u);
      EXPECT_EQ(shape.getHeader()->getSignature(), TSShape::resourceSignature());
      // The two are run and wave from makeRichShape, so this shows that the content came through
      // and not just the signature.
      EXPECT_EQ(shape->sequences.size(), 2u);
      EXPECT_STREQ(Con::getVariable("$companionRuns"), "1");
      EXPECT_STREQ(Con::getVariable("$groupSeen"), "-1") << "new objects join no group while it runs";
      EXPECT_STREQ(Con::getVariable("InstantGroup"), group);
      // Loaded once: a second request shares the shape and runs nothing.
      Resource<TSShape> again = ResourceManager::get().load(Varnok::Path(path(dir + "/b.DTS")));
      EXPECT_EQ(again.getPointer(), shape.getPointer());
      EXPECT_STREQ(Con::getVariable("$companionRuns"), "1");
   }
}

TEST_F(ShapeResources, ACompanionScriptThatLoadsItsOwnShapeDoesNotRunAgain)
{
   writeShape("self/b.dts");
   // The count is raised before the load, so a second run of the script would leave $companionRuns
   // above 1. Here exec starts the script, and the load inside it finds that same running script
   // as the shape's companion.
   write("self/b.cs", std::string(gCompanion) + "$loaded = tsTestLoadShape(\"" + path("self/b.dts").utf8() + "\");\n");
   ConsoleCapture console;
   Con::evaluate(("exec(\"" + std::string(path("self/b.cs").utf8()) + "\");").c_str());
   EXPECT_STREQ(Con::getVariable("$loaded"), "1") << console.text();
   EXPECT_STREQ(Con::getVariable("$companionRuns"), "1");
}

TEST_F(ShapeResources, APathThatCannotLoadSaysWhy)
{
   // Without an importer, as a program built without COLLADA support runs.
   const TSShapeResource::ColladaImporter importer = TSShapeResource::getColladaImporter();
   // The importer is a program-wide setting, saved above and put back on the test's last line. The
   // checks in between are EXPECTs, which carry on after a failure, so that line is still reached.
   TSShapeResource::setColladaImporter(nullptr);
   write("parts/notes.txt", "not a shape");
   write("parts/scene.dae", "<COLLADA/>");
   auto shape = makeRichShape();
   const std::string good = shapetest::write(*shape);
   // One file ends after 12 bytes and the next halfway through the data; both have to give the
   // same two errors.
   write("parts/cut.dts", good.substr(0, 12));
   write("parts/half.dts", good.substr(0, good.size() / 2));
   struct Case
   {
      const char* file;
      std::vector<std::string> errors;
   } cases[] = {
      {"parts/notes.txt", {"Resource<TSShape>::create - '%s' has an unknown file format"}},
      {"parts/scene.dae",
       {"Resource<TSShape>::create - COLLADA import is not available to read '%s'",
        "Resource<TSShape>::create - Error reading '%s'"}},
      {"parts/cut.dts", {"Error: bad shape file.", "Resource<TSShape>::create - Error reading '%s'"}},
      {"parts/half.dts", {"Error: bad shape file.", "Resource<TSShape>::create - Error reading '%s'"}},
      {"parts/missing.dts", {"Resource<TSShape>::create - Could not open '%s'"}},
   };
   for (const Case& c : cases)
   {
      const String full = Varnok::Path(path(c.file)).getFullPath();
      std::vector<std::string> expected;
      for (const std::string& e : c.errors)
      {
         // A message without %s stays whole. Otherwise the text before it, the full path and the
         // text from at + 2, past the two characters of %s, are joined.
         const size_t at = e.find("%s");
         expected.push_back(at == std::string::npos ? e : e.substr(0, at) + full.utf8() + e.substr(at + 2));
      }
      ConsoleCapture console;
      EXPECT_EQ(Resource<TSShape>::create(Varnok::Path(path(c.file))), nullptr) << c.file;
      // Whole lists are compared, so an extra error, a missing one or a different order fails as
      // well.
      EXPECT_EQ(console.errors(), expected) << c.file;
   }
   TSShapeResource::setColladaImporter(importer);
}

TEST_F(ShapeResources, TheColladaImporterBuildsShapesOnceItIsThere)
{
   write("parts/scene.kmz", "zip");
   // Static, so that the lambda can count without a capture and still convert to a plain function
   // pointer.
   static int sCalls = 0;
   const TSShapeResource::ColladaImporter importer = TSShapeResource::getColladaImporter();
   TSShapeResource::setColladaImporter(
      [](const Varnok::Path&) -> TSShape*
      {
         ++sCalls;
         return makeRichShape().release();
      });
   Resource<TSShape> shape = ResourceManager::get().load(Varnok::Path(path("parts/scene.kmz")));
   // Put back before the checks, so that their outcome cannot leave the test importer installed.
   TSShapeResource::setColladaImporter(importer);
   EXPECT_TRUE(shape.isValid());
   EXPECT_EQ(sCalls, 1);
}

TEST_F(ShapeResources, SequencesComeFromAnotherShapesFile)
{
   // The other shape names its nodes in another order; its sequences move the nodes of those names.
   auto other = makeRichShape();
   std::swap(other->nodes[2].nameIndex, other->nodes[3].nameIndex); // node 2 is "arm" there, 3 is "head"
   write("others/source.dts", shapetest::write(*other));
   auto shape = makeRichShape();
   ConsoleCapture console;
   S32 keyframes = 0;
   ASSERT_TRUE(shape->addSequence(Varnok::Path(path("others/source.dts")), "", "borrowed", 0, -1, &keyframes))
      << console.text();
   EXPECT_EQ(keyframes, 3) << "the source's first sequence, run";
   // This refers to an element of the sequence list, so it is used up before the further
   // addSequence calls, which could move the elements.
   const TSShape::Sequence& borrowed = shape->sequences.last();
   // run rotates the other shape's spine and node 3 ("head" there): here spine and head.
   EXPECT_TRUE(borrowed.rotationNodes.test(1));
   EXPECT_TRUE(borrowed.rotationNodes.test(2));
   EXPECT_FALSE(borrowed.rotationNodes.test(3));
   EXPECT_TRUE(borrowed.scaleNodes.test(3)) << "the other's node 2, arm";

   console.clear();
   EXPECT_FALSE(shape->addSequence(Varnok::Path(path("others/none.dts")), "", "x", 0, -1));
   EXPECT_TRUE(console.mentions("TSShape::addSequence: Could not load source shape '"));
   auto bare = makeRichShape();
   // A source that loads but holds no sequences fails with another message than a missing file,
   // hence a valid shape with just its sequences removed.
   bare->sequences.clear();
   write("others/bare.dts", shapetest::write(*bare));
   console.clear();
   EXPECT_FALSE(shape->addSequence(Varnok::Path(path("others/bare.dts")), "", "x", 0, -1));
   EXPECT_TRUE(console.mentions("does not contain any sequences"));
}
