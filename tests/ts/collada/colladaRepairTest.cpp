// Load-time repairs on documents of repairFixtures.py that need them: the warnings in order, then the
// repaired document written by the DOM and read back by pycollada (and checked against the schema).
#include "../../console/consoleCapture.h"
#include "colladaTestSupport.h"
#include "ts/collada/colladaUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using colladatest::findById;

namespace
{
   std::unique_ptr<ColladaDom::Document> document(const std::vector<std::string>& args)
   {
      return ColladaDom::Document::fromText("repair.dae", shapetest::python("collada/repairFixtures.py", args));
   }

   /// The warnings the repairs printed, without the console's prefix.
   std::vector<std::string> warnings(const ConsoleCapture& capture)
   {
      std::vector<std::string> out;
      for (const std::string& line : capture.texts())
         if (line.rfind("Warning: ", 0) == 0)
            out.push_back(line.substr(9));
      return out;
   }

   std::vector<std::string> pycolladaReads(const ColladaDom::Document& repaired)
   {
      const std::string text = repaired.toText();
      EXPECT_FALSE(text.empty());
      return shapetest::linesOf(shapetest::python("collada/repairFixtures.py", {"read"}, text));
   }
}

TEST(ColladaRepairs, EveryRepairInOrderWithItsWarning)
{
   std::unique_ptr<ColladaDom::Document> needy = document({"needy", "FCollada 3.05B"});
   ASSERT_TRUE(needy);
   ConsoleCapture capture;
   ColladaUtils::applyConditioners(needy->root());
   const std::vector<std::string> expected = {
      "Fixup fxImg <diffuse>.<texture> pointing at <image> instead of <sampler2D>",
      "Fixup invalid URI in wallimg: \"textures\\wall.png\"",
      "Fixup invalid URI in bare: \"file://wall2.png\"",
      "Setting <transparent> \"opaque\" attribute to RGB_ZERO for fxT <effect>",
      "<bind_shape_matrix> in flat <controller> is not invertible (may cause problems with skinning)",
      "Creating cyclic animation clip to hold all animations",
      // The second channel on the same target finds the extra the first one made.
      "Creating missing visibility animation target: box/visibility",
   };
   EXPECT_EQ(warnings(capture), expected);

   // The library leaves out a start of 0, the schema's default.
   const std::vector<std::string> read = pycolladaReads(*needy);
   const std::vector<std::string> facts = {
      "valid True",
      "image wallimg textures/wall.png",
      "image bare wall2.png",
      "image fine fine.png",
      "opaque fxT RGB_ZERO",
      "opaque fxSet A_ONE",
      "clip dummy_ambient_clip ambient None 0 cyclic #dummy-animation-id0 #dummy-animation-id1 #third #fourth",
      "animation dummy-animation-id0",
      "animation dummy-animation-id1",
      "animation third",
      "animation fourth",
      "joint-source flat #j",
      "visibility box visibility 1",
   };
   EXPECT_EQ(read, facts);

   // The readers see the repairs: the diffuse texture reaches its image through the new sampler, and
   // the new ids and the visibility target resolve.
   ColladaDom::Element* effect = findById(needy->root(), "fxImg");
   ColladaDom::Element* sampler =
      ColladaUtils::findTextureSampler(effect, ColladaUtils::findEffectDiffuseTexture(effect));
   EXPECT_TRUE(ColladaDom::isNamed(sampler, "sampler2D"));
   EXPECT_TRUE(ColladaDom::isNamed(ColladaDom::resolveId(needy->root(), "dummy-animation-id1"), "animation"));
   EXPECT_TRUE(ColladaDom::resolveSid(findById(needy->root(), "third"), "box/visibility"));
}

TEST(ColladaRepairs, OtherToolsAndClippedDocumentsAreLeftAlone)
{
   std::unique_ptr<ColladaDom::Document> other = document({"needy", "Blender 2.9"});
   ASSERT_TRUE(other);
   {
      ConsoleCapture capture;
      ColladaUtils::applyConditioners(other->root());
      for (const std::string& warning : warnings(capture))
         EXPECT_EQ(warning.find("Setting <transparent>"), std::string::npos) << warning;
   }
   ColladaDom::Element* transparent = ColladaDom::firstChild(
      ColladaDom::firstChild(ColladaDom::firstChild(ColladaDom::firstChild(findById(other->root(), "fxT"),
                                                                           "profile_COMMON"),
                                                    "technique"),
                             "phong"),
      "transparent");
   ASSERT_TRUE(transparent);
   String opaque;
   EXPECT_FALSE(ColladaDom::attribute(transparent, "opaque", opaque));

   // One clip is enough: the animation no clip holds gets no ambient clip.
   std::unique_ptr<ColladaDom::Document> clipped = document({"clipped"});
   ASSERT_TRUE(clipped);
   ConsoleCapture capture;
   ColladaUtils::applyConditioners(clipped->root());
   EXPECT_TRUE(warnings(capture).empty());
   const std::vector<std::string> read = pycolladaReads(*clipped);
   ASSERT_GE(read.size(), 2u);
   EXPECT_EQ(read[0], "valid True");
   EXPECT_EQ(read[1], "clip walk None None 1 - #a1");
}
