// SkyBox on the recording device: the cube's and the band's vertex bytes against the face table, the
// material instance (letter case, unknown names, the warning material, the features and state block), the
// band rebuilt on a fog change and drawn level with the camera, and what is submitted.
#include "skyTestSupport.h"

#include "environment/skyBox.h"
#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/recording/recordingResources.h"
#include "gfx/gfxVertexColor.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "math/mAngAxis.h"
#include "sceneGraph/sceneState.h"
#include "shaderGen/featureType.h"
#include "support/stubMatInstance.h"

#include <cstring>
#include <memory>

using namespace skytest;

namespace
{
   /// An instance with one pass that keeps what the sky box asks of it.
   class OnePassInstance : public StubMatInstance
   {
   public:
      explicit OnePassInstance(Material* material) : StubMatInstance(material) {}
      // Lets the base take the features and vertex format, then reports success whatever the base
      // answered, so that the sky box goes on with this instance.
      bool init(const FeatureSet& features, const GFXVertexLayout* vertexFormat) override
      {
         StubMatInstance::init(features, vertexFormat);
         return true;
      }
      // Keeps a copy of the state block for the tests to read. The flag tells a block that was
      // never set from one that holds only defaults.
      void setUserStateBlock(const GFXStateBlockDesc& desc) override
      {
         userState = desc;
         hasUserState = true;
      }
      /// One pass, then false, ready for the next draw.
      bool setupPass(const SceneState*, const SceneDrawData&) override
      {
         // The first call moves mPass from 0 to 1 and returns true; the second moves it back and
         // returns false. A draw must therefore call until it gets false, or the next draw would
         // start on the wrong half and see no pass.
         mPass = mPass == 0 ? 1 : 0;
         return mPass == 1;
      }
      GFXStateBlockDesc userState;
      bool hasUserState = false;

   private:
      U32 mPass = 0;
   };

   // The sky box makes its instance through its material, so overriding this factory is enough to
   // put a OnePassInstance into it.
   class OnePassMaterial : public Material
   {
   public:
      BaseMatInstance* createMatInstance() override { return new OnePassInstance(this); }
   };

   // Reads a vertex buffer back as an array of T by way of the recording device's stored bytes. T
   // must be the vertex type the buffer was filled with. A handle that leads to no recording
   // buffer fails the test and gives an empty array, so callers check the size before indexing.
   template <class T>
   std::vector<T> records(GFXVertexBufferHandleBase& handle)
   {
      auto* buffer = dynamic_cast<GFXD3D9VertexBuffer*>(handle.getPointer());
      auto* recorded = buffer ? dynamic_cast<RecordingVertexBuffer*>(buffer->vb) : nullptr;
      EXPECT_NE(recorded, nullptr);
      std::vector<T> out;
      if (!recorded)
         return out;
      // A remainder would mean that T is not the buffer's vertex type; the division below would
      // silently drop it.
      EXPECT_EQ(recorded->store.bytes.size() % sizeof(T), 0u);
      out.resize(recorded->store.bytes.size() / sizeof(T));
      // Copying the bytes avoids reading them through a T pointer, for which they may not be
      // aligned.
      std::memcpy(out.data(), recorded->store.bytes.data(), out.size() * sizeof(T));
      return out;
   }
}

// Keeps the materials and boxes that the tests make. Both lists hold SimObjectPtr, which turns
// null when its object is deleted, so the cleanup never deletes one twice.
class SkyBoxTest : public SkyTest
{
protected:
   void SetUp() override
   {
      SkyTest::SetUp();
      // The order matters: the tests refer to these as materials[0], materials[1] and
      // materials[2].
      for (const char* name : {"SkyCubeMat", "OtherCubeMat", "WarningMaterial"})
      {
         auto* material = new OnePassMaterial;
         ASSERT_TRUE(material->registerObjectNamed(name));
         materials.push_back(material);
      }
   }
   // Boxes go before the materials, because their material instances refer to them. The base is
   // torn down last, after the objects that use its device and scene.
   void TearDown() override
   {
      for (SimObjectPtr<SkyBox>& box : boxes)
         if (box)
            box->deleteObject();
      boxes.clear();
      for (SimObjectPtr<Material>& material : materials)
         if (material)
            material->deleteObject();
      SkyTest::TearDown();
   }

   // Makes a box by script, the way a mission would, and finds it again by name. The static
   // counter keeps the names apart across all tests of the run. Returns null when the declaration
   // made no object.
   SkyBox* serverBox(const std::string& fields)
   {
      static U32 sCounter = 0;
      const std::string name = "TestSkyBox" + std::to_string(++sCounter);
      Con::evaluate(("new SkyBox(" + name + ") { " + fields + " };").c_str());
      SkyBox* box = nullptr;
      Sim::findObject(name.c_str(), box);
      if (box)
         boxes.push_back(box);
      return box;
   }
   // Packs the box with all mask bits set, whatever its own dirty mask says, so fields assigned
   // directly in a test are sent too. The buffer is cut to the bytes written.
   static std::vector<U8> packBox(SkyBox* box)
   {
      std::vector<U8> buffer(1024, 0);
      BitStream out(buffer.data(), S32(buffer.size()));
      box->packUpdate(nullptr, 0xFFFFFFFF, &out);
      buffer.resize(out.getPosition());
      return buffer;
   }
   // Takes the bytes by value, as it lengthens them. The stream is told the true size, and the 16
   // zero bytes behind it keep a read that touches memory past the end inside the vector.
   static void unpackBox(SkyBox* box, std::vector<U8> bits)
   {
      const S32 size = S32(bits.size());
      bits.resize(bits.size() + 16, 0);
      BitStream in(bits.data(), size);
      box->unpackUpdate(nullptr, &in);
   }
   // Follows the order of a real ghost: marked as a ghost, filled from the update, and only then
   // registered, so that registration already sees the material and the other fields.
   SkyBox* ghostBox(SkyBox* server)
   {
      auto* ghost = new SkyBox;
      static U32 sIndex = 500;
      ghost->markAsGhost(++sIndex);
      unpackBox(ghost, packBox(server));
      // A box that was not registered is unknown to the simulation, so it is deleted directly and
      // kept out of the list.
      if (!ghost->registerObject())
      {
         delete ghost;
         return nullptr;
      }
      boxes.push_back(ghost);
      return ghost;
   }

   std::vector<SimObjectPtr<SkyBox>> boxes;
   std::vector<SimObjectPtr<Material>> materials;
};

TEST_F(SkyBoxTest, TheCubeFollowsTheFaceTable)
{
   // The Part's table: y = -1, x = +1, x = -1, y = +1, top, bottom; each (A, B, C) and (A, C, D).
   const F32 table[6][4][3] = {
      {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}, {{1, -1, 1}, {1, 1, 1}, {1, 1, -1}, {1, -1, -1}},
      {{-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}}, {{1, 1, 1}, {-1, 1, 1}, {-1, 1, -1}, {1, 1, -1}},
      {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}},     {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
   };
   // Texture coordinates for corners A, B, C and D, the same on each face.
   const F32 uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
   // The bottom is the table's last row, so leaving it out shortens the list from 36 vertices to
   // 30 and moves none of the others.
   for (bool bottom : {true, false})
   {
      SkyBox* server = serverBox(std::string("material = SkyCubeMat; drawBottom = ") + (bottom ? "1" : "0") + ";");
      SkyBox* ghost = ghostBox(server);
      ASSERT_NE(ghost, nullptr);
      EXPECT_EQ(ghost->primCount, bottom ? 12u : 10u);
      const std::vector<SkyBox::CubeVertex> verts = records<SkyBox::CubeVertex>(ghost->boxVertices);
      ASSERT_EQ(verts.size(), bottom ? 36u : 30u);
      // Cuts the four corners of a face into two triangles. Vertex 10, for example, is on face 1
      // at entry 4, which is corner 2: the point (1, 1, -1) with texture coordinate (1, 1).
      const int corners[6] = {0, 1, 2, 0, 2, 3};
      for (U32 i = 0; i < verts.size(); ++i)
      {
         const int face = int(i / 6), corner = corners[i % 6];
         EXPECT_EQ(verts[i].point, Point3F(table[face][corner][0], table[face][corner][1], table[face][corner][2])) << i;
         EXPECT_EQ(verts[i].texCoord, Point2F(uv[corner][0], uv[corner][1])) << i;
         EXPECT_EQ(verts[i].normal, Point3F(0, 0, 0));
      }
   }
   EXPECT_EQ(sizeof(SkyBox::CubeVertex), 44u);
   // Twelve bytes of position and four of packed colour.
   EXPECT_EQ(sizeof(SkyBox::BandVertex), 16u);
}

TEST_F(SkyBoxTest, TheBandIsOpaqueBelowTheHorizonAndClearAtItsHeight)
{
   SceneFogData fog;
   fog.color.set(0.5f, 0.25f, 1.0f, 1.0f);
   gClientSceneGraph->setFogData(fog);
   SkyBox* ghost = ghostBox(serverBox("material = SkyCubeMat; fogBandHeight = 0.4;"));
   ASSERT_NE(ghost, nullptr);
   // The first draw takes the scene's colour, whatever the band was built with before.
   std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   ASSERT_TRUE(device->beginScene());
   ghost->renderObject(nullptr, state.get(), nullptr);
   device->endScene();
   EXPECT_EQ(ghost->lastFogColor, fog.color);

   const std::vector<SkyBox::BandVertex> band = records<SkyBox::BandVertex>(ghost->bandVertices);
   // Four sides, two rows, two triangles to each quad and three vertices to a triangle make 48.
   ASSERT_EQ(band.size(), 48u);
   // The channels are cut to bytes, not rounded: 0.5 * 255 = 127.5 gives 127, and 0.25 * 255 =
   // 63.75 gives 63.
   const U32 opaque = packVertexColor(ColorI(127, 63, 255, 255));
   const U32 clear = packVertexColor(ColorI(127, 63, 255, 0));
   // The two ends of each side, in the order of the cube's first four faces.
   const Point2F tops[4][2] = {{{-1, -1}, {1, -1}}, {{1, -1}, {1, 1}}, {{-1, 1}, {-1, -1}}, {{1, 1}, {-1, 1}}};
   for (U32 side = 0; side < 4; ++side)
   {
      const Point2F& a = tops[side][0];
      const Point2F& b = tops[side][1];
      // The first 24 vertices are the upper row, from the band's height down to the horizon. The
      // other 24 are the lower row, from the horizon down to -1.
      const SkyBox::BandVertex* up = &band[side * 6];
      const Point3F upper[6] = {Point3F(a.x, a.y, 0.4f), Point3F(b.x, b.y, 0.4f), Point3F(b.x, b.y, 0),
                                Point3F(a.x, a.y, 0.4f), Point3F(b.x, b.y, 0),    Point3F(a.x, a.y, 0)};
      const SkyBox::BandVertex* low = &band[24 + side * 6];
      const Point3F lower[6] = {Point3F(a.x, a.y, 0),  Point3F(b.x, b.y, 0), Point3F(b.x, b.y, -1),
                                Point3F(a.x, a.y, 0),  Point3F(b.x, b.y, -1), Point3F(a.x, a.y, -1)};
      for (U32 i = 0; i < 6; ++i)
      {
         EXPECT_EQ(up[i].point, upper[i]) << side << " " << i;
         // Only the alpha differs between the two colours, so the band fades out upwards without
         // changing its hue.
         EXPECT_EQ(up[i].color, upper[i].z > 0 ? clear : opaque) << side << " " << i;
         EXPECT_EQ(low[i].point, lower[i]) << side << " " << i;
         EXPECT_EQ(low[i].color, opaque);
      }
   }

   // A new fog colour rebuilds the band at the next draw.
   fog.color.set(0.0f, 1.0f, 0.0f, 1.0f);
   gClientSceneGraph->setFogData(fog);
   ASSERT_TRUE(device->beginScene());
   ghost->renderObject(nullptr, state.get(), nullptr);
   device->endScene();
   // The last vertex is in the lower row, where the colour is opaque. Finding the new green there
   // shows that the buffer was filled to its end.
   EXPECT_EQ(records<SkyBox::BandVertex>(ghost->bandVertices)[47].color, packVertexColor(ColorI(0, 255, 0, 255)));
}

TEST_F(SkyBoxTest, TheBandDrawsSixteenTrianglesLevelWithTheCamera)
{
   SkyBox* ghost = ghostBox(serverBox("material = SkyCubeMat; fogBandHeight = 0.5;"));
   ASSERT_NE(ghost, nullptr);
   std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   MatrixF camera;
   // The camera is turned about the vertical axis only, and moved well away from the origin so
   // that a position left in the band's matrix would show.
   AngAxisF(Point3F(0, 0, 1), 0.7f).setMatrix(&camera);
   camera.setPosition(Point3F(10, 20, 30));
   state->setCameraTransform(camera);
   // Throws away the calls recorded while the box was being set up, so that only this draw is
   // counted.
   RecordingSession::get().takeCalls();
   device->drawWorlds.clear();
   ASSERT_TRUE(device->beginScene());
   ghost->renderObject(nullptr, state.get(), nullptr);
   device->endScene();
   std::vector<std::string> draws;
   for (const std::string& call : RecordingSession::get().takeCalls())
      if (call.rfind("DrawPrimitive", 0) == 0)
         draws.push_back(call);
   // The cube has to come first, since the band is blended over it. Its 48 vertices make 16
   // triangles.
   ASSERT_EQ(draws.size(), 2u);
   EXPECT_EQ(draws[0], "DrawPrimitive(TRIANGLELIST, 0, 12)");
   EXPECT_EQ(draws[1], "DrawPrimitive(TRIANGLELIST, 0, 16)");
   // The expected matrix is the inverse of the camera's with its position removed, so the band
   // turns with the view but stays centred on the viewer.
   MatrixF level = camera;
   level.inverse();
   level.setPosition(Point3F(0, 0, 0));
   ASSERT_EQ(device->drawWorlds.size(), 2u);
   for (U32 i = 0; i < 16; ++i)
      EXPECT_NEAR(device->drawWorlds[1].m[i], level.m[i], 1e-6) << i;

   // Without a band height, only the cube.
   ghost->fogBandHeight = 0.0f;
   RecordingSession::get().takeCalls();
   ASSERT_TRUE(device->beginScene());
   ghost->renderObject(nullptr, state.get(), nullptr);
   device->endScene();
   U32 count = 0;
   for (const std::string& call : RecordingSession::get().takeCalls())
      count += call.rfind("DrawPrimitive", 0) == 0;
   EXPECT_EQ(count, 1u);
}

TEST_F(SkyBoxTest, TheMaterialInstance)
{
   SkyBox* server = serverBox("material = SkyCubeMat;");
   SkyBox* ghost = ghostBox(server);
   ASSERT_NE(ghost, nullptr);
   // The cast succeeds only if the box made its instance through the material's own factory.
   auto* instance = dynamic_cast<OnePassInstance*>(ghost->materialInstance);
   ASSERT_NE(instance, nullptr);
   EXPECT_EQ(instance->getMaterial(), materials[0].getObject());
   EXPECT_FALSE(instance->getRequestedFeatures().hasFeature(MFT_RTLighting));
   EXPECT_TRUE(instance->hasUserState);
   // The cull mode counts only when cullDefined is set. Otherwise the fallback, which is not
   // GFXCullNone, makes the check fail.
   EXPECT_EQ(instance->userState.cullDefined ? instance->userState.cullMode : GFXCullCCW, GFXCullNone);
   EXPECT_TRUE(instance->userState.zEnable);
   // The sky is tested against depth but writes none, so it cannot hide what is drawn after it.
   EXPECT_FALSE(instance->userState.zWriteEnable);

   // The same name in other letters changes nothing.
   server->material = "skycubemat";
   unpackBox(ghost, packBox(server));
   // The same pointer shows that the instance was kept, not built again with equal contents.
   EXPECT_EQ(ghost->materialInstance, instance);
   EXPECT_EQ(String(ghost->material), String("SkyCubeMat"));

   // An unknown name prints its line and keeps the instance.
   server->material = "NoSuchMat";
   ConsoleCapture capture;
   // The capture has to exist before this call, because the message is printed during the unpack.
   unpackBox(ghost, packBox(server));
   EXPECT_EQ(ghost->materialInstance, instance);
   bool printed = false;
   for (const std::string& text : capture.texts())
      printed |= text == "SkyBox::_updateMaterial, failed to find Material of name NoSuchMat!";
   EXPECT_TRUE(printed);

   // Another material replaces the instance.
   server->material = "OtherCubeMat";
   unpackBox(ghost, packBox(server));
   ASSERT_NE(ghost->materialInstance, nullptr);
   // Checks the material and not the pointer, since a new instance could be given the address of
   // the old one.
   EXPECT_EQ(ghost->materialInstance->getMaterial(), materials[1].getObject());

   // Without a material the instance is the warning material's.
   ghost->materialObject = nullptr;
   // Rebuilds by hand after the material was taken away, as no update would bring this state
   // about. The third material made in SetUp is the warning one.
   ghost->buildMatInstance();
   ASSERT_NE(ghost->materialInstance, nullptr);
   EXPECT_EQ(ghost->materialInstance->getMaterial(), materials[2].getObject());
}

TEST_F(SkyBoxTest, PacketChangesRebuildTheCube)
{
   SkyBox* server = serverBox("material = SkyCubeMat;");
   SkyBox* ghost = ghostBox(server);
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->primCount, 12u);
   // Changed on the server only; the ghost has to pick it up from the update and fill a shorter
   // vertex buffer.
   server->drawBottom = false;
   unpackBox(ghost, packBox(server));
   EXPECT_EQ(ghost->primCount, 10u);
   EXPECT_EQ(records<SkyBox::CubeVertex>(ghost->boxVertices).size(), 30u);
   // The inspector's change of the material marks every bit.
   server->clearMaskBits(0xFFFFFFFF);
   // The field name is in capitals on purpose: the setter must be reached whatever the case of the
   // letters.
   server->setDataField(StringTable::insert("MATERIAL"), nullptr, "OtherCubeMat");
   EXPECT_EQ(server->getDirtyMask(), 0xFFFFFFFFu);
}

TEST_F(SkyBoxTest, NothingIsSubmittedInAShadowPassOrWithoutAnInstance)
{
   SkyBox* ghost = ghostBox(serverBox("material = SkyCubeMat;"));
   ASSERT_NE(ghost, nullptr);
   gClientSceneGraph->resetRenderPassStack();
   std::unique_ptr<SceneState> shadow(gClientSceneGraph->createSceneState(SceneState::ShadowPass, false));
   ASSERT_NE(shadow, nullptr);
   // A skipped pass leaves the state unremembered; a diffuse pass of the same key would then submit.
   EXPECT_FALSE(ghost->prepRenderImage(shadow.get(), 1, 0, false));
   // Never registered and never given a material, so it has no material instance to submit.
   SkyBox bare;
   std::unique_ptr<SceneState> diffuse(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   EXPECT_FALSE(bare.prepRenderImage(diffuse.get(), 1, 0, false));
}

TEST_F(SkyBoxTest, EachSeenPassButTheShadowPassGetsOneSkyInstance)
{
   SkyBox* ghost = ghostBox(serverBox("material = SkyCubeMat;"));
   ASSERT_NE(ghost, nullptr);
   CapturingPass pass;
   struct Case
   {
      S32 passType;
      size_t submitted;
   } cases[] = {{SceneState::ShadowPass, 0}, {SceneState::DiffusePass, 1}, {SceneState::ReflectPass, 1}};
   // The capture is not emptied between passes, so the expected number is a running total: 0, then
   // 1, then 2.
   size_t total = 0;
   U32 key = 0;
   for (const Case& c : cases)
   {
      std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(c.passType, false));
      ASSERT_NE(state, nullptr);
      // Makes the box count as seen, so that the pass type alone decides whether something is
      // submitted.
      state->setRenderEverything(true);
      EXPECT_FALSE(ghost->prepRenderImage(state.get(), ++key, 0, false)) << c.passType;
      // The second call repeats the state key and must add nothing. The key grows with each case,
      // so a new pass is not taken for a repeat of the last.
      EXPECT_FALSE(ghost->prepRenderImage(state.get(), key, 0, false)) << c.passType;
      total += c.submitted;
      ASSERT_EQ(pass.taken().size(), total) << c.passType;
   }
   for (const ObjectRenderInst& inst : pass.taken())
   {
      EXPECT_EQ(inst.type, String("Sky").getHashCaseInsensitive());
      EXPECT_EQ(inst.primaryKey, 10u);
      EXPECT_EQ(inst.secondaryKey, 0u);
   }

   // The instance draws the cube.
   ObjectRenderInst inst = pass.taken()[0];
   std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   RecordingSession::get().takeCalls();
   ASSERT_TRUE(device->beginScene());
   // Runs the delegate as the render pass would. It draws through the ghost, which therefore has
   // to be alive still.
   inst.renderDelegate(&inst, state.get(), nullptr);
   device->endScene();
   std::vector<std::string> draws;
   for (const std::string& call : RecordingSession::get().takeCalls())
      if (call.rfind("DrawPrimitive", 0) == 0)
         draws.push_back(call);
   // The box was made without a band height, so the cube's 12 triangles are the only draw.
   EXPECT_EQ(draws, std::vector<std::string>{"DrawPrimitive(TRIANGLELIST, 0, 12)"});

   // A box without its material instance, or a state that does not see it, submits nothing.
   SkyBox bare;
   std::unique_ptr<SceneState> seen(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   // With everything counted as seen, only the absent material instance can stop this one.
   seen->setRenderEverything(true);
   EXPECT_FALSE(bare.prepRenderImage(seen.get(), 1, 0, false));
   std::unique_ptr<SceneState> unseen(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   // Here the box has its instance, but this state was not told to render everything and does not
   // see it.
   EXPECT_FALSE(ghost->prepRenderImage(unseen.get(), 1, 0, false));
   EXPECT_EQ(pass.taken().size(), total);
}
