// Shape material lists: the stored layouts of each file version against an outside writer and reader,
// entries, translucency, texture changes and shared material instances.
#include "shapeTestSupport.h"

#include "../materials/nullDeviceDir.h"
#include "../materials/recordingMaterial.h"
#include "core/stream/memStream.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

#include <gtest/gtest.h>

using namespace shapetest;

namespace
{
   // Three parallel entries, matched by index. The middle one carries flag 134217728 (1 << 27) and
   // an .ifl name; it reads back with an empty name, while its indices 7 and 3 and its factors
   // survive. The values differ between columns, so fields read in the wrong order show up.
   const char* const gStored = R"({"names": ["bark.png", "leaves.ifl", "stone.dds"],
      "flags": [1, 134217728, 12], "a": [0, 7, 2], "b": [-1, 3, -1], "c": [-1, -1, 4],
      "factorsA": [1.0, 0.5, 2.0], "factorsB": [0.25, 1.0, 3.0]})";

   bool readAs(TSMaterialList& list, const std::string& bytes, S32 version)
   {
      // The version is a static of TSShape and not an argument of read(), so it has to be set
      // before the call. It stays set afterwards, which is why each read here goes through this
      // helper with its own version.
      TSShape::readingVersion = version;
      MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
      return list.read(stream);
   }

   std::string written(TSMaterialList& list)
   {
      // The 64 is only a starting size. The four-entry list written below needs 32 bytes for its
      // factors and 16 for its flags, and its names alone add 24 more, so the stream has to grow.
      MemStream stream(64);
      EXPECT_TRUE(list.write(stream));
      // The length is passed explicitly because the bytes are binary: a string built from the
      // pointer alone would end at the first zero byte.
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
   }

   // A material instance that reports its own deletion. The count lives outside the object, so a
   // test can read it after the instance is gone and tell no deletion, one deletion and a double
   // deletion apart.
   class Counted : public StubMatInstance
   {
   public:
      explicit Counted(int* deletions, Material* material = nullptr) : StubMatInstance(material), mDeletions(deletions)
      {
      }
      ~Counted() override { ++*mDeletions; }

   private:
      int* mDeletions;
   };
}

TEST(TSMaterialListFormat, EveryVersionsLayoutReads)
{
   for (S32 version : {19, 20, 25, 26})
   {
      SCOPED_TRACE(version);
      TSMaterialList list;
      // This entry must disappear: read() replaces the contents, so the size below is 3 and not 4.
      list.push_back("stale.png", 0);
      ASSERT_TRUE(readAs(list, shapeFiles({"material-list", std::to_string(version)}, gStored), version));
      ASSERT_EQ(list.size(), 3u);
      EXPECT_EQ(list.getMaterialName(0), String("bark.png"));
      EXPECT_TRUE(list.getMaterialName(1).isEmpty()) << "a placeholder stands for no material";
      EXPECT_EQ(list.getMaterialName(2), String("stone.dds"));
      EXPECT_EQ(list.getFlags(2), 12u);
      EXPECT_EQ(list.getAuxMapIndexA(1), 7);
      EXPECT_EQ(list.getAuxMapIndexB(1), 3);
      EXPECT_EQ(list.getAuxMapIndexC(2), 4);
      EXPECT_EQ(list.getAuxFactorA(2), 2.0f) << "version 25's extra word per material is skipped";
      // Up to version 20 the second factor comes back as 1.0 whatever gStored says: entry 0 gives
      // 1.0 for versions 19 and 20, and the stored 0.25 for 25 and 26.
      EXPECT_EQ(list.getAuxFactorB(0), version <= 20 ? 1.0f : 0.25f);
      EXPECT_EQ(list.getAuxFactorB(2), version <= 20 ? 1.0f : 3.0f);
   }
}

TEST(TSMaterialListFormat, WrittenListsReadInAnOutsideReader)
{
   TSMaterialList list;
   ASSERT_TRUE(readAs(list, shapeFiles({"material-list", "26"}, gStored), 26));
   // After the flags come the indices A, B and C (-1, 5, 6) and then the two factors.
   list.push_back("new.png", 0x2, -1, 5, 6, 0.75f, 0.125f);
   EXPECT_EQ(list.getAuxMapIndexA(3), 3) << "an index of -1 becomes the entry's own";
   // The reader prints factors as the bits of their floats, so the comparison is exact: 1065353216
   // is 0x3F800000, or 1.0, and 1061158912 is 0x3F400000, the 0.75 of the new entry. The
   // placeholder is written with an empty name.
   EXPECT_EQ(shapeFiles({"read-material-list", "26"}, written(list)),
             R"({"a": [0, 7, 2, 3], "b": [-1, 3, -1, 5], "c": [-1, -1, 4, 6], )"
             R"("factorsA": [1065353216, 1056964608, 1073741824, 1061158912], )"
             R"("factorsB": [1048576000, 1065353216, 1077936128, 1040187392], "flags": [1, 134217728, 12, 2], )"
             R"("names": ["bark.png", "", "stone.dds", "new.png"]})"
             "\n");
}

TEST(TSMaterialListFormat, CountsTheStreamCannotHoldFail)
{
   struct Case
   {
      // The binary cases pass a length because they contain zero bytes. The name "a" is a literal
      // of its own since a hex escape takes every hex digit after it: "\x01a" would be the single
      // byte 0x1A. In the second case one name is complete, but only two of the four flag bytes
      // follow.
      std::string bytes;
   } cases[] = {
      {std::string("\x01\xFF\xFF\xFF\xFF\x01"
                   "a",
                   7)}, // four billion names promised
      {std::string("\x01\x01\x00\x00\x00\x01"
                   "a"
                   "\x01\x00",
                   9)},                                      // flags cut short
      {std::string("name.png\n\n") + std::string(24, '\0')}, // the text form other lists may have
   };
   for (const Case& c : cases)
   {
      TSMaterialList list;
      EXPECT_FALSE(readAs(list, c.bytes, 26));
   }
}

TEST(TSMaterialListEntries, CopyingAnEntrySharesWhatItShowsAndKeepsFlags)
{
   int deletions = 0;
   TSMaterialList list;
   list.push_back("", TSMaterialList::IflPlaceholder, -1, 9);
   list.push_back("frame1", TSMaterialList::IflFrame);
   list.push_back("frame2", TSMaterialList::IflFrame);
   // One raw pointer goes into two entries, so the list has to notice sharing before it deletes an
   // instance.
   auto* shared = new Counted(&deletions);
   list.setMaterialInst(shared, 1);
   list.setMaterialInst(shared, 2);

   // The target comes first, then the source. Entry 0 takes the name and instance of entry 2 but
   // keeps its placeholder flag and its index B of 9.
   list.copyEntry(0, 2);
   EXPECT_EQ(list.getMaterialName(0), String("frame2"));
   EXPECT_EQ(list.getMaterialInst(0), shared);
   EXPECT_EQ(list.getFlags(0), TSMaterialList::IflPlaceholder);
   EXPECT_EQ(list.getAuxMapIndexB(0), 9);
   // Entry 0 already holds the shared instance here. Replacing it with the same pointer must not
   // delete it, as entries 1 and 2 still use it.
   list.copyEntry(0, 1);
   EXPECT_EQ(deletions, 0);

   // Freeing deletes the instance three entries share once, and a placeholder's copied name goes.
   list.free();
   EXPECT_EQ(deletions, 1);
   EXPECT_EQ(list.size(), 0u);
}

namespace
{
   class TSMaterialListTextures : public NullDeviceDirTest
   {
   protected:
      void TearDown() override
      {
         // The order matters: the list lets go of its material instances before the materials they
         // were made from are deleted, and both go before the base fixture takes down its device
         // and directory.
         mList.free();
         for (const char* name : {"Glass", "Rock"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         NullDeviceDirTest::TearDown();
      }
      // Registers a material under a name, with its fields filled in before it can be found.
      // TearDown deletes materials by name, so a test that uses a new name must add it to the list
      // there.
      RecordingMaterial* material(const char* name, const char* mapTo, bool translucent)
      {
         auto* m = new RecordingMaterial;
         m->mMapTo = mapTo;
         m->mTranslucent = translucent;
         m->mTranslucentBlendOp = Material::LerpAlpha;
         EXPECT_TRUE(m->registerObjectNamed(name));
         return m;
      }
      TSMaterialList mList;
   };
}

TEST_F(TSMaterialListTextures, MappingMarksTranslucentMaterialsForGood)
{
   RecordingMaterial* glass = material("Glass", "glass.png", true);
   mList.push_back("glass.png", 0x1);
   mList.mapMaterials(0);
   EXPECT_EQ(mList.getFlags(0), 0x1u | TSMaterialList::Translucent);
   // Only the material changes, so the second mapping sees an opaque material on an entry already
   // marked translucent.
   glass->mTranslucent = false;
   mList.mapMaterials(0);
   EXPECT_EQ(mList.getFlags(0), 0x1u | TSMaterialList::Translucent) << "the bit is never cleared";
}

TEST_F(TSMaterialListTextures, SetMaterialShowsATextureOrChangesNothing)
{
   writeImage("skins/red.png", "red");
   writeImage("skins/blue.png", "blue");
   material("Rock", "blue.png", false);
   mList.push_back("red.png", 0x1);
   const String redPath = String(root().c_str()) + ":/skins/red.png";
   const String bluePath = String(root().c_str()) + ":/skins/blue.png";
   ASSERT_TRUE(mList.setMaterial(0, Varnok::Path(redPath)));
   // Holding the handle keeps the texture alive, so an equal pointer later means the same texture
   // and not a new one at a reused address.
   GFXTexHandle red = mList.getDiffuseTexture(0);
   ASSERT_TRUE(red);

   // The name it shows, in other letters, loads nothing.
   EXPECT_TRUE(mList.setMaterial(0, Varnok::Path(String(root().c_str()) + ":/skins/RED.PNG")));
   EXPECT_EQ(mList.getDiffuseTexture(0).getPointer(), red.getPointer());
   // Outside the list, without a file name, or a texture that is not there: false and no change.
   EXPECT_FALSE(mList.setMaterial(1, Varnok::Path(bluePath)));
   EXPECT_FALSE(mList.setMaterial(0, Varnok::Path(String(root().c_str()) + ":/skins/")));
   EXPECT_FALSE(mList.setMaterial(0, Varnok::Path(String(root().c_str()) + ":/skins/green.png")));
   // Checked after all three refusals, so a failed call that had already changed the name or
   // dropped the texture would show here.
   EXPECT_EQ(mList.getMaterialName(0), String("red.png"));
   EXPECT_EQ(mList.getDiffuseTexture(0).getPointer(), red.getPointer());

   // A new texture maps its own material; an instance another entry shares stays for that entry.
   int deletions = 0;
   mList.push_back("frame", TSMaterialList::IflFrame);
   auto* shared = new Counted(&deletions);
   mList.setMaterialInst(shared, 0);
   mList.setMaterialInst(shared, 1);
   EXPECT_TRUE(mList.setMaterial(0, Varnok::Path(bluePath)));
   EXPECT_EQ(mList.getMaterialName(0), String("blue.png"));
   EXPECT_EQ(deletions, 0);
   EXPECT_EQ(mList.getMaterialInst(1), shared);
   ASSERT_TRUE(mList.getMaterialInst(0));
   // Rock claims blue.png through mMapTo, so the new texture's file name leads to an instance of
   // Rock. Rock is opaque, which leaves the flags at 0x1.
   EXPECT_EQ(mList.getMaterialInst(0)->getMaterial(), Sim::findObject("Rock"));
   EXPECT_EQ(mList.getFlags(0), 0x1u);
}

TEST_F(TSMaterialListTextures, PreloadingLoadsTexturesBesideTheShape)
{
   writeImage("art/wood.png", "brown");
   TSShape shape;
   // The shape has no list yet, so the path is of no consequence and need not exist.
   EXPECT_TRUE(shape.preloadMaterialList(Varnok::Path("anywhere/x.dts"))) << "no list, nothing missing";
   shape.materialList = new TSMaterialList;
   shape.materialList->push_back("wood.png", 0);
   shape.materialList->push_back("", TSMaterialList::IflPlaceholder);
   // Only the directory of the shape's path counts: x.dts is never written, yet wood.png is found
   // in art beside it. The nameless placeholder does not count as missing.
   EXPECT_TRUE(shape.preloadMaterialList(Varnok::Path(String(root().c_str()) + ":/art/x.dts")));
   EXPECT_TRUE(shape.materialList->getDiffuseTexture(0));
   shape.materialList->push_back("missing.png", 0);
   // One missing texture makes the whole result false, even though wood.png still loads.
   EXPECT_FALSE(shape.preloadMaterialList(Varnok::Path(String(root().c_str()) + ":/art/x.dts")));
}
