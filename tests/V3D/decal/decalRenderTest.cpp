// The decal manager's frame on the recording device with the simulation clock stepped by hand: ageing
// and fading, culling by sphere, the screen-size fade against an outside formula, the drawing order,
// batches and their buffers, and the switches that draw nothing.
#include "../../console/scriptDirFixture.h"
#include "V3D/decal/decalManager.h"
#include "console/objects/simEvents.h"
#include "decalTestSurfaces.h"
#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/recording/recordingResources.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxVertexColor.h"
#include "materials/materialDefinition.h"
#include "materials/textureTestDevice.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using decalTest::PolygonObject;

namespace
{
   /// Keeps every decal instance offered to it.
   class DecalBin : public RenderBinManager
   {
   public:
      DecalBin() : RenderBinManager(RenderPassManager::RIT_Decal, 1.0f, 1.0f) {}
      S32 addElement(RenderInst* inst) override
      {
         // The kind is tested before the cast because only a mesh instance may be read as
         // MeshRenderInst. A copy is stored, so the test can read it after the frame has ended.
         if (inst->kind == RenderInstKind::Mesh &&
             inst->type == RenderPassManager::RIT_Decal.getHashCaseInsensitive())
            taken.push_back(*static_cast<MeshRenderInst*>(inst));
         return NotTaken;
      }
      std::vector<MeshRenderInst> taken;
   };

   template <class T>
   std::vector<T> bufferContents(const std::vector<U8>& bytes)
   {
      // Bytes left over after the last whole element are dropped: 7 bytes read as U16 give 3
      // values. T must be trivially copyable, since the elements are filled by memcpy.
      std::vector<T> out(bytes.size() / sizeof(T));
      if (!out.empty())
         std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
      return out;
   }

   std::vector<Point3F> ground(F32 half)
   {
      // The corners run clockwise seen from above, and the small triangles of the batch test keep
      // the same winding. Polygon planes are built from the corner order, so reversing it would
      // turn the surface over.
      return {Point3F(-half, -half, 0), Point3F(-half, half, 0), Point3F(half, half, 0), Point3F(half, -half, 0)};
   }

   class DecalRenderTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         // The recording session is cleared before the device is created, so that nothing recorded
         // by an earlier test is left in it.
         RecordingSession::get().reset();
         device = D3D9TestDevice::createRecording<TextureTestDevice>();
         ASSERT_NE(device, nullptr);
         Con::setVariable("$Client::MissionFile", "levels/render.mis");
         DecalManager::set(&manager);
         data = new DecalData;
         ASSERT_TRUE(data->registerObjectNamed("DrScorch"));
         data->lookupName = "DrScorch";
         data->size = 2.0f;
         pass = new RenderPassManager;
         bin = new DecalBin;
         pass->addManager(bin);
         graph = std::make_unique<SceneGraph>(true);
         graph->pushRenderPass(pass);
         // The switch is static and outlives the fixture. It is set here and again in TearDown
         // because one test turns it off.
         DecalManager::smDecalsOn = true;
      }
      void TearDown() override
      {
         // Decals are cleared while their data and the manager are still in place. Likewise the
         // pass is popped from the graph before it is deleted, and the graph goes after that.
         manager.clearDecals();
         DecalManager::set(nullptr);
         surfaces.clear();
         data->deleteObject();
         graph->popRenderPass();
         pass->deleteObject();
         graph.reset();
         Con::setVariable("$Client::MissionFile", "");
         DecalManager::smDecalsOn = true;
         if (device)
            GFXDevice::destroy();
         ScriptDirTest::TearDown();
      }

      PolygonObject* surface(std::vector<Point3F> corners, std::vector<std::vector<U32>> faces)
      {
         // The fixture owns the object and the caller gets a bare pointer, valid until surfaces is
         // cleared. The object enters gClientContainer as it is constructed.
         surfaces.push_back(std::make_unique<PolygonObject>(std::move(corners), std::move(faces), &gClientContainer));
         return surfaces.back().get();
      }

      /// One frame seen from the camera at `eye` looking down -z onto the ground (a new state each time).
      void frame(const Point3F& eye = Point3F(0, 0, 10), S32 passType = SceneState::DiffusePass)
      {
         MatrixF camera(true);
         // Column 1 is the viewing direction and column 2 is up. Column 0 stays at +x, which keeps
         // the matrix a proper rotation.
         camera.setColumn(1, Point3F(0, 0, -1)); // looking down
         camera.setColumn(2, Point3F(0, 1, 0));
         camera.setPosition(eye);
         // The near plane is at 1 with edges at ±1, so the view reaches as far sideways as it is
         // deep: from height 10 it sees ±10 units of the ground.
         Frustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1000.0f, camera);
         bin->taken.clear();
         SceneState state(nullptr, graph.get(), passType, 0, frustum, RectI(0, 0, 800, 600), true, false);
         // The vertical 300 and the viewport height of 600 are the scale and height used by the
         // script in the alpha test.
         state.setWorldToScreenScale(Point2F(400.0f, 300.0f));
         // The key is raised for every call, so two frames in one test are never taken for the
         // same state.
         manager.prepRenderImage(&state, ++stateKey, 0, false);
      }

      DecalInstance* decalAt(const Point3F& at, U8 flags = 0)
      {
         return manager.addDecal(at, Point3F(0, 0, 1), Point3F(1, 0, 0), data, 1.0f, 0, flags);
      }

      bool alive(const DecalInstance* inst) const
      {
         if (!manager.getDecalDataFile())
            return false;
         // Only addresses are compared and inst is not dereferenced, so this may be asked about a
         // decal that the manager has already freed.
         for (const auto& sphere : manager.getDecalDataFile()->getSpheres())
            for (const DecalInstance* item : sphere->items)
               if (item == inst)
                  return true;
         return false;
      }

      D3D9TestDevice* device = nullptr;
      DecalManager manager;
      DecalData* data = nullptr;
      RenderPassManager* pass = nullptr;
      DecalBin* bin = nullptr;
      std::unique_ptr<SceneGraph> graph;
      std::vector<std::unique_ptr<PolygonObject>> surfaces;
      U32 stateKey = 0;
   };
}

TEST_F(DecalRenderTest, ATemporaryDecalLivesItsSpanThenFadesAndGoes)
{
   surface(ground(50), {{0, 1, 2, 3}});
   data->lifeSpan = 5000;
   data->fadeTime = 1000;
   DecalInstance* temporary = decalAt(Point3F(0, 0, 0));
   DecalInstance* permanent = decalAt(Point3F(0.5f, 0, 0), DecalInstance::PermanentDecal);
   // The clock moves only when the test advances it, so this is also the creation time of both
   // decals.
   const U32 start = Sim::getCurrentTime();
   struct Step
   {
      U32 at;
      F32 visibility;
      bool alive;
   };
   // Full visibility holds through 5000 ms and then falls linearly over 1000 ms: at 5500 it is 1 -
   // 500 / 1000 = 0.5, at 5999 it is 0.001, and at 6000 the decal is removed.
   const Step steps[] = {{0, 1.0f, true}, {5000, 1.0f, true}, {5500, 0.5f, true}, {5999, 0.001f, true},
                         {6000, 0.0f, false}};
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.at);
      Sim::advanceToTime(start + step.at);
      frame();
      ASSERT_EQ(alive(temporary), step.alive);
      // Once the decal has been removed its pointer must not be read, so the field checks run only
      // for the steps where it is alive.
      if (step.alive)
      {
         EXPECT_NEAR(temporary->visibility, step.visibility, 1e-5f);
         EXPECT_NE(temporary->verts, nullptr) << "clipped on first sight";
      }
      EXPECT_TRUE(alive(permanent));
      EXPECT_EQ(permanent->visibility, 1.0f);
   }
   Sim::advanceToTime(start + 1000000);
   frame();
   EXPECT_TRUE(alive(permanent)) << "a permanent decal never ages";
   // The temporary decal is gone, so the queue holds the permanent one alone.
   EXPECT_EQ(manager.getRenderQueue().size(), 1u);
}

TEST_F(DecalRenderTest, SpheresOutsideTheViewQueueNothing)
{
   surface(ground(500), {{0, 1, 2, 3}});
   DecalInstance* seen = decalAt(Point3F(0, 0, 0));
   // The ground reaches 500 units, so this decal does have a surface beneath it. It stays
   // unclipped because the camera at height 10 sees only ±10.
   DecalInstance* aside = decalAt(Point3F(300, 0, 0));
   frame();
   ASSERT_EQ(manager.getRenderQueue().size(), 1u);
   EXPECT_EQ(manager.getRenderQueue()[0], seen);
   EXPECT_EQ(aside->verts, nullptr);
   EXPECT_TRUE(aside->flags & DecalInstance::ClipDecal) << "not clipped before it is seen";

   // A decal on nothing is dropped when first seen, unless it is saved.
   DecalInstance* floating = decalAt(Point3F(0, 0, 5));
   DecalInstance* savedFloating = decalAt(Point3F(0.1f, 0, 5), DecalInstance::SaveDecal);
   // From height 30 the view takes in both decals at z = 5, which lie too far above the ground to
   // clip against anything.
   frame(Point3F(0, 0, 30));
   EXPECT_FALSE(alive(floating));
   EXPECT_TRUE(alive(savedFloating));
   // The saved decal loses its clip flag even though it found no surface, so it is not clipped
   // again on each later frame.
   EXPECT_FALSE(savedFloating->flags & DecalInstance::ClipDecal);
   EXPECT_EQ(manager.getRenderQueue().size(), 1u);
}

TEST_F(DecalRenderTest, AlphaFollowsTheSizeOnScreenAsTheOutsideFormulaHasIt)
{
   surface(ground(50), {{0, 1, 2, 3}});
   data->screenStartRadius = 2.0f;
   data->screenEndRadius = 1.0f;
   // A permanent decal does not age, so any change in alpha comes from its size on screen.
   DecalInstance* decal = decalAt(Point3F(0, 0, 0), DecalInstance::PermanentDecal);
   // These heights are repeated inside the script and must stay in step with it. At 470 the size
   // is 2 / 235 × 600 = 5.11 pixels, so alpha is int((5.11 / 4 - 1) × 255) = 70. At 1000 it is 2.4
   // pixels, below the limit of 4, and the decal is culled.
   const F32 heights[] = {2.0f, 30.0f, 200.0f, 470.0f, 520.0f, 590.0f, 1000.0f};
   std::ostringstream script;
   script << "import math\n"
             "size, start, end, scale, height = 2.0, 2.0, 1.0, 300.0, 600\n"
             "for eye in [2.0, 30.0, 200.0, 470.0, 520.0, 590.0, 1000.0]:\n"
             "    s = max(size, 0.001)\n"
             "    d = max(eye, 0.01)\n"
             "    q = d / s if d / s > 0 else 0.001\n"
             "    pixels = s / q * scale * height / 300.0\n"
             "    if end * s * height / 300.0 > pixels:\n"
             "        print('culled')\n"
             "        continue\n"
             "    t = pixels / (start * s) - 1\n"
             "    print(int(min(max(1.0 * t, 0.0), 1.0) * 255))\n";
   const ToolResult expected = runTool({"/usr/bin/python3", "-c", script.str()});
   ASSERT_EQ(expected.exitCode, 0);
   std::string got;
   for (F32 height : heights)
   {
      frame(Point3F(0, 0, height));
      // A culled decal is recognised by the empty queue. Its vertices must not be read then, as
      // they could still hold the colour of an earlier frame.
      if (manager.getRenderQueue().empty())
         got += "culled\n";
      else
         got += std::to_string(unpackVertexColor(decal->verts[0].color).alpha) + "\n";
   }
   EXPECT_EQ(got, expected.output);
}

TEST_F(DecalRenderTest, TheQueueDrawsUnsavedFirstThenByPriorityMaterialAndAge)
{
   surface(ground(50), {{0, 1, 2, 3}});
   Material* early = new Material;
   Material* late = new Material;
   ASSERT_TRUE(early->registerObject());
   ASSERT_TRUE(late->registerObject());
   DecalData* other = new DecalData;
   ASSERT_TRUE(other->registerObjectNamed("DrOther"));
   data->materialRef = late;
   other->materialRef = early;
   // An instance priority of 0 falls back to this value. The saved entries therefore sort as 2, 5,
   // 5, 5 and the unsaved ones as 5, 5, 9, which is why "saved priority 2" comes before the saved
   // entries with 0.
   data->renderPriority = 5;
   other->renderPriority = 5;

   struct Entry
   {
      const char* name;
      DecalData* kind;
      U8 flags;
      U8 priority;
      U32 age; // created this many ms after the first
   };
   const Entry entries[] = {
      {"saved late material", data, DecalInstance::SaveDecal | 1, 0, 0},
      {"saved early material", other, DecalInstance::SaveDecal | 1, 0, 30},
      {"saved early material older", other, DecalInstance::SaveDecal | 1, 0, 10},
      {"saved priority 2", data, DecalInstance::SaveDecal | 1, 2, 40},
      {"unsaved newer", data, 1, 0, 50},
      {"unsaved older", other, 1, 0, 20},
      {"unsaved priority 9", data, 1, 9, 0},
   };
   // Among saved decals of equal priority the material decides before age: the early material's
   // two come first, created at 10 and 30 ms, and the late one follows although it was created at
   // 0.
   const char* expected[] = {"unsaved older", "unsaved newer", "unsaved priority 9", "saved priority 2",
                             "saved early material older", "saved early material", "saved late material"};
   std::map<const DecalInstance*, std::string> names;
   const U32 start = Sim::getCurrentTime();
   for (U32 i = 0; i < std::size(entries); i++)
   {
      const Entry& e = entries[i];
      // The decals sit 0.1 apart, so all seven lie within 0.6 units and are in view together.
      DecalInstance* inst = manager.addDecal(Point3F(F32(i) * 0.1f, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0),
                                             e.kind, 1.0f, 0, e.flags);
      inst->renderPriority = e.priority;
      inst->createTime = start + e.age;
      names[inst] = e.name;
   }
   frame();
   std::vector<std::string> order;
   for (const DecalInstance* inst : manager.getRenderQueue())
      order.push_back(names[inst]);
   EXPECT_EQ(order, std::vector<std::string>(std::begin(expected), std::end(expected)));

   manager.clearDecals();
   other->deleteObject();
   // data lives until TearDown, so its reference is dropped before the material it names is
   // deleted.
   data->materialRef = nullptr;
   early->deleteObject();
   late->deleteObject();
}

TEST_F(DecalRenderTest, BatchesStayBelowTheirLimitsAndOffsetEachDecalsIndices)
{
   // 1,000 separate small triangles under each decal: 3,000 vertices and 3,000 indices apiece.
   std::vector<Point3F> corners;
   std::vector<std::vector<U32>> faces;
   for (F32 origin : {0.0f, 10.0f})
      for (U32 i = 0; i < 1000; i++)
      {
         // The triangles form 40 columns by 25 rows, from -0.9 to 0.885 in x and to 0.81 in y
         // around the origin. All lie inside the decal's reach of 1, so none is cut and each
         // yields exactly three vertices. Spacing wider than 0.03 keeps them apart.
         const F32 x = origin - 0.9f + 0.045f * F32(i % 40);
         const F32 y = -0.9f + 0.07f * F32(i / 40);
         const U32 base = U32(corners.size());
         corners.insert(corners.end(), {Point3F(x, y, 0), Point3F(x, y + 0.03f, 0), Point3F(x + 0.03f, y, 0)});
         faces.push_back({base, base + 1, base + 2});
      }
   surface(corners, faces);
   DecalInstance* first = decalAt(Point3F(0, 0, 0), DecalInstance::PermanentDecal);
   DecalInstance* second = decalAt(Point3F(10, 0, 0), DecalInstance::PermanentDecal);
   // At height 12 above x = 5 the view spans x from -7 to 17, which takes in both decals.
   frame(Point3F(5, 0, 12));
   ASSERT_EQ(first->vertCount, 3000u);
   ASSERT_EQ(second->vertCount, 3000u);
   ASSERT_EQ(bin->taken.size(), 2u) << "3000 + 3000 vertices is not below 6000";
   for (const MeshRenderInst& ri : bin->taken)
   {
      EXPECT_EQ(ri.primaryKey, 0xFFFFFFFFu) << "unsaved decals draw as a dynamic batch";
      EXPECT_EQ(ri.secondaryKey, 1u);
      const GFXPrimitive& prim = ri.primitiveBuffer->getPointer()->mPrimitiveArray[ri.primitiveIndex];
      EXPECT_EQ(prim.type, U32(GFXTriangleList));
      EXPECT_EQ(prim.numPrimitives, 1000u);
      EXPECT_EQ(prim.numVertices, 3000u);
   }

   // Smaller decals share one batch: the second's indices follow the first's vertices.
   manager.clearDecals();
   for (U32 i = 0; i < 1000; i++)
      faces[i + 1000].clear();
   // Clearing the list destroys the first object and takes it out of the container, so the next
   // decals meet only the new surface.
   surfaces.clear();
   std::vector<std::vector<U32>> firstHalf(faces.begin(), faces.begin() + 1000);
   surface(corners, firstHalf);
   DecalInstance* a = decalAt(Point3F(0, 0, 0), DecalInstance::PermanentDecal | DecalInstance::SaveDecal);
   // With the size halved, the second decal reaches only 0.5 from its centre and covers a fraction
   // of the triangles. The two vertex counts together then stay below 6000.
   data->size = 1.0f;
   DecalInstance* b = decalAt(Point3F(0, 0, 0), DecalInstance::PermanentDecal | DecalInstance::SaveDecal);
   // Set after both decals were added, yet the batch key below is 7, so the priority is read from
   // the data at drawing time.
   data->renderPriority = 7;
   frame(Point3F(0, 0, 3));
   ASSERT_EQ(bin->taken.size(), 1u);
   const MeshRenderInst& ri = bin->taken[0];
   EXPECT_EQ(ri.primaryKey, 7u) << "a saved batch is keyed by its priority";
   // The casts give null for a buffer that is not a recording one, which the assertions below
   // catch before its bytes are read.
   auto* ib = dynamic_cast<RecordingIndexBuffer*>(
      static_cast<GFXD3D9PrimitiveBuffer*>(ri.primitiveBuffer->getPointer())->ib);
   auto* vb = dynamic_cast<RecordingVertexBuffer*>(
      static_cast<GFXD3D9VertexBuffer*>(ri.vertexBuffer->getPointer())->vb);
   ASSERT_NE(ib, nullptr);
   ASSERT_NE(vb, nullptr);
   const std::vector<U16> indices = bufferContents<U16>(ib->store.bytes);
   const std::vector<DecalVertex> verts = bufferContents<DecalVertex>(vb->store.bytes);
   // The buffers are filled in queue order, which need not be the order of creation, so the two
   // decals are taken from the queue and not from a and b.
   const DecalInstance* drawnFirst = manager.getRenderQueue()[0];
   const DecalInstance* drawnSecond = manager.getRenderQueue()[1];
   ASSERT_EQ(indices.size(), a->indxCount + b->indxCount);
   ASSERT_EQ(verts.size(), a->vertCount + b->vertCount);
   // Each decal numbers its own vertices from 0. If the first has 3000 vertices, the second's
   // index 0 must be stored as 3000, or it would draw the first one's triangles.
   for (U32 k = 0; k < drawnSecond->indxCount; k++)
      ASSERT_EQ(indices[drawnFirst->indxCount + k], drawnSecond->indices[k] + drawnFirst->vertCount) << k;
   EXPECT_EQ(std::memcmp(&verts[drawnFirst->vertCount], drawnSecond->verts, sizeof(DecalVertex)), 0);
}

TEST_F(DecalRenderTest, SwitchedOffOrInOtherPassesNothingIsDrawn)
{
   surface(ground(50), {{0, 1, 2, 3}});
   DecalInstance* decal = decalAt(Point3F(0, 0, 0), DecalInstance::PermanentDecal);
   DecalManager::smDecalsOn = false;
   frame();
   EXPECT_TRUE(bin->taken.empty());
   // With decals switched off the frame ends before clipping, so the decal still has no vertices.
   EXPECT_EQ(decal->verts, nullptr);
   // The script variable is bound to smDecalsOn, so this also checks that binding: the last frame
   // could not draw otherwise.
   Con::evaluate("$pref::decalsOn = true;");
   frame(Point3F(0, 0, 10), 2);
   EXPECT_TRUE(bin->taken.empty());
   // The same decal now yields a batch, which shows that the two empty frames were due to the
   // switch and the pass type.
   frame();
   EXPECT_EQ(bin->taken.size(), 1u);
}
