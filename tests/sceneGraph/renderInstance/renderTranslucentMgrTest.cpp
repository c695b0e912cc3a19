// The translucent bin: what it takes, farthest first by the bits of the squared distance, runs broken by
// another visibility, the three kinds in one back-to-front walk, and the blend-key state blocks.
#include "binTestSupport.h"
#include "materials/matInstance.h"
#include "materials/processedFFMaterial.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "sceneGraph/renderInstance/renderTranslucentMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace renderTest;

namespace
{
   /// A particle bin stand-in: the translucent bin finds it by its type and hands it particle systems.
   class RecordingParticleBin : public RenderBinManager, public ParticleInstRenderer
   {
   public:
      // Registered under RIT_ParticleSystem while the instances in the tests carry RIT_Particle,
      // so those reach this bin through the translucent bin's hand-over.
      RecordingParticleBin() : RenderBinManager(RenderPassManager::RIT_ParticleSystem, 1, 1) {}
      void renderInstance(ParticleRenderInst* inst, SceneState*) override
      {
         // Writes to the same device log as the mesh draws, so the place of a particle system
         // among them can be checked.
         GFX->setDebugMarker(ColorI(0, 0, 0, 255), ("particles " + std::to_string(inst->primaryKey)).c_str());
      }
   };

   class RenderTranslucentMgrTest : public BinTest
   {
   protected:
      void SetUp() override
      {
         BinTest::SetUp();
         bin = new RenderTranslucentMgr;
         pass->addManager(bin);
      }

      // The squared distance is set directly, with no camera position involved. The id comes back
      // as the number in "draw N" and as the secondaryKey the order test reads.
      MeshRenderInst* translucentMesh(U32 id, BaseMatInstance* matInst, F32 distSq, F32 visibility = 1.0f)
      {
         MeshRenderInst* ri = mesh(id, matInst, 0);
         ri->type = RenderPassManager::RIT_Translucent.getHashCaseInsensitive();
         ri->translucent = true;
         ri->sortDistSq = distSq;
         ri->visibility = visibility;
         return ri;
      }

      // Plays one frame for whatever the pass has been given. The sort must come before render,
      // which walks the list in the order it finds it, and the log is read before the clear so
      // that clearing can't add to it.
      std::vector<std::string> renderBin()
      {
         device->takeCalls();
         bin->sort();
         bin->render(nullptr);
         std::vector<std::string> log = batchLog();
         // Empties the pass for the next frame; without it the particle test, which calls this
         // several times, would draw earlier systems again.
         pass->clear();
         return log;
      }

      // Leaves the object's key in the device log, with a suffix if the bin passed a material
      // override, so an unwanted override would show up as a different string.
      static void drawObject(ObjectRenderInst* inst, SceneState*, BaseMatInstance* overrideMat)
      {
         GFX->setDebugMarker(ColorI(0, 0, 0, 255),
                             ("object " + std::to_string(inst->primaryKey) + (overrideMat ? " override" : "")).c_str());
      }

      RenderTranslucentMgr* bin = nullptr;
   };
}

TEST_F(RenderTranslucentMgrTest, TakesTranslucentInstancesOfTheThreeKindsWhoseMaterialIsTranslucent)
{
   RecordingMatInstance* clear = mat("clear", material(true), &formatA);
   RecordingMatInstance* opaque = mat("opaque", material(false), &formatA);
   RecordingMatInstance* bare = mat("bare", nullptr, &formatA);
   // The first four rows vary the material, the fifth clears the translucent flag, and the rest
   // vary the type. A missing material, or one without a definition, does not keep an instance
   // out.
   struct Case
   {
      const char* type;
      bool translucent;
      BaseMatInstance* mat;
      bool taken;
   } cases[] = {
      {"Translucent", true, clear, true},          {"Translucent", true, opaque, false},
      {"Translucent", true, nullptr, true},        {"Translucent", true, bare, true}, // no definition to ask
      {"Translucent", false, clear, false},        {"ObjectTranslucent", true, nullptr, true},
      {"Particle", true, nullptr, true},           {"Mesh", true, clear, false},
      {"Object", true, nullptr, false},
   };
   for (const Case& c : cases)
   {
      // A mesh instance stands in for the object and particle kinds too, and is given straight to
      // addElement, so the bin's own choice is tested and not the routing of the pass.
      MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
      ri->type = String(c.type).getHashCaseInsensitive();
      ri->translucent = c.translucent;
      ri->matInst = c.mat;
      EXPECT_EQ(bin->addElement(ri) != RenderBinManager::NotTaken, c.taken) << c.type << " " << c.translucent;
   }

   // A mesh that fades blends whatever its material.
   MeshRenderInst* fading = pass->allocInst<MeshRenderInst>();
   fading->type = RenderPassManager::RIT_Translucent.getHashCaseInsensitive();
   fading->translucent = true;
   fading->matInst = opaque;
   fading->visibility = 0.5f;
   EXPECT_NE(bin->addElement(fading), RenderBinManager::NotTaken);

   // A translucent mesh whose material is not translucent and which does not fade is drawn by no bin: the
   // mesh bin refuses every translucent instance.
   RenderMeshMgr* meshes = new RenderMeshMgr(RenderPassManager::RIT_Translucent, 1, 1);
   pass->addManager(meshes);
   // Drops what the bin took in the cases above; otherwise its list could not be empty at the end.
   pass->clear();
   pass->addInst(translucentMesh(0, opaque, 4.0f));
   EXPECT_TRUE(bin->getElementList().empty());
   EXPECT_TRUE(meshes->getElementList().empty());
}

TEST_F(RenderTranslucentMgrTest, FarthestFirstByTheBitsOfTheSquaredDistance)
{
   RecordingMatInstance* a = mat("A", material(true), &formatA);
   RecordingMatInstance* b = mat("B", material(true), &formatA);
   // Alternating materials so that each instance is a run of its own.
   const F32 distances[] = {1.0f, 0.0f, 1e6f, 2.5f, 1e-3f, 2.5f, 70000.0f};
   // Odd ids get B and even ids A. The bits of non-negative floats, read as integers, rise in the
   // same order as the values, which is why sorting by bits works from 0 up to 1e6.
   for (U32 id = 0; id < 7; ++id)
      pass->addInst(translucentMesh(id, id % 2 ? b : a, distances[id]));
   bin->sort();
   std::vector<U32> order;
   for (const RenderBinManager::MainSortElem& e : bin->getElementList())
      order.push_back(e.inst->secondaryKey);
   // By distance this is 1e6, 70000, 2.5, 2.5, 1, 0.001, 0. The two at 2.5 come out as 3 then 5,
   // the order they were added in.
   EXPECT_EQ(order, (std::vector<U32>{2, 6, 3, 5, 0, 4, 1}));
}

TEST_F(RenderTranslucentMgrTest, RunsBreakOnAnotherVisibilityAndTheKindsDrawInOneBackToFrontWalk)
{
   RecordingMatInstance* a = mat("A", material(true), &formatA);
   RecordingParticleBin* particles = new RecordingParticleBin;
   pass->addManager(particles);

   // Distances fall from 90 to 40 in the order of adding, so the log below should name the
   // instances in that same order.
   pass->addInst(translucentMesh(0, a, 90.0f));
   pass->addInst(translucentMesh(1, a, 80.0f));
   pass->addInst(translucentMesh(2, a, 70.0f, 0.5f)); // a fading mesh after an opaque one ends the run
   ObjectRenderInst* object = pass->allocRenderInst();
   object->type = RenderPassManager::RIT_ObjectTranslucent.getHashCaseInsensitive();
   object->translucent = true;
   object->sortDistSq = 60.0f;
   object->primaryKey = 7;
   object->renderDelegate = ObjectRenderDelegate(&drawObject);
   pass->addInst(object);
   ParticleRenderInst* system = pass->allocInst<ParticleRenderInst>();
   system->type = RenderPassManager::RIT_Particle.getHashCaseInsensitive();
   system->translucent = true;
   system->sortDistSq = 50.0f;
   system->primaryKey = 9;
   pass->addInst(system);
   // With no material to set up the draw, the instance's own blend key and texture decide the
   // state.
   MeshRenderInst* bare = translucentMesh(5, nullptr, 40.0f);
   bare->blendKey = 0x45;
   bare->miscTexture = texture("glass");
   pass->addInst(bare);

   // Meshes 0 and 1 share a run: "A pass 0" and the vertex buffer are set once, then scene info
   // and transforms for each. Mesh 2 has visibility 0.5, so the pass is set again, but the buffer
   // is still bound and is not.
   EXPECT_EQ(renderBin(), (std::vector<std::string>{
                             "enterDebugEvent RenderTranslucentMgr_Render", "A pass 0", "A sceneInfo 1",
                             "A transforms 0", "vb 10", "draw 0", "A sceneInfo 1", "A transforms 1", "draw 1", "A pass 0",
                             "A sceneInfo 0.5", "A transforms 2", "draw 2", "setDebugMarker object 7",
                             "setDebugMarker particles 9", "setStateBlock block1", "setTexture 0 glass", "draw 5",
                             "leaveDebugEvent"}));
   // The material-less mesh drew with its blend key's block: 0x45 is alpha tested.
   const GFXStateBlockDesc& block = device->currentStateBlock()->getDesc();
   EXPECT_EQ(block.blendSrc, GFXBlendSrcAlpha);
   EXPECT_TRUE(block.alphaTestEnable);
}

TEST_F(RenderTranslucentMgrTest, BlendKeysGiveTheirFactorsAndOnlyTheUsualAlphaBlendsAreAlphaTested)
{
   // The high four bits of a key pick the source factor and the low four the destination: 0x45 is
   // 4, source alpha, over 5, inverse source alpha, and 0xA0 is A, saturated source alpha, with 0,
   // zero.
   struct Case
   {
      U8 key;
      GFXBlend src, dest;
      bool alphaTest;
   } cases[] = {
      {0x45, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, true},
      {0x41, GFXBlendSrcAlpha, GFXBlendOne, true},
      {0x11, GFXBlendOne, GFXBlendOne, false},
      {0x44, GFXBlendSrcAlpha, GFXBlendSrcAlpha, false},
      {0x15, GFXBlendOne, GFXBlendInvSrcAlpha, false},
      {0xA0, GFXBlendSrcAlphaSat, GFXBlendZero, false},
      {0xFF, GFXBlendOne, GFXBlendZero, false}, // factors past the table blend as replacement
   };
   for (const Case& c : cases)
   {
      const GFXStateBlockDesc desc = RenderTranslucentMgr::blendKeyDesc(c.key);
      EXPECT_TRUE(desc.blendDefined && desc.blendEnable) << int(c.key);
      EXPECT_EQ(desc.blendSrc, c.src) << int(c.key);
      EXPECT_EQ(desc.blendDest, c.dest) << int(c.key);
      EXPECT_TRUE(desc.alphaDefined);
      EXPECT_EQ(desc.alphaTestEnable, c.alphaTest) << int(c.key);
      // The reference and function are filled in for every key, even where the test is off. Where
      // it is on, greater or equal to 1 drops just the pixels whose alpha is 0.
      EXPECT_EQ(desc.alphaTestRef, 1);
      EXPECT_EQ(desc.alphaTestFunc, GFXCmpGreaterEqual);
      EXPECT_TRUE(desc.cullDefined);
      EXPECT_EQ(desc.cullMode, GFXCullNone);
      // Tested against depth but not written to it: solid geometry in front still hides the
      // surface, while the surface doesn't block blended ones drawn after it.
      EXPECT_TRUE(desc.zDefined && desc.zEnable && !desc.zWriteEnable);
      EXPECT_EQ(desc.samplers[0].addressModeU, GFXAddressClamp);
      EXPECT_EQ(desc.samplers[0].textureColorOp, GFXTOPModulate);
      EXPECT_EQ(desc.samplers[0].colorArg1, U32(GFXTATexture));
      EXPECT_EQ(desc.samplers[0].colorArg2, U32(GFXTADiffuse));
   }
}

TEST_F(RenderTranslucentMgrTest, AParticleBinAddedOrDeletedBetweenFramesIsNoticed)
{
   // Allocates a new particle system each time, because renderBin clears the pass at the end of
   // every frame.
   auto frame = [&] {
      ParticleRenderInst* system = pass->allocInst<ParticleRenderInst>();
      system->type = RenderPassManager::RIT_Particle.getHashCaseInsensitive();
      system->translucent = true;
      system->primaryKey = 3;
      pass->addInst(system);
      return renderBin();
   };
   const std::vector<std::string> skipped{"enterDebugEvent RenderTranslucentMgr_Render", "leaveDebugEvent"};
   const std::vector<std::string> drawn{"enterDebugEvent RenderTranslucentMgr_Render", "setDebugMarker particles 3",
                                        "leaveDebugEvent"};
   EXPECT_EQ(frame(), skipped) << "without a particle bin the system is skipped";
   RecordingParticleBin* particles = new RecordingParticleBin;
   pass->addManager(particles);
   EXPECT_EQ(frame(), drawn);
   // Deleted without a removeManager call first, so the bin must not go on using a particle bin it
   // found in an earlier frame.
   particles->deleteObject();
   EXPECT_EQ(frame(), skipped);
}

namespace
{
   /// What a self-drawing object finds on the device when its delegate runs.
   struct DeviceMatrices
   {
      MatrixF world, view;
   };
   // The list outlives a single test, so a test has to clear it before rendering. It sits in a
   // function because the delegate is a plain function with no fixture to write to.
   std::vector<DeviceMatrices>& seenByObjects()
   {
      static std::vector<DeviceMatrices> seen;
      return seen;
   }
   // Copies both matrices at the moment the delegate runs; reading them after the render would
   // miss a state that was put back too late.
   void noteDeviceMatrices(ObjectRenderInst*, SceneState*, BaseMatInstance*)
   {
      seenByObjects().push_back({GFX->getWorldMatrix(), GFX->getViewMatrix()});
   }

   // Compares exactly, with no tolerance, since the matrices are expected to be put back and not
   // computed anew.
   bool sameMatrix(const MatrixF& a, const MatrixF& b)
   {
      for (U32 i = 0; i < 16; ++i)
         if (a[i] != b[i])
            return false;
      return true;
   }
}

// A fixed-function material puts its object and the camera on the device's world and view matrices. A
// self-drawing object later in the walk draws under the camera on the world matrix alone, so it must find
// the device as the bin found it, or it would draw with the mesh's placement and the camera twice.
TEST_F(RenderTranslucentMgrTest, ASelfDrawingObjectAfterAMaterialRunFindsTheSceneCamera)
{
   // With no pixel shaders the material has to fall back to fixed function. This must come before
   // the instance is made and initialised.
   device->setPixelShaderVersion(0.0f);
   std::unique_ptr<BaseMatInstance> glass(material(true)->createMatInstance());
   ASSERT_TRUE(glass->init(FeatureSet(), &formatA));
   // Makes sure the fallback happened; a shader material would not touch the device's matrices,
   // and the checks below would pass without proving anything.
   ASSERT_NE(dynamic_cast<ProcessedFFMaterial*>(static_cast<MatInstance*>(glass.get())->getProcessedMaterial()),
             nullptr);

   MatrixF camera(true);
   camera.setPosition(Point3F(0.0f, -10.0f, -2.0f)); // world to camera
   // The bin starts with the camera on the world matrix and identity on the view matrix, the state
   // the object must find again.
   device->setWorldMatrix(camera);
   device->setViewMatrix(MatrixF(true));
   pass->setMatrix(false, camera);

   seenByObjects().clear();
   // At 90 the mesh is farther than the object at 60, so it draws first and has its chance to
   // change the matrices.
   pass->addInst(translucentMesh(3, glass.get(), 90.0f));
   ObjectRenderInst* object = pass->allocRenderInst();
   object->type = RenderPassManager::RIT_ObjectTranslucent.getHashCaseInsensitive();
   object->translucent = true;
   object->sortDistSq = 60.0f;
   object->renderDelegate = ObjectRenderDelegate(&noteDeviceMatrices);
   pass->addInst(object);
   const std::vector<std::string> log = renderBin();
   EXPECT_NE(std::find(log.begin(), log.end(), "draw 3"), log.end()) << "the material drew the mesh";

   // Exactly one call of the delegate, checked before the list is indexed.
   ASSERT_EQ(seenByObjects().size(), 1u);
   EXPECT_TRUE(sameMatrix(seenByObjects()[0].world, camera)) << "the camera stays on the world matrix";
   EXPECT_TRUE(sameMatrix(seenByObjects()[0].view, MatrixF(true))) << "and the view matrix stays as it was";
   // Checked once more after the whole render, so the bin also leaves the camera in place for
   // whatever draws next.
   EXPECT_TRUE(sameMatrix(GFX->getWorldMatrix(), camera));
}
