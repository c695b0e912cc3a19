// Mounted images as the render instances a pass receives: at their render transforms (the mount path on a
// scaled carrier, the eye in first person), without the eye offset in shadow passes, and withheld while the
// carrier is cloaked or fading. Where the meshes sit is checked against weaponDataBlocks.py chain.
#include "imageFixture.h"
#include "recordedRenderPass.h"

#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "materials/textureTestDevice.h"
#include "math/mFrustum.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <memory>
#include <string>
#include <vector>

using namespace imagefixture;

namespace
{
   /// Keeps where each mesh offered to it is drawn and how visible it is, in the order offered.
   class MeshLog : public RenderBinManager
   {
   public:
      MeshLog() : RenderBinManager(RenderPassManager::RIT_Mesh, 1.0f, 1.0f) {}
      S32 addElement(RenderInst* inst) override
      {
         if (inst->kind == RenderInstKind::Mesh)
         {
            const auto* mesh = static_cast<MeshRenderInst*>(inst);
            meshes.push_back({*mesh->objectToWorld, mesh->visibility});
         }
         return NotTaken;
      }
      struct Mesh
      {
         MatrixF objectToWorld;
         F32 visibility;
      };
      std::vector<Mesh> meshes;
   };

   class ImageRender : public BodyImageTest
   {
   protected:
      void SetUp() override
      {
         BodyImageTest::SetUp();
         recordedpass::open(graph, pass, log);
      }
      void TearDown() override
      {
         recordedpass::close(graph, pass);
         BodyImageTest::TearDown();
      }
      /// The meshes one preparation of the carrier hands the pass, seen from behind it along y.
      std::vector<MeshLog::Mesh> draw(Carrier* carrier, S32 passType = SceneState::DiffusePass)
      {
         MatrixF view(true);
         view.setPosition(Point3F(0.0f, -30.0f, 1.0f));
         SceneState state(nullptr, graph.get(), passType, 0, Frustum(false, -1, 1, 1, -1, 1, 500, view),
                          RectI(0, 0, 640, 480), true, false);
         state.setRenderEverything(true);
         log->meshes.clear();
         carrier->prepRenderImage(&state, ++key, 0, false);
         return log->meshes;
      }

      std::unique_ptr<SceneGraph> graph;
      RenderPassManager* pass = nullptr;
      MeshLog* log = nullptr;
      U32 key = 0;
   };

   /// The mesh's transform agrees with the product on the line (without its point) at the origin and the
   /// three unit points, which fixes all of it.
   ::testing::AssertionResult drawnAt(const MatrixF& objectToWorld, const std::string& product)
   {
      const Point3F points[] = {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1)};
      for (const Point3F& p : points)
      {
         Point3F at;
         objectToWorld.mulP(p, &at);
         ::testing::AssertionResult same = samePoint(text(at), chained(product + " | " + text(p)));
         if (!same)
            return same;
      }
      return ::testing::AssertionSuccess();
   }
} // namespace

TEST_F(ImageRender, ImagesDrawAtTheRenderTransformOnTheMountPathOrAtTheEyeInFirstPersonButNotInShadows)
{
   ShapeBaseImageData* data = makeImage("DrawnImg", "offset = \"0.5 0 0\"; rotation = \"0 0 1 30\"; "
                                                    "eyeOffset = \"0 0.5 -0.25\"; eyeRotation = \"1 0 0 90\";");
   Carrier* ghost = makeBody(true);
   ghost->setScale(Point3F(2.0f, 3.0f, 0.5f));
   const size_t own = draw(ghost).size();
   ASSERT_GT(own, 0u);
   ASSERT_TRUE(ghost->mountImage(data, 0, true));

   // The ghost's tick transform is elsewhere: only the render transform may place the image.
   MatrixF tick(true);
   tick.setPosition(Point3F(-40.0f, 7.0f, 3.0f));
   ghost->setTransform(tick);
   MatrixF render(Point3F(0.0f, 0.0f, 1.5707964f));
   render.setPosition(Point3F(10.0f, -2.0f, 0.5f));
   ghost->setRenderTransform(render);

   // Seen from outside: the render transform, the "mountPoint" node with the carrier's scale, the offset.
   const std::string mountPath = "10 -2 0.5 0 0 1 90 1 1 1 | 2 0 1 0 0 1 0 2 3 0.5 | 0.5 0 0 0 0 1 30 1 1 1";
   std::vector<MeshLog::Mesh> meshes = draw(ghost);
   ASSERT_GT(meshes.size(), own) << "the image adds meshes";
   const size_t image = meshes.size() - own;
   for (size_t i = 0; i < image; i++)
      EXPECT_TRUE(drawnAt(meshes[i].objectToWorld, mountPath)) << "image mesh " << i;

   // In first person through its connection: the eye node (unscaled) and the eye offset.
   GameConnection connection;
   connection.setControlObject(ghost);
   ASSERT_TRUE(ghost->isFirstPerson());
   meshes = draw(ghost);
   ASSERT_EQ(meshes.size(), own + image);
   for (size_t i = 0; i < image; i++)
      EXPECT_TRUE(drawnAt(meshes[i].objectToWorld,
                          "10 -2 0.5 0 0 1 90 1 1 1 | 0 0.25 1.5 0 0 1 0 1 1 1 | 0 0.5 -0.25 1 0 0 90 1 1 1"))
         << "image mesh " << i;

   // A shadow pass of the same first-person carrier leaves the eye offset out.
   meshes = draw(ghost, SceneState::ShadowPass);
   ASSERT_EQ(meshes.size(), own + image);
   for (size_t i = 0; i < image; i++)
      EXPECT_TRUE(drawnAt(meshes[i].objectToWorld, mountPath)) << "shadow image mesh " << i;
   connection.setControlObject(nullptr);
}

TEST_F(ImageRender, ImagesAreWithheldWhileTheCarrierIsCloakedOrFading)
{
   ShapeBaseImageData* first = makeImage("SeenImg", "");
   ShapeBaseImageData* second = makeImage("SeenImgB", "offset = \"0 0 1\";");
   Carrier* ghost = makeBody(true);
   const size_t own = draw(ghost).size();
   ASSERT_TRUE(ghost->mountImage(first, 0, true));
   ASSERT_TRUE(ghost->mountImage(second, 3, true));
   const size_t all = draw(ghost).size();
   ASSERT_GT(all, own);
   ASSERT_EQ((all - own) % 2, 0u) << "two images of one shape";

   struct Case
   {
      F32 cloak;
      F32 fade;
      bool images;
   };
   const Case cases[] = {
      {0.0f, 1.0f, true}, {0.01f, 1.0f, false}, {1.0f, 1.0f, false}, {0.0f, 0.99f, false}, {0.0f, 0.25f, false},
   };
   for (const Case& c : cases)
   {
      ghost->mCloakLevel = c.cloak;
      ghost->mFadeVal = c.fade;
      const std::vector<MeshLog::Mesh> meshes = draw(ghost);
      EXPECT_EQ(meshes.size(), c.images ? all : own) << "cloak " << c.cloak << " fade " << c.fade;
      if (!meshes.empty())
      {
         EXPECT_EQ(meshes.back().visibility, c.fade) << "the carrier itself draws with its fade";
      }
   }
}
