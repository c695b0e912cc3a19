// The render examples' render preparation on the recording device: the mesh example's instance (its 36
// indices in 12 triangles, sort distance, matrices, the warning material without a material of its own)
// once per state, and the object example's instance drawn by its own delegate.
#include "../../console/scriptDirFixture.h"
#include "../boxShapes.h"

#include "V3D/examples/renderMeshExample.h"
#include "V3D/examples/renderObjectExample.h"
#include "V3D/examples/renderShapeExample.h"
#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "materials/materialManager.h"
#include "materials/textureTestDevice.h"
#include "math/mFrustum.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

namespace
{
   /// Keeps a copy of every instance of its kind offered to it.
   template <class Inst, RenderInstKind Kind>
   class KeepingBin : public RenderBinManager
   {
   public:
      explicit KeepingBin(const String& type) : RenderBinManager(type, 1.0f, 1.0f) {}
      // The instance is copied by value, so the list outlives the call, but the copy is shallow:
      // members such as primitive and objectToWorld still point at the original's data. The kind
      // is checked before the cast, because a bin may be offered instances of other types.
      S32 addElement(RenderInst* inst) override
      {
         if (inst->kind == Kind)
            taken.push_back(*static_cast<Inst*>(inst));
         // Answering NotTaken leaves the instance free for other bins; this one merely looks on.
         return NotTaken;
      }
      std::vector<Inst> taken;
   };

   /// A camera at eye looking along +y.
   Frustum forwardView(const Point3F& eye)
   {
      // The rotation stays the identity, so tests change the view by the eye point alone. An
      // object at (0, 10, 0) is straight ahead of a camera at the origin.
      MatrixF camera(true);
      camera.setPosition(eye);
      return Frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f, camera);
   }

   class RenderExamplePassTest : public ScriptDirTest
   {
   protected:
      // The recording is cleared before the device is created, so the log starts with this test's
      // device. Both bins must be in the pass before anything is rendered, and the pass must be on
      // the graph, since the examples submit their instances through the scene state's graph.
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         RecordingSession::get().reset();
         device = D3D9TestDevice::createRecording<TextureTestDevice>();
         ASSERT_NE(device, nullptr);
         pass = new RenderPassManager;
         meshes = new KeepingBin<MeshRenderInst, RenderInstKind::Mesh>(RenderPassManager::RIT_Mesh);
         objects = new KeepingBin<ObjectRenderInst, RenderInstKind::Object>(RenderPassManager::RIT_Object);
         pass->addManager(meshes);
         pass->addManager(objects);
         graph = std::make_unique<SceneGraph>(true);
         graph->pushRenderPass(pass);
      }
      // Takes things down in dependency order: the objects while graph and device still exist,
      // then the pass off the graph before it is deleted, then the graph, and the device last. The
      // null checks cover a SetUp that stopped at its ASSERT. The bins are not deleted here,
      // because they were handed to the pass.
      void TearDown() override
      {
         for (SimObjectPtr<SimObject>& object : made)
            if (object)
               object->deleteObject();
         if (graph)
            graph->popRenderPass();
         if (pass)
            pass->deleteObject();
         graph.reset();
         if (device)
            GFXDevice::destroy();
         NetConnection::clearLastError();
         ScriptDirTest::TearDown();
      }
      // The ghost mark and the transform are set before registerObject, so the object enters the
      // scene as a client object at its final place. The pointer kept in made goes null if a test
      // deletes the object first.
      template <class T> T* ghostAt(const Point3F& at)
      {
         auto* object = new T;
         object->markAsGhost(1);
         MatrixF place(true);
         place.setPosition(at);
         object->setTransform(place);
         EXPECT_TRUE(object->registerObject());
         made.push_back(object);
         return object;
      }

      GFXDevice* device = nullptr;
      RenderPassManager* pass = nullptr;
      KeepingBin<MeshRenderInst, RenderInstKind::Mesh>* meshes = nullptr;
      KeepingBin<ObjectRenderInst, RenderInstKind::Object>* objects = nullptr;
      std::unique_ptr<SceneGraph> graph;
      std::vector<SimObjectPtr<SimObject>> made;
   };
}

TEST_F(RenderExamplePassTest, TheMeshExampleSubmitsItsCubeOncePerStateWithTheWarningMaterial)
{
   auto* mesh = ghostAt<RenderMeshExample>(Point3F(0, 10, 0));
   SceneState state(nullptr, graph.get(), SceneState::DiffusePass, 0, forwardView(Point3F(0, 0, 0)),
                    RectI(0, 0, 640, 480), true, false);
   state.setRenderEverything(true);
   // prepRenderImage returns false even though it submits an instance, so the result says nothing
   // about whether something was drawn; the bins are what the test looks at.
   EXPECT_FALSE(mesh->prepRenderImage(&state, 1, 0, false));
   EXPECT_FALSE(mesh->prepRenderImage(&state, 1, 0, false));
   ASSERT_EQ(meshes->taken.size(), 1u) << "once per state and key";
   // This is a reference into the vector. The next call that submits an instance may move the
   // storage, so ri must not be used after the second key is prepared below.
   const MeshRenderInst& ri = meshes->taken[0];
   EXPECT_EQ(ri.type, RenderPassManager::RIT_Mesh.getHashCaseInsensitive());
   ASSERT_NE(ri.primitive, nullptr);
   EXPECT_EQ(ri.primitive->type, U32(GFXTriangleList));
   EXPECT_EQ(ri.primitive->numPrimitives, 12u);
   // The cube has 6 faces of 2 triangles, and 12 triangles of 3 corners make 36.
   EXPECT_EQ(ri.primitive->numVertices, 36u);
   EXPECT_EQ(ri.primitive->startIndex, 0u);
   ASSERT_NE(ri.primitiveBuffer, nullptr);
   EXPECT_EQ((*ri.primitiveBuffer)->mIndexCount, 36u);
   // The cube's centre is 10 units from the camera, and 10 squared is 100. The value is left
   // squared, as the field's name says.
   EXPECT_FLOAT_EQ(ri.sortDistSq, 100.0f) << "from the world sphere's centre to the camera, squared";
   ASSERT_NE(ri.objectToWorld, nullptr);
   EXPECT_TRUE(ri.objectToWorld->getPosition() == Point3F(0, 10, 0));
   EXPECT_EQ(ri.matInst, MaterialManager::get()->getWarningMatInstance()) << "no material of its own";

   // Only the key changes from 1 to 2; the state and the object are the same, and that alone
   // allows a second instance.
   EXPECT_FALSE(mesh->prepRenderImage(&state, 2, 0, false));
   EXPECT_EQ(meshes->taken.size(), 2u) << "a new key is a new pass";
}

TEST_F(RenderExamplePassTest, TheObjectExampleDrawsItselfThroughItsDelegate)
{
   auto* cube = ghostAt<RenderObjectExample>(Point3F(0, 10, 0));
   // Registration builds no geometry. The vertex data waits for the first prepRenderImage, when a
   // device is sure to be in use.
   EXPECT_FALSE(cube->hasGeometry());
   SceneState state(nullptr, graph.get(), SceneState::DiffusePass, 0, forwardView(Point3F(0, 0, 0)),
                    RectI(0, 0, 640, 480), true, false);
   state.setRenderEverything(true);
   EXPECT_FALSE(cube->prepRenderImage(&state, 1, 0, false));
   EXPECT_TRUE(cube->hasGeometry()) << "built on the first render";
   ASSERT_EQ(objects->taken.size(), 1u);
   EXPECT_EQ(objects->taken[0].type, RenderPassManager::RIT_Object.getHashCaseInsensitive());
   EXPECT_TRUE(objects->taken[0].renderDelegate.isValid());
}

TEST_F(RenderExamplePassTest, TheShapeExampleAtTheCameraChoosesItsDetailForADistanceOfAHundredth)
{
   // The stream is a temporary, so the file is flushed and closed at the end of this statement,
   // before createShape reads it.
   std::ofstream(host("crate.dts"), std::ios::binary)
      << boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}]})");
   // The first shape sits exactly at the camera, where the distance is 0 and 0.01 is used in its
   // place. The second is 10 units away and keeps its true distance.
   for (const Point3F& at : {Point3F(0, 0, 0), Point3F(0, 10, 0)})
   {
      auto* shape = ghostAt<RenderShapeExample>(at);
      shape->setDataField(StringTable::insert("shapeFile"), nullptr, host("crate.dts").c_str());
      // Setting the field only stores the name; the shape is loaded by this call.
      shape->createShape();
      ASSERT_NE(shape->getShapeInstance(), nullptr);
      SceneState state(nullptr, graph.get(), SceneState::DiffusePass, 0, forwardView(Point3F(0, 0, 0)),
                       RectI(0, 0, 640, 480), true, false);
      state.setRenderEverything(true);
      EXPECT_FALSE(shape->prepRenderImage(&state, 1, 0, false));
      EXPECT_FLOAT_EQ(shape->getLastDetailDistance(), at.y == 0 ? 0.01f : 10.0f);
   }
}

TEST_F(RenderExamplePassTest, TheObjectExampleCullsTheOtherWayInReflections)
{
   auto* cube = ghostAt<RenderObjectExample>(Point3F(0, 10, 0));
   SceneState normal(nullptr, graph.get(), SceneState::DiffusePass, 0, forwardView(Point3F(0, 0, 0)),
                     RectI(0, 0, 640, 480), true, false);
   SceneState reflected(nullptr, graph.get(), SceneState::ReflectPass, 0, forwardView(Point3F(0, 0, 0)),
                        RectI(0, 0, 640, 480), true, false);
   normal.setRenderEverything(true);
   // The instance is prepared once, for the normal state. The same copy is then drawn with either
   // state, so the culling has to be chosen at draw time and not when the instance is made.
   cube->prepRenderImage(&normal, 1, 0, false);
   ASSERT_EQ(objects->taken.size(), 1u);
   ObjectRenderInst ri = objects->taken[0];

   // Returns the device calls of a single draw as text, one per line. takeCalls empties the log,
   // so the first call drops whatever was recorded earlier.
   const auto drawn = [&](SceneState* state) {
      RecordingSession::get().takeCalls();
      device->beginScene();
      ri.renderDelegate(&ri, state, nullptr);
      device->endScene();
      std::string calls;
      for (const std::string& call : RecordingSession::get().takeCalls())
         calls += call + "\n";
      return calls;
   };
   // This first draw is thrown away. It leaves the device with the normal culling, so the
   // reflected draw has to change the mode and the last draw has to change it back.
   drawn(&normal);
   const std::string inReflection = drawn(&reflected);
   // In Direct3D 9, cull mode 2 is clockwise and 3 is counterclockwise. A reflection mirrors the
   // winding of the triangles, so the mode must swap or the cube would show its inside.
   EXPECT_NE(inReflection.find("SetRenderState(CULLMODE, 2)"), std::string::npos) << inReflection;
   EXPECT_NE(inReflection.find("DrawPrimitive(TRIANGLELIST, 0, 12)\n"), std::string::npos) << inReflection;
   const std::string back = drawn(&normal);
   EXPECT_NE(back.find("SetRenderState(CULLMODE, 3)"), std::string::npos) << back;

   // With an override material the cube draws nothing.
   RecordingSession::get().takeCalls();
   // The override counts merely by not being null. The address is that of ri and not of a real
   // material instance, so the delegate must return without reading through it.
   ri.renderDelegate(&ri, &normal, reinterpret_cast<BaseMatInstance*>(&ri));
   for (const std::string& call : RecordingSession::get().takeCalls())
      EXPECT_EQ(call.find("DrawPrimitive"), std::string::npos) << call;
}
