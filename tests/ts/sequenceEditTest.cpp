// Sequence editing on shapeFiles.py's "edit" shape against numpy (sequenceEditReference.py): triggers added
// and removed, ground frames from a speed, keyframes made relative to a reference pose and back.
#include "shapeTestSupport.h"

#include "console/consoleCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

using namespace shapetest;

namespace
{
   // Edits a small two-sequence shape through TSShape's own calls and compares the result with
   // what a Python script works out from the same arguments. Each case reads a new shape, because
   // the edits change it in place and would otherwise carry over. Accepted edits are compared
   // value by value, and most of the edited shapes are also written out and put through the
   // script's own check. Refused edits must log the exact error, and where the shape is written
   // before and after, both images must be equal.
   std::unique_ptr<TSShape> editShape()
   {
      auto shape = read(shapeFiles({"fixture-shape", "edit", "26"}));
      EXPECT_TRUE(shape);
      return shape;
   }

   std::string reference(const std::vector<std::string>& args)
   {
      return python("sequenceEditReference.py", args);
   }

   U32 bitsOf(F32 f)
   {
      // Copies the bytes instead of converting the value, so floats can be compared and printed
      // exactly: 0.5f gives 1056964608. Under this comparison 0.0 and -0.0 differ.
      U32 b;
      std::memcpy(&b, &f, 4);
      return b;
   }

   /// The triggers as the reference prints them.
   std::string triggerText(const TSShape& shape)
   {
      std::ostringstream out;
      // A sequence without triggers is printed with start -1, so whatever start its record still
      // holds does not matter to the comparison.
      for (const TSShape::Sequence& seq : shape.sequences)
         out << shape.getName(seq.nameIndex).utf8() << " " << (seq.triggerCount > 0 ? seq.firstTrigger : -1) << " "
             << seq.triggerCount << "\n";
      for (const TSShape::Trigger& t : shape.triggers)
         out << t.state << " " << bitsOf(t.pos) << "\n";
      return out.str();
   }

   /// Applies "add:SEQ:KEYFRAME:STATE" and "remove:..." operations.
   void apply(TSShape& shape, const std::vector<std::string>& ops)
   {
      // Each operation needs all four fields, since std::stoi throws on an empty one. The split is
      // at colons only, so a minus sign stays with its number. The calls' results are not looked
      // at here; callers judge by the captured console and by the shape.
      for (const std::string& op : ops)
      {
         std::istringstream in(op);
         std::string kind, seq, keyframe, state;
         std::getline(in, kind, ':');
         std::getline(in, seq, ':');
         std::getline(in, keyframe, ':');
         std::getline(in, state, ':');
         if (kind == "add")
            shape.addTrigger(seq.c_str(), std::stoi(keyframe), std::stoi(state));
         else
            shape.removeTrigger(seq.c_str(), std::stoi(keyframe), std::stoi(state));
      }
   }

   /// A float exactly as text.
   std::string num(F32 value)
   {
      char text[32];
      std::snprintf(text, sizeof(text), "%.9g", double(value));
      return text;
   }

   std::string check(TSShape& shape)
   {
      std::string out = shapeFiles({"check-shape"}, write(shape));
      // The script's line ending is removed so that the answer can be compared with plain "ok".
      // Any other text is kept and shows up in the failure message.
      while (!out.empty() && out.back() == '\n')
         out.pop_back();
      return out;
   }
}

// The same operation strings go to the Python model and to apply, so both start from one
// description of the edit. Comparing the full trigger text covers the order of triggers and each
// sequence's start and count, not just the trigger that was edited.
TEST(SequenceEdit, TriggersFollowTheModel)
{
   const std::vector<std::vector<std::string>> cases = {
      {"add:walk:15:2"},
      // An off trigger marks itself and every trigger of its state as reversed.
      {"add:walk:12:2", "add:walk:15:-2"},
      // After the one already at keyframe 10.
      {"add:walk:10:3"},
      {"add:wave:0:1", "add:wave:3:-1"},
      // Found by the state it was added with, after the reversed bit was set on it.
      {"add:walk:12:2", "add:walk:15:-2", "remove:walk:15:-2", "remove:walk:12:2"},
      {"remove:walk:5:1", "remove:walk:10:-2", "remove:walk:20:3", "add:walk:29:30"},
      {"remove:wave:2:1", "add:walk:0:-30"},
   };
   for (const auto& ops : cases)
   {
      SCOPED_TRACE(ops.back());
      auto shape = editShape();
      std::vector<std::string> args = {"triggers"};
      args.insert(args.end(), ops.begin(), ops.end());
      const std::string expected = reference(args);
      ConsoleCapture console;
      apply(*shape, ops);
      EXPECT_TRUE(console.errors().empty()) << console.text();
      EXPECT_EQ(triggerText(*shape), expected);
      EXPECT_EQ(check(*shape), "ok");
   }

   // A 30-keyframe sequence, keyframe 15, state 2.
   auto shape = editShape();
   // The new trigger comes after those at keyframes 5 and 10 and before the one at 20, hence index
   // 2. Its position is 15 / 30 = 0.5. State 2 sets the second bit, and the top bit marks it as an
   // "on" trigger, which gives 0x80000002. The next sequence's start goes from 3 to 4.
   ASSERT_TRUE(shape->addTrigger("walk", 15, 2));
   const TSShape::Trigger& added = shape->triggers[2];
   EXPECT_EQ(added.state, 0x80000002u);
   EXPECT_EQ(added.pos, 0.5f);
   EXPECT_EQ(shape->sequences[1].firstTrigger, 4) << "the later sequence's triggers moved";
}

TEST(SequenceEdit, TriggersOutsideTheSequenceOrItsStatesAreRefused)
{
   // The whole message is compared, including the limits worked out for the sequence: 0-29 for 30
   // keyframes and 0-3 for 4. A trigger that is not found is reported with its stored state, so
   // state 1, which is 0x80000001, reads as -2147483647 when printed signed.
   struct Case
   {
      const char* op;
      const char* error;
   } cases[] = {
      {"add:walk:-1:1", "TSShape::addTrigger: Keyframe out of range (0-29 for sequence 'walk')"},
      {"add:walk:30:1", "TSShape::addTrigger: Keyframe out of range (0-29 for sequence 'walk')"},
      {"remove:wave:-1:1", "TSShape::removeTrigger: Keyframe out of range (0-3 for sequence 'wave')"},
      {"add:walk:3:31", "TSShape::addTrigger: Trigger state 31 out of range (-30 to 30) for sequence 'walk'"},
      {"add:walk:3:-32", "TSShape::addTrigger: Trigger state -32 out of range (-30 to 30) for sequence 'walk'"},
      {"remove:walk:5:31", "TSShape::removeTrigger: Trigger state 31 out of range (-30 to 30) for sequence 'walk'"},
      {"remove:walk:7:1", "TSShape::removeTrigger: Could not find trigger (7, -2147483647) for sequence 'walk)"},
      {"add:run:1:1", "TSShape::addTrigger: Could not find sequence 'run'"},
      {"remove:run:1:1", "TSShape::removeTrigger: Could not find sequence 'run'"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.op);
      auto shape = editShape();
      // Comparing the whole written image catches a change to any field that is saved, even one
      // the test does not name.
      const std::string before = write(*shape);
      ConsoleCapture console;
      apply(*shape, {c.op});
      EXPECT_EQ(console.errors(), std::vector<std::string>{c.error});
      EXPECT_EQ(write(*shape), before);
   }
}

TEST(SequenceEdit, GroundFramesFollowTheSpeed)
{
   struct Case
   {
      const char* sequence;
      S32 frames;
      Point3F translation;
      Point3F euler;
   } cases[] = {
      {"walk", 25, Point3F(0.5f, 0.0f, 0.25f), Point3F(0.1f, 0.2f, 0.3f)},
      {"wave", 1, Point3F(0.0f, -1.5f, 0.0f), Point3F(0.0f, 0.0f, 1.0f)},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.sequence);
      auto shape = editShape();
      // The shape's two sequences have indices 0 and 1, so 1 - otherIndex is the edited one. The
      // other record is copied, not referenced, because the edit may change it.
      const S32 otherIndex = shape->findSequence(c.sequence) == 0 ? 1 : 0;
      const TSShape::Sequence otherBefore = shape->sequences[otherIndex];
      const S32 framesBefore = shape->sequences[1 - otherIndex].groundFrameCount;
      ASSERT_TRUE(shape->setSequenceGroundSpeed(c.sequence, c.translation, c.euler));
      const TSShape::Sequence& seq = shape->sequences[shape->findSequence(c.sequence)];
      EXPECT_EQ(seq.groundFrameCount, c.frames);

      // The step rotation is passed to the script as a quaternion, so the script does not need to
      // know the engine's order of Euler angles.
      const QuatF step(c.euler);
      std::istringstream expected(reference({"ground", num(seq.duration), num(c.translation.x), num(c.translation.y),
                                             num(c.translation.z), num(step.x), num(step.y), num(step.z),
                                             num(step.w)}));
      std::string line;
      std::getline(expected, line);
      // The first line gives the frame count. Each line after it holds a frame index, three
      // translation values and four rotation values, with a bar between the groups.
      EXPECT_EQ(line, "count " + std::to_string(c.frames));
      for (S32 j = 0; j < c.frames; ++j)
      {
         ASSERT_TRUE(std::getline(expected, line));
         std::istringstream fields(line);
         S32 index;
         char bar;
         U32 t[3];
         S32 q[4];
         fields >> index >> bar >> t[0] >> t[1] >> t[2] >> bar >> q[0] >> q[1] >> q[2] >> q[3];
         // Frames are counted from the sequence's own start in the arrays that all sequences
         // share. Translations must match bit for bit, so the script prints them as the integer
         // form of the float.
         const Point3F& translation = shape->groundTranslations[seq.firstGroundFrame + j];
         EXPECT_EQ(bitsOf(translation.x), t[0]) << j;
         EXPECT_EQ(bitsOf(translation.y), t[1]) << j;
         EXPECT_EQ(bitsOf(translation.z), t[2]) << j;
         const PackedQuat& rotation = shape->groundRotations[seq.firstGroundFrame + j];
         // Products in another order of rounding may land one step of the packed form away.
         EXPECT_NEAR(rotation.x, q[0], 1) << j;
         EXPECT_NEAR(rotation.y, q[1], 1) << j;
         EXPECT_NEAR(rotation.z, q[2], 1) << j;
         EXPECT_NEAR(rotation.w, q[3], 1) << j;
      }
      // The other sequence's frames moved with the change and kept their values.
      const TSShape::Sequence& other = shape->sequences[otherIndex];
      EXPECT_EQ(other.groundFrameCount, otherBefore.groundFrameCount);
      // Only a sequence stored after the edited one has to move, and it moves by the difference
      // between the new and old frame counts. If the edited sequence went from 5 frames to 25, the
      // start after it would grow by 20.
      if (otherIndex == 1)
      {
         EXPECT_EQ(other.firstGroundFrame, otherBefore.firstGroundFrame + c.frames - framesBefore);
      }
      EXPECT_EQ(check(*shape), "ok");
   }
}

TEST(SequenceEdit, ABlendSequenceHoldsItsKeyframesRelativeToTheReference)
{
   auto shape = editShape();
   const std::string original = write(*shape);
   ASSERT_TRUE(shape->setSequenceBlend("walk", true, "wave", 2));
   const TSShape::Sequence& walk = shape->sequences[0];
   EXPECT_TRUE(walk.flags & TSShape::Sequence::Blend);

   std::istringstream expected(reference({"blend", "walk", "wave", "2", "1"}));
   S32 lines = 0;
   for (std::string line; std::getline(expected, line); ++lines)
   {
      std::istringstream fields(line);
      S32 node, k;
      char bar;
      // Nine rotation elements, row by row, followed by the three of the translation.
      double m[12];
      fields >> node >> k >> bar;
      for (double& v : m)
         fields >> v;
      SCOPED_TRACE(line);
      // Keys are stored only for animated nodes, so countBelow turns the node index into its rank
      // among them: with nodes 0, 1 and 4 animated, node 4 has rank 2. The node may be animated in
      // rotation, translation or both, so each channel is tested on its own.
      if (walk.rotationNodes.test(node))
      {
         MatrixF r;
         shape->getRotation(walk, k, walk.rotationNodes.countBelow(node)).setMatrix(&r);
         // The rotation bound is wider than the translation bound below because rotations are
         // stored packed, while translations are stored as floats.
         for (S32 row = 0; row < 3; ++row)
            for (S32 col = 0; col < 3; ++col)
               EXPECT_NEAR(r(row, col), m[row * 3 + col], 3e-4) << row << col;
      }
      if (walk.translationNodes.test(node))
      {
         const Point3F& t = shape->getTranslation(walk, k, walk.translationNodes.countBelow(node));
         EXPECT_NEAR(t.x, m[9], 1e-5);
         EXPECT_NEAR(t.y, m[10], 1e-5);
         EXPECT_NEAR(t.z, m[11], 1e-5);
      }
   }
   // Without this count, a script that printed nothing would let the comparison loop pass without
   // checking a single key.
   EXPECT_EQ(lines, 3 * 30) << "pelvis, spine and lknee at every keyframe";

   // Asking again changes nothing, whatever the reference.
   const std::string blended = write(*shape);
   // Uses another reference on purpose: the sequence is already a blend, so the call must succeed
   // without subtracting a second pose.
   EXPECT_TRUE(shape->setSequenceBlend("walk", true, "walk", 0));
   EXPECT_EQ(write(*shape), blended);

   // Back: the keyframes return, within the rounding of two packings (compared as rotations).
   ASSERT_TRUE(shape->setSequenceBlend("walk", false, "wave", 2));
   auto before = read(original);
   // The first sequence's keys lead the array, so these are its three nodes times 30 keyframes.
   // Matrices are compared because a quaternion and its negative are the same rotation but differ
   // in every component.
   for (S32 i = 0; i < 90; ++i)
   {
      MatrixF a, b;
      before->animRotations[i].toFloatQuat().setMatrix(&a);
      shape->animRotations[i].toFloatQuat().setMatrix(&b);
      for (S32 e = 0; e < 16; ++e)
         EXPECT_NEAR(a[e], b[e], 3e-4) << i << " " << e;
   }
   // One node's translation over 30 keyframes.
   for (S32 i = 0; i < 30; ++i)
   {
      EXPECT_NEAR(before->animTranslations[i].x, shape->animTranslations[i].x, 1e-5) << i;
      EXPECT_NEAR(before->animTranslations[i].y, shape->animTranslations[i].y, 1e-5) << i;
   }
   EXPECT_FALSE(shape->sequences[0].flags & TSShape::Sequence::Blend);
   EXPECT_EQ(check(*shape), "ok");
}

// A refused blend must return false, log one error and leave the written shape as it was. The
// reference frame is checked against the reference sequence's own length, so with the four
// keyframes of "wave" both 4 and -1 are out of range. The second half does the same for ground
// speed, with an unknown name and an impossible duration.
TEST(SequenceEdit, BlendsNeedAReferenceFrameThatIsThere)
{
   struct Case
   {
      const char* sequence;
      const char* reference;
      S32 frame;
      const char* error;
   } cases[] = {
      {"walk", "wave", 4, "TSShape::setSequenceBlend: Reference frame out of range (0-3)"},
      {"walk", "wave", -1, "TSShape::setSequenceBlend: Reference frame out of range (0-3)"},
      {"walk", "run", 0, "TSShape::setSequenceBlend: Could not find reference sequence named 'run'"},
      {"run", "wave", 0, "TSShape::setSequenceBlend: Could not find sequence named 'run'"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.error);
      auto shape = editShape();
      const std::string before = write(*shape);
      ConsoleCapture console;
      EXPECT_FALSE(shape->setSequenceBlend(c.sequence, true, c.reference, c.frame));
      EXPECT_EQ(console.errors(), std::vector<std::string>{c.error});
      EXPECT_EQ(write(*shape), before);
   }
   auto shape = editShape();
   ConsoleCapture console;
   EXPECT_FALSE(shape->setSequenceGroundSpeed("run", Point3F(0, 0, 0), Point3F(0, 0, 0)));
   // A duration from a file that no ground frames could cover.
   shape->sequences[1].duration = 1e30f;
   // A duration of 1e30 seconds needs far more frames than an S32 can count. The message shows
   // 2147483647, the largest S32, as the number of frames.
   EXPECT_FALSE(shape->setSequenceGroundSpeed("wave", Point3F(0, 0, 0), Point3F(0, 0, 0)));
   EXPECT_EQ(console.errors(), (std::vector<std::string>{
                                  "setSequenceGroundSpeed: Could not find sequence named 'run'",
                                  "setSequenceGroundSpeed: Sequence 'wave' is too long for ground frames (2147483647)"}));
   // The refused call must leave the two ground frames that the sequence had.
   EXPECT_EQ(shape->sequences[1].groundFrameCount, 2);
}
