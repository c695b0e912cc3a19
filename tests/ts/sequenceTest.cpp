// Sequences: sequence files written by an outside writer imported into shapes, sequences added from a
// keyframe range and removed, each against a python model of the shape's arrays; the console messages.
#include "shapeTestSupport.h"

#include "../../fuzz/sequenceTarget.h"

#include "../console/scriptDirFixture.h"
#include "console/consoleCapture.h"
#include "core/stream/memStream.h"
#include "ts/tsMaterialList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace shapetest;

namespace
{
   /// Files holding a shape's description, for the model to read.
   class Descriptions
   {
   public:
      // The model script gets its data through these files, so a test has to save "before" ahead
      // of the call under test, because that call changes the shape in place. Saving the same name
      // again in one Descriptions overwrites the earlier file.
      std::string save(const std::string& name, TSShape& shape)
      {
         const std::string path = mDir / (name + ".json");
         // The stream is a temporary, so it is flushed and closed at the end of this statement,
         // and the script finds a complete file when the path is used.
         std::ofstream(path) << describe(shape);
         return path;
      }

   private:
      TempDir mDir{"sequence-model"};
   };

   // Runs sequenceModel.py with a command (check-import, check-add or check-remove) and its
   // arguments. The script compares the two saved descriptions itself and answers "same" on a
   // match, so the whole answer is compared and a mismatch shows up in the failure text.
   std::string model(const std::vector<std::string>& args)
   {
      // The trailing newlines of the printed answer have to go, or it would never equal "same".
      std::string out = python("sequenceModel.py", args);
      while (!out.empty() && out.back() == '\n')
         out.pop_back();
      return out;
   }

   /// A shape whose node names the built-in sequence file partly shares: root and left_arm (the file's
   /// "left arm"), and one the file does not animate.
   std::unique_ptr<TSShape> armShape()
   {
      return sequencefuzz::smallShape();
   }

   /// The rich shape with a long sequence over every kind of data: 30 keyframes of rotations, aligned
   /// translations, arbitrary scales, object states, ground frames and triggers.
   std::unique_ptr<TSShape> shapeWithLongSequence()
   {
      // The rich shape already holds "run" and "wave" as sequences 0 and 1, so "long" becomes
      // index 2. The check-add calls rely on that number.
      auto shape = makeRichShape();
      TSShape& s = *shape;
      TSShape::Sequence seq;
      seq.nameIndex = s.addName("long");
      seq.keyframeCount = 30;
      seq.duration = 3.0f;
      seq.flags = TSShape::ScaleArbitrary | TSShape::Sequence::PathSequence;
      // The memberships fix how much data must follow: two rotation nodes and two scale nodes at
      // 30 keyframes need 60 entries each, one translation node needs 30, and two objects need 60
      // states. Changing a set means changing the loop counts below.
      seq.rotationNodes = setOf({0, 3});
      seq.translationNodes = setOf({2});
      seq.scaleNodes = setOf({1, 4});
      seq.visibilityObjects = setOf({0});
      seq.frameObjects = setOf({2});
      // Each start index is the size of its array now, so these reads must come before the loops
      // append anything. Read afterwards, they would point past the sequence's own data.
      seq.firstRotation = S32(s.animRotations.size());
      seq.firstTranslation = S32(s.animTranslations.size());
      // ScaleArbitrary selects the arbitrary scale arrays. One index serves both the factors and
      // the scale rotations, so the two arrays have to grow together, as they do in the loop
      // below.
      seq.firstScale = S32(s.animArbitraryScaleFactors.size());
      seq.firstObjectState = S32(s.objectStates.size());
      seq.firstGroundFrame = S32(s.groundTranslations.size());
      // Ten ground frames over 30 keyframes is one for every three keyframes, so a keyframe range
      // has to be converted: keyframe 12 falls on ground frame 12 * 10 / 30 = 4.
      seq.groundFrameCount = 10;
      seq.firstTrigger = S32(s.triggers.size());
      seq.triggerCount = 4;
      for (S32 k = 0; k < 60; ++k)
      {
         // Each entry carries its own k, so data copied from the wrong offset differs from the
         // expected data instead of matching by chance.
         s.animRotations.push_back(PackedQuat(S16(100 + k), 0, 0, 30000));
         s.animArbitraryScaleRotations.push_back(PackedQuat(0, S16(k), 0, 30000));
         s.animArbitraryScaleFactors.push_back(Point3F(1, 1, F32(k)));
         s.objectStates.push_back({F32(k) / 60, k, 0});
      }
      for (S32 k = 0; k < 30; ++k)
         s.animTranslations.push_back(Point3F(F32(k), 0, 0));
      for (S32 k = 0; k < 10; ++k)
      {
         s.groundTranslations.push_back(Point3F(0, F32(k), 0));
         s.groundRotations.push_back(PackedQuat(0, 0, S16(k), 32767));
      }
      // Positions are fractions of the whole sequence, from 0 to 1, not seconds or keyframes.
      for (F32 pos : {0.1f, 0.4f, 0.5f, 0.9f})
         s.triggers.push_back({TSShape::Trigger::TriggerOn | 3, pos});
      // The list receives a copy of seq, so its fields and flags must be finished before the push.
      // init runs last, when the arrays and the sequence list are complete.
      seq.updateDirtyFlags();
      s.sequences.push_back(seq);
      s.init();
      return shape;
   }

   // Returns what importSequence returns, false for a refused file. The name is not opened; it
   // only labels the data, and the default "arm.dsq" is what the bad-file message quotes.
   bool importBytes(TSShape& shape, const std::string& bytes, const char* name = "arm.dsq")
   {
      // The stream is given the string's own memory, so the bytes must stay alive through the
      // call. Temporaries passed as the argument do.
      MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
      return shape.importSequence(stream, name);
   }
}

TEST(SequenceImport, SequenceFilesOfBothLayoutsMatchTheModel)
{
   for (int version : {21, 26})
   {
      SCOPED_TRACE(version);
      Descriptions files;
      auto shape = armShape();
      // Saved before the import, since the import appends to this same shape and the model needs
      // the starting state.
      const std::string before = files.save("before", *shape);
      const U32 namesBefore = shape->names.size();
      ConsoleCapture console;
      ASSERT_TRUE(importBytes(*shape, shapeFiles({"fixture-dsq", "arm", std::to_string(version)})));
      EXPECT_TRUE(console.errors().empty()) << console.text();
      // The model gets the file's name and version along with both states, so it can work out the
      // imported arrays independently of the C++ reader.
      EXPECT_EQ(model({"check-import", before, files.save("after", *shape), "arm", std::to_string(version)}), "same");

      // "left arm" is the shape's left_arm; "tail" matches nothing and adds no name; the sequences'
      // names are new.
      EXPECT_EQ(shape->names.size(), namesBefore + 2);
      EXPECT_EQ(shape->findName("tail"), -1);
      // The set bits are indices of the shape's nodes, not the file's: 0 is root and 1 is
      // left_arm. Node 2 is the one the file does not animate, so its bit stays clear.
      const TSShape::Sequence& wave = shape->sequences[0];
      EXPECT_TRUE(wave.rotationNodes.test(1));
      EXPECT_TRUE(wave.rotationNodes.test(0));
      EXPECT_FALSE(wave.rotationNodes.test(2));
      // Visibility is not imported.
      EXPECT_EQ(wave.visibilityObjects.first(), IndexSet::Capacity);
      // Both sequences together bring three triggers: the first for wave and the other two for
      // point.
      EXPECT_EQ(shape->triggers.size(), 3u);
   }
}

TEST(SequenceImport, NamesOfAnyLengthAreReadWithinTheFile)
{
   const std::string longName(300, 'n');
   auto shape = armShape();
   // Replacing name entry 2 renames the node that uses it without touching the node, so the file's
   // 300-character name has something to match.
   shape->names[2] = String(longName.c_str()).intern();
   // The "-" fills the place of the version override, leaving the header as it is, so that the
   // JSON changes can follow as the next argument.
   ASSERT_TRUE(importBytes(*shape, shapeFiles({"fixture-dsq", "arm", "26", "-",
                                               R"({"nodes": ["left arm", "tail", ")" + longName + R"("]})"})));
   EXPECT_TRUE(shape->sequences[0].rotationNodes.test(2)) << "the file's third node is the shape's long-named one";
   // A name longer than what is left of the file is refused.
   std::string bytes = shapeFiles({"fixture-dsq", "arm", "26"});
   // The largest positive signed 32-bit value: it cannot be turned down as negative, only by
   // comparing it with the bytes that remain.
   const U32 huge = 0x7FFFFFFF;
   // Offset 8 holds the length of the first node name. memcpy writes the four bytes without
   // assuming that the string's buffer is aligned for a U32.
   std::memcpy(&bytes[8], &huge, 4);
   auto other = armShape();
   ConsoleCapture console;
   EXPECT_FALSE(importBytes(*other, bytes));
}

TEST(SequenceImport, ImportsAfterEarlierOnesOffsetTheirTriggersAndGroundFrames)
{
   Descriptions files;
   auto shape = armShape();
   ASSERT_TRUE(importBytes(*shape, shapeFiles({"fixture-dsq", "arm", "26"})));
   // Both names are changed so that the file's "wave" and "point" are free again for the second
   // import.
   shape->renameSequence("wave", "wave1");
   shape->renameSequence("point", "point1");
   // Taken after the renames, so the model starts from exactly the shape that the second import
   // sees.
   const std::string before = files.save("before", *shape);
   ASSERT_TRUE(importBytes(*shape, shapeFiles({"fixture-dsq", "arm", "26"})));
   EXPECT_EQ(model({"check-import", before, files.save("after", *shape), "arm", "26"}), "same");
   // Index 3 is the second import's point. The first import left three triggers and point starts
   // at trigger 1 in the file, so its start becomes 3 + 1 = 4. The ground frame start is shifted
   // in the same way.
   EXPECT_EQ(shape->sequences[3].firstTrigger, 4);
   EXPECT_EQ(shape->sequences[3].firstGroundFrame, 4);
}

TEST(SequenceImport, FilesItCannotReadAreRefusedWithTheirMessage)
{
   // The fourth fixture argument replaces the version word in the header. 24 | (1 << 16) is 65560:
   // the low half is still 24, so the refusal comes from the upper half alone. 27 is too new as a
   // plain version, and 18 is too old.
   struct Case
   {
      std::vector<std::string> fixture;
      std::string error;
   } cases[] = {
      {{"fixture-dsq", "arm", "24", std::to_string(24 | (1 << 16))},
       "Sequence import failed:  shape exporter newer than running executable."},
      {{"fixture-dsq", "arm", "26", "27"}, "Sequence import failed:  shape exporter newer than running executable."},
      {{"fixture-dsq", "arm", "21", "18"}, "Sequence import failed:  deprecated version (18)."},
   };
   for (const Case& c : cases)
   {
      auto shape = armShape();
      ConsoleCapture console;
      EXPECT_FALSE(importBytes(*shape, shapeFiles(c.fixture)));
      // Comparing the whole list also proves that nothing else was reported.
      EXPECT_EQ(console.errors(), std::vector<std::string>{c.error});
      EXPECT_TRUE(shape->sequences.empty());
   }

   // Keyframe counts of 0 and blocks past the file's arrays are refused.
   for (const char* tweaks : {R"({"sequences.1.keyframeCount": 0})", R"({"sequences.1.firstRotation": 7})",
                              R"({"sequences.0.firstGroundFrame": 3})", R"({"sequences.1.triggerCount": 3})",
                              R"({"sequences.1.firstScale": 2})"})
   {
      // Each change breaks one sequence header while the arrays keep their size. With triggerCount
      // 3, for example, point starts at trigger 1 and would end at 4, but the file holds three
      // triggers.
      auto shape = armShape();
      ConsoleCapture console;
      EXPECT_FALSE(importBytes(*shape, shapeFiles({"fixture-dsq", "arm", "26", "-", tweaks}))) << tweaks;
      EXPECT_EQ(console.errors(), std::vector<std::string>{"TSShape::importSequence: bad sequence file arm.dsq."});
      EXPECT_TRUE(shape->sequences.empty());
   }

   // Cut anywhere, the file is refused and the shape keeps what it had.
   const std::string good = shapeFiles({"fixture-dsq", "arm", "26"});
   // Starting at 4 leaves the version word whole, so the refusal comes from the data after it. A
   // step of 7 makes the cuts fall at every alignment within a four-byte field, and the bound
   // keeps the complete file out.
   for (size_t cut = 4; cut < good.size(); cut += 7)
   {
      auto shape = armShape();
      ConsoleCapture console;
      EXPECT_FALSE(importBytes(*shape, good.substr(0, cut))) << cut;
      // An import that appended while still reading would leave entries here after a late cut,
      // with no sequence owning them.
      EXPECT_TRUE(shape->sequences.empty() && shape->animRotations.empty() && shape->groundTranslations.empty() &&
                  shape->triggers.empty())
         << cut;
   }
}

TEST(SequenceAdd, AKeyframeRangeOfThisShapesSequenceMatchesTheModel)
{
   // Ranges include both ends, so 12 to 20 is 9 keyframes, and an end of -1 means the last one.
   // Out of range values warn and are replaced: start 99 becomes 0, giving 0 to 4, and end 40
   // becomes 29, giving 28 and 29.
   struct Case
   {
      S32 start, end;
      S32 keyframes;
      const char* warning;
   } cases[] = {
      {12, 20, 9, nullptr},
      {0, -1, 30, nullptr},
      {25, -1, 5, nullptr},
      {99, 4, 5, "TSShape::addSequence: Start keyframe (99) out of range (0-29) for sequence 'long'"},
      {28, 40, 2, "TSShape::addSequence: End keyframe (40) out of range (0-29) for sequence 'long'"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.start);
      Descriptions files;
      auto shape = shapeWithLongSequence();
      const std::string before = files.save("before", *shape);
      ConsoleCapture console;
      S32 sourceKeyframes = 0;
      ASSERT_TRUE(shape->addSequence(Varnok::Path("long"), "", "part", c.start, c.end, &sourceKeyframes));
      // The count reported is that of the whole source sequence, whatever range was taken.
      EXPECT_EQ(sourceKeyframes, 30);
      EXPECT_EQ(console.texts(), c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
      const TSShape::Sequence& part = shape->sequences.last();
      EXPECT_EQ(part.keyframeCount, c.keyframes);
      // The part keeps the source's speed: 9 of 30 keyframes of a 3 second sequence last 0.9
      // seconds.
      EXPECT_FLOAT_EQ(part.duration, 3.0f * c.keyframes / 30);
      // The description "before" is passed twice because the shape is also the source, with "long"
      // at index 2. Start and end are passed as given, not clamped, so the model has to reach the
      // same clamped range by itself.
      EXPECT_EQ(model({"check-add", before, files.save("after", *shape), before, "2", "part", std::to_string(c.start),
                       std::to_string(c.end)}),
                "same");
   }
}

TEST(SequenceAdd, TriggersInsideTheRangeAreKeptOnTheNewTimeline)
{
   auto shape = shapeWithLongSequence();
   ASSERT_TRUE(shape->addSequence(Varnok::Path("long"), "", "middle", 12, 20));
   const TSShape::Sequence& middle = shape->sequences.last();
   // Keyframes 12..20 of 30 cover 0.4 .. 0.7: the triggers at 0.4 and 0.5 are kept, at 0 and 1/3.
   ASSERT_EQ(middle.triggerCount, 2);
   // A kept trigger is rescaled to the new length: (0.4 - 0.4) / 0.3 = 0 and (0.5 - 0.4) / 0.3 =
   // 1/3. The tolerance absorbs float rounding.
   EXPECT_NEAR(shape->triggers[middle.firstTrigger].pos, 0.0f, 1e-6);
   EXPECT_NEAR(shape->triggers[middle.firstTrigger + 1].pos, 1.0f / 3, 1e-6);
   // Three of the ten ground frames, from the fourth on: never past the source's own.
   EXPECT_EQ(middle.groundFrameCount, 3);
   // Ground frame k was built with y = k, so y = 4 shows that copying began at frame 4.
   EXPECT_EQ(shape->groundTranslations[middle.firstGroundFrame], Point3F(0, 4, 0));
   // Keyframe 27 maps to ground frame 27 * 10 / 30 = 9, the last of the ten, so at most one can be
   // copied.
   ASSERT_TRUE(shape->addSequence(Varnok::Path("long"), "", "tail", 27, -1));
   const TSShape::Sequence& tail = shape->sequences.last();
   EXPECT_LE(tail.groundFrameCount, 1);
   EXPECT_EQ(shape->groundTranslations[tail.firstGroundFrame], Point3F(0, 9, 0));
}

TEST(SequenceAdd, RefusalsAndTheirMessages)
{
   // A null error marks the case whose message ends in a file path; only its beginning is checked.
   // In the reversed range both 20 and 10 lie within 0 to 29, so it is their order that is
   // refused.
   struct Case
   {
      const char* from;
      const char* name;
      S32 start, end;
      const char* error;
   } cases[] = {
      {"long", "run", 0, -1, "TSShape::addSequence: Cannot add sequence 'run' (name already exists)"},
      {"nope", "new", 0, -1, "TSShape::addSequence: Could not find sequence named 'nope'"},
      {"long", "new", 20, 10,
       "TSShape::addSequence: End keyframe (10) is before start keyframe (20) for sequence 'long'"},
      {"missing.dsq", "new", 0, -1, nullptr},
   };
   for (const Case& c : cases)
   {
      auto shape = shapeWithLongSequence();
      const U32 before = shape->sequences.size();
      ConsoleCapture console;
      EXPECT_FALSE(shape->addSequence(Varnok::Path(c.from), "", c.name, c.start, c.end)) << c.from;
      EXPECT_EQ(shape->sequences.size(), before);
      if (c.error)
      {
         EXPECT_EQ(console.errors(), std::vector<std::string>{c.error});
      }
      else
      {
         // ASSERT rather than EXPECT, because the next line indexes the first error.
         ASSERT_EQ(console.errors().size(), 1u);
         // rfind with position 0 can match only at the start, so this tests for a prefix.
         EXPECT_EQ(console.errors()[0].rfind("TSShape::addSequence: Could not load DSQ file '", 0), 0u);
      }
   }
}

TEST(SequenceRemove, LaterSequencesMoveDownWithTheErasedData)
{
   for (const char* name : {"run", "wave", "long"})
   {
      SCOPED_TRACE(name);
      Descriptions files;
      auto shape = shapeWithLongSequence();
      // "part" goes after "long", so whichever of the three names is removed, at least one later
      // sequence has to move down.
      ASSERT_TRUE(shape->addSequence(Varnok::Path("long"), "", "part", 3, 9));
      const std::string before = files.save("before", *shape);
      ASSERT_TRUE(shape->removeSequence(name));
      EXPECT_EQ(model({"check-remove", before, files.save("after", *shape), name}), "same");
      EXPECT_EQ(shape->findSequence(name), -1);
   }
   // The second of two takes the first's place in every array; its scale index moves only when both keep
   // their scales in one array.
   auto shape = makeRichShape();
   // Read before the removal, because wave then moves from index 1 to index 0.
   const S32 waveScale = shape->sequences[1].firstScale;
   ASSERT_TRUE(shape->removeSequence("run"));
   EXPECT_EQ(shape->sequences[0].firstRotation, 0);
   EXPECT_EQ(shape->sequences[0].firstScale, waveScale) << "uniform and aligned scales are separate arrays";
   // Removing the sequence also removes its name from the shape's name list.
   EXPECT_EQ(shape->findName("run"), -1);

   ConsoleCapture console;
   EXPECT_FALSE(shape->removeSequence("run"));
   EXPECT_EQ(console.errors(), std::vector<std::string>{"TSShape::removeSequence: Could not find sequence 'run'"});
}

namespace
{
   // Adds nothing to ScriptDirTest; it gives the test a suite name of its own along with the
   // base's write and root.
   class SequenceFiles : public ScriptDirTest
   {
   };
}

TEST_F(SequenceFiles, AddingFromASequenceFileNamesTheLastOneAndRefusesTakenNames)
{
   write("anims/arm.dsq", shapeFiles({"fixture-dsq", "arm", "26"}));
   // The text before the colon is the root's name and the rest is the path below it, matching the
   // file written above.
   const Varnok::Path path(String(root().c_str()) + ":/anims/arm.dsq");
   auto shape = armShape();
   ConsoleCapture console;
   S32 keyframes = 0;
   // The file holds wave and point. The given name goes to the last, while wave keeps its own, and
   // the reported keyframe count of 3 is also the last one's.
   ASSERT_TRUE(shape->addSequence(path, "", "pointing", 0, -1, &keyframes));
   EXPECT_TRUE(console.errors().empty()) << console.text();
   ASSERT_EQ(shape->sequences.size(), 2u);
   EXPECT_EQ(shape->getName(shape->sequences[0].nameIndex), String("wave"));
   EXPECT_EQ(shape->getName(shape->sequences[1].nameIndex), String("pointing"));
   EXPECT_EQ(keyframes, 3);

   // Again: both names are taken now, so both imports go again.
   console.clear();
   EXPECT_FALSE(shape->addSequence(path, "", "pointing", 0, -1));
   // The order is part of the check: the last sequence, under its new name, is reported before the
   // first.
   EXPECT_EQ(console.errors(),
             (std::vector<std::string>{"TSShape::addSequence: Failed to add sequence 'pointing' (name already exists)",
                                       "TSShape::addSequence: Failed to add sequence 'wave' (name already exists)"}));
   EXPECT_EQ(shape->sequences.size(), 2u);
   // The placeholder name must not stay in the name list after a failed add.
   EXPECT_EQ(shape->findName("__dummy__"), -1);

   // A file that is not a sequence file fails to load.
   write("anims/bad.dsq", "not a sequence file");
   console.clear();
   EXPECT_FALSE(shape->addSequence(Varnok::Path(String(root().c_str()) + ":/anims/bad.dsq"), "", "x", 0, -1));
   EXPECT_TRUE(console.mentions("TSShape::addSequence: Load sequence file '"));
}
