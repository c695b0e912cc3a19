// Materials from native code: the flags their fields give, the blend repair, the path of the declaring
// script, the CubemapData and ShaderData they name, the animation clock and the shared normalisation cube
// map.
#include "../console/scriptDirFixture.h"
#include "console/consoleCapture.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxInit.h"
#include "gfx/sim/cubemapData.h"
#include "materials/customMaterialDefinition.h"
#include "materials/materialManager.h"

#include <gtest/gtest.h>

namespace
{
   // Null means either that no object has the name or that the object is of another class; tests
   // that care which one use Sim::findObject directly.
   template <class T>
   T* find(const char* name)
   {
      return dynamic_cast<T*>(Sim::findObject(name));
   }

   /// Deletes the named objects a test made, whether or not it got that far.
   void deleteNamed(std::initializer_list<const char*> names)
   {
      // Each name is looked up just before its deletion, so one that was never made, or that the
      // test already deleted, is skipped.
      for (const char* name : names)
         if (SimObject* object = Sim::findObject(name))
            object->deleteObject();
   }

   class MaterialDefinitionTest : public ScriptDirTest
   {
   protected:
      void TearDown() override
      {
         // Runs even when a failed assertion ended the test early, so no name is left taken for
         // the next test. A test that leaves an object under a new name has to add that name here.
         deleteNamed({"M", "M2", "C", "Cube", "Other", "Fallback", "Block"});
         ScriptDirTest::TearDown();
      }
   };
}

TEST_F(MaterialDefinitionTest, OnlyAnIflNamedByMapToMakesTheMaterialAnImageFileList)
{
   struct Case
   {
      const char* fields;
      bool ifl;
   } cases[] = {
      {"mapTo = \"a.IFL\";", true},  {"mapTo = \"anim.ifl.png\";", true}, // the name only has to hold ".ifl"
      {"mapTo = \"a.png\";", false}, {"diffuseMap[0] = \"art/a.IFL\";", false}, {"baseTex[0] = \"a.ifl\";", false},
   };
   // Each round makes a material under the same name M and deletes it at the end, which frees the
   // name for the next round.
   for (const Case& c : cases)
   {
      Con::evaluate((std::string("new Material(M) { ") + c.fields + " };").c_str());
      Material* m = find<Material>("M");
      ASSERT_NE(m, nullptr) << c.fields;
      EXPECT_EQ(m->isIFL(), c.ifl) << c.fields;
      m->deleteObject();
   }
}

TEST_F(MaterialDefinitionTest, ABlendOperationOutsideTheKnownOnesIsRepairedToLerpAlpha)
{
   struct Case
   {
      S32 blendOp;
      S32 kept;
      bool reported;
   } cases[] = {
      {7, Material::LerpAlpha, true},          {-1, Material::LerpAlpha, true},
      {1000000, Material::LerpAlpha, true},    {6, 6, false},
      {Material::None, Material::None, false}, {Material::Sub, Material::Sub, false},
   };
   for (const Case& c : cases)
   {
      Material* m = new Material;
      // Set on the raw object before it is registered, because the check for a valid operation
      // runs during registration.
      m->mTranslucentBlendOp = c.blendOp;
      ConsoleCapture console;
      ASSERT_TRUE(m->registerObjectNamed("M")) << c.blendOp;
      EXPECT_EQ(m->mTranslucentBlendOp, c.kept) << c.blendOp;
      // The whole list of errors is compared, so a valid operation must report nothing and a bad
      // one exactly one line. For example, 7 is repaired and reported, while 6 is kept in silence.
      EXPECT_EQ(console.errors(),
                c.reported ? std::vector<std::string>{"Invalid blend op in material: M"} : std::vector<std::string>{})
         << c.blendOp;
      m->deleteObject();
   }

   // An unnamed material is repaired too; its message names no one.
   Material* unnamed = new Material;
   unnamed->mTranslucentBlendOp = 9;
   ConsoleCapture console;
   ASSERT_TRUE(unnamed->registerObject());
   EXPECT_TRUE(console.contains("Invalid blend op in material: "));
   EXPECT_EQ(unnamed->mTranslucentBlendOp, Material::LerpAlpha);
   unnamed->deleteObject();
}

TEST_F(MaterialDefinitionTest, TranslucencyNeedsABlendOperationAndLightmapsAnyStage)
{
   // These materials live on the stack and are never registered, so the answers depend on the
   // fields alone.
   Material m;
   EXPECT_FALSE(m.isTranslucent());
   m.mTranslucent = true;
   EXPECT_TRUE(m.isTranslucent()) << "LerpAlpha by default";
   m.mTranslucentBlendOp = Material::None;
   // The translucent flag is still set here; the operation None alone is enough to make the
   // material opaque.
   EXPECT_FALSE(m.isTranslucent());

   EXPECT_FALSE(m.isLightmapped());
   Material lightMapped, toneMapped, vertexLit;
   // Each field is set on a different stage (3, 1 and 2), so a check that looked only at stage 0
   // would fail.
   lightMapped.mLightMapFilename[3] = "lm.png";
   toneMapped.mToneMapFilename[1] = "tone.png";
   vertexLit.mVertLit[2] = true;
   EXPECT_TRUE(lightMapped.isLightmapped());
   EXPECT_TRUE(toneMapped.isLightmapped());
   EXPECT_TRUE(vertexLit.isLightmapped());
}

TEST_F(MaterialDefinitionTest, TheMaterialPathIsTheDirectoryOfTheScriptThatDeclaredIt)
{
   write("art/mats/defs.cs", "new Material(M) { diffuseMap[0] = \"rock\"; };");
   write("top.cs", "new Material(M2) { diffuseMap[0] = \"top\"; };");
   Con::evaluate("exec(\"art/mats/defs.cs\"); exec(\"top.cs\");");
   Material* nested = find<Material>("M");
   Material* top = find<Material>("M2");
   ASSERT_NE(nested, nullptr);
   ASSERT_NE(top, nullptr);
   // The path is the script's file name up to and including its last slash: "art/mats/defs.cs"
   // gives "art/mats/", and "top.cs", which has no slash, gives an empty path.
   EXPECT_STREQ(nested->getPath().utf8(), "art/mats/");
   EXPECT_STREQ(top->getPath().utf8(), "");

   // Registered from native code while no script runs: no path.
   Material* native = new Material;
   ASSERT_TRUE(native->registerObject());
   EXPECT_STREQ(native->getPath().utf8(), "");
   native->deleteObject();
}

TEST_F(MaterialDefinitionTest, TheCubemapNameResolvesOnlyToALiveCubemapData)
{
   Con::evaluate("new CubemapData(Cube); new SimObject(Other);"
                 "new Material(M) { cubemap = \"Cube\"; }; new Material(M2) { cubemap = \"Other\"; };");
   Material* m = find<Material>("M");
   ASSERT_NE(m, nullptr);
   EXPECT_EQ(m->getCubemapData(), find<CubemapData>("Cube"));
   EXPECT_EQ(find<Material>("M2")->getCubemapData(), nullptr) << "not a cube map";
   // The old M2 must be deleted first, so that find returns the new material and not the one
   // naming Other.
   Con::evaluate("M2.delete(); new Material(M2) { cubemap = \"NoSuchCube\"; };");
   EXPECT_EQ(find<Material>("M2")->getCubemapData(), nullptr);

   Con::evaluate("Cube.delete();");
   // The material may not keep a pointer to the deleted cube map; the name no longer leads to an
   // object, so the answer turns to null.
   EXPECT_EQ(m->getCubemapData(), nullptr);
}

TEST_F(MaterialDefinitionTest, ACustomMaterialFailsWithoutTheShaderDataItNames)
{
   ConsoleCapture console;
   Con::evaluate("new SimObject(Other);"
                 "new CustomMaterial(C) { shader = \"NoSuchShader\"; mapTo = \"failed.png\"; };");
   // A failed registration leaves no object behind under the name.
   EXPECT_EQ(find<CustomMaterial>("C"), nullptr);
   const std::vector<std::string> errors = console.errors();
   ASSERT_FALSE(errors.empty());
   // The object's own error line: class, name and id, then the message.
   const std::string prefix = "CustomMaterial - C(", suffix = ") - Failed to find ShaderData NoSuchShader";
   // The full line looks like "CustomMaterial - C(1234) - Failed to find ShaderData NoSuchShader".
   // The id changes from run to run, so only the start and the end are compared, and the length
   // check makes sure something stands between the brackets.
   EXPECT_EQ(errors[0].rfind(prefix, 0), 0u) << errors[0];
   EXPECT_GT(errors[0].size(), prefix.size() + suffix.size()) << errors[0];
   EXPECT_EQ(errors[0].substr(errors[0].size() - suffix.size()), suffix) << errors[0];
   // A material that fails must not stay in the manager's set either, since the set would then
   // hold a deleted object.
   for (U32 i = 0; i < MaterialManager::get()->getMaterialSet()->size(); ++i)
      EXPECT_STRNE(MaterialManager::get()->getMaterialSet()->at(i)->getName(), "C");

   // An object of another class is no ShaderData either.
   console.clear();
   // Other is the plain SimObject made at the start of the test. The name is found, but its class
   // is wrong, and that counts as not found.
   Con::evaluate("new CustomMaterial(C) { shader = \"Other\"; };");
   EXPECT_EQ(find<CustomMaterial>("C"), nullptr);
   EXPECT_TRUE(console.mentions("Failed to find ShaderData Other"));

   // Without a shader the material registers.
   Con::evaluate("new CustomMaterial(C);");
   ASSERT_NE(find<CustomMaterial>("C"), nullptr);
   EXPECT_EQ(find<CustomMaterial>("C")->getShaderData(), nullptr);
}

TEST_F(MaterialDefinitionTest, ACustomMaterialForgetsAFallbackOrStateBlockThatIsDeleted)
{
   Con::evaluate("new Material(Fallback); new SimObject(Block); new Material(Other);"
                 "new CustomMaterial(C) { fallback = Fallback; stateBlock = Block; };");
   CustomMaterial* c = find<CustomMaterial>("C");
   ASSERT_NE(c, nullptr);
   // Both fields hold plain object pointers, so the material must be told when either object is
   // deleted; otherwise the pointers would dangle.
   EXPECT_EQ(c->mFallback, Sim::findObject("Fallback"));
   EXPECT_EQ(c->mStateBlockData, Sim::findObject("Block"));

   Con::evaluate("Fallback.delete(); Block.delete();");
   EXPECT_EQ(c->mFallback, nullptr);
   EXPECT_EQ(c->mStateBlockData, nullptr);
   // Cleared references read as empty strings from script, which leaves only the separator.
   EXPECT_STREQ(Con::evaluate("return C.fallback @ \"|\" @ C.stateBlock;"), "|");

   // A fallback that was replaced is no longer watched: deleting it leaves the new one in place.
   Con::evaluate("new Material(Fallback); C.fallback = Fallback; C.fallback = Other; Fallback.delete();");
   // C.fallback was moved from Fallback to Other before Fallback was deleted. Had the material
   // still watched the first object, the deletion would have wiped the new reference.
   EXPECT_STREQ(Con::evaluate("return C.fallback;"), "Other");
   // The material goes first: the object it named outlives it without reaching back.
   Con::evaluate("C.delete(); Other.delete();");
}

TEST_F(MaterialDefinitionTest, AnimationAdvancesOncePerManagerFrameByTheFrameTime)
{
   Material* m = new Material;
   // Stages 1, 2 and 3 each get one kind of motion, so a value that leaks into another stage or
   // another kind would show.
   m->mScrollDir[1].set(1.0f, -2.0f);
   m->mScrollSpeed[1] = 0.5f;
   m->mRotSpeed[2] = 3.0f;
   m->mWaveFreq[3] = 4.0f;
   ASSERT_TRUE(m->registerObjectNamed("M"));

   MaterialManager* manager = MaterialManager::get();
   manager->updateTime();
   // Brings the material up to the current frame first. The time that passes in this step is
   // unknown, so the values are stored and only the differences from them are checked.
   m->advanceAnimation();
   const Point2F scroll = m->mScrollOffset[1];
   const F32 rot = m->mRotPos[2];
   const F32 wave = m->mWavePos[3];

   Sim::advanceTime(250);
   manager->updateTime();
   // The simulation clock counts milliseconds and the manager gives seconds: 250 becomes 0.25.
   EXPECT_FLOAT_EQ(manager->getDeltaTime(), 0.25f);
   m->advanceAnimation();
   m->advanceAnimation(); // the same frame: nothing more
   // Scroll is direction times speed times frame time: 1.0 * 0.5 * 0.25 = 0.125 for x and -2.0 *
   // 0.5 * 0.25 = -0.25 for y. Rotation and wave are speed times time: 3.0 * 0.25 = 0.75 and 4.0 *
   // 0.25 = 1.0. A second advance in the same frame would have doubled them all.
   EXPECT_FLOAT_EQ(m->mScrollOffset[1].x - scroll.x, 0.125f);
   EXPECT_FLOAT_EQ(m->mScrollOffset[1].y - scroll.y, -0.25f);
   EXPECT_FLOAT_EQ(m->mRotPos[2] - rot, 0.75f);
   EXPECT_FLOAT_EQ(m->mWavePos[3] - wave, 1.0f);
   EXPECT_EQ(m->mScrollOffset[0].x, 0.0f);
   // The material remembers the time of the manager's frame it last advanced in, and that is how
   // the repeated call above knows to do nothing.
   EXPECT_EQ(m->mLastUpdateTime, manager->getLastUpdateTime());

   // A frame in which the simulation clock stood still has no time.
   manager->updateTime();
   EXPECT_EQ(manager->getDeltaTime(), 0.0f);
}

TEST_F(MaterialDefinitionTest, TheNormalisationCubeMapIsSharedUntilAMaterialIsRemoved)
{
   // With no device there is nothing to create a cube map on, so the call has to give null and not
   // touch the missing device.
   GFXDevice::destroy();
   EXPECT_EQ(Material::getNormalizeCubemap(), nullptr) << "no device";

   GFXInit::cleanup();
   // The device list is emptied and the null device registered before one is created, so the test
   // needs no graphics hardware.
   GFXInit::getRegisterDeviceSignal().notify(&GFXNullDevice::enumerateAdapters);
   GFXInit::createNullDevice();
   ASSERT_NE(GFX, nullptr);

   // Kept in a handle, not a raw pointer. The reference keeps this cube map alive past the release
   // below, so its address cannot be reused and the comparison with second means something.
   GFXCubemapHandle first = Material::getNormalizeCubemap();
   ASSERT_NE(first.getPointer(), nullptr);
   EXPECT_EQ(Material::getNormalizeCubemap(), first.getPointer());

   // Any material will do: registering and deleting one custom material is enough to drop the cube
   // map shared by all.
   Con::evaluate("new CustomMaterial(C); C.delete();");
   GFXCubemapHandle second = Material::getNormalizeCubemap();
   EXPECT_NE(second.getPointer(), first.getPointer()) << "a removal releases the shared cube map";

   // The device takes it along when it goes: this test's handle is the last.
   first = nullptr;
   // The two references are this test's handle and the shared one. Destroying the device drops the
   // shared one, which leaves 1.
   EXPECT_EQ(second->getRefCount(), 2);
   GFXDevice::destroy();
   GFXInit::cleanup();
   EXPECT_EQ(second->getRefCount(), 1);
   // After the device is gone the call must give null again and not hand out the cube map it
   // shared before.
   EXPECT_EQ(Material::getNormalizeCubemap(), nullptr);
}
