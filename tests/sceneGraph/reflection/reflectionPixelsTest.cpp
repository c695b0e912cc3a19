// A plane reflection on the OpenGL back end: coloured quads drawn through the scene's render pass into the
// reflection texture, read back and compared with the image python predicts for the mirrored camera.
#include "../../gfx/D3D9/pcD3D9Fixture.h"
#include "V3D/gameFrameworkHooks.h"
#include "environment/waterBlock.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDrawUtil.h"
#include "reflectionTestSupport.h"
#include "sceneGraph/planeReflector.h"
#include "sceneGraph/renderInstance/renderObjectMgr.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "support/runTool.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

using namespace pcD3D9Test;
using namespace reflectionTest;

namespace
{
   // The macro must expand to a string literal, because the path is formed by joining adjacent
   // literals when the file is compiled.
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/sceneGraph/reflection/reflectionReference.py";

   /// A flat rectangle facing -y at distance y, drawn by the object bin in one colour.
   class QuadObject : public TestSceneObject
   {
   public:
      // The base class is built before the members, so the box is made from the parameters. The
      // quad itself is flat; the extra 0.01 in y only gives the box some depth.
      QuadObject(F32 y, F32 x0, F32 x1, F32 z0, F32 z1, ColorI color)
         : TestSceneObject(StaticObjectType, Box3F(Point3F(x0, y, z0), Point3F(x1, y + 0.01f, z1))), y(y), x0(x0),
           x1(x1), z0(z0), z1(z1), color(color)
      {
      }
      // Draws nothing itself: it queues an instance whose delegate calls render() when the pass is
      // drawn. The delegate holds a bare pointer to this object, so the object must outlive that
      // draw. The result is false whether or not an instance was queued.
      bool prepRenderImage(SceneState* state, U32, U32, bool) override
      {
         RenderPassManager* pass = state->getRenderPass();
         if (!pass)
            return false;
         ObjectRenderInst* ri = pass->allocRenderInst();
         // The type hash decides which bin takes the instance; the RenderObjectMgr added in SetUp
         // is the only bin this pass is given.
         ri->type = RenderPassManager::RIT_Object.getHashCaseInsensitive();
         ri->renderDelegate.bind(this, &QuadObject::render);
         pass->addInst(ri);
         return false;
      }
      void render(ObjectRenderInst*, SceneState*, BaseMatInstance*)
      {
         GFXStateBlockDesc desc;
         // A mirrored view can reverse the winding of the triangles, so culling either side could
         // make the quad vanish from the reflection.
         desc.setCullMode(GFXCullNone);
         desc.setZReadWrite(true, true);
         GFXDrawer* drawer = GFX->getDrawer();
         // The corners run round the rectangle, so the triangles a-b-c and a-c-d share the
         // diagonal and leave no gap.
         const Point3F a(x0, y, z0), b(x1, y, z0), c(x1, y, z1), d(x0, y, z1);
         drawer->drawTriangle(desc, a, b, c, color);
         drawer->drawTriangle(desc, a, c, d, color);
      }
      // Eight words in the order the script is given them: y, x0, x1, z0, z1, red, green, blue.
      // The red quad of the tests becomes "10 -3 3 1 4 255 0 0". The casts make the channels print
      // as numbers instead of characters.
      std::string describe() const
      {
         std::ostringstream out;
         out << y << ' ' << x0 << ' ' << x1 << ' ' << z0 << ' ' << z1 << ' ' << int(color.red) << ' '
             << int(color.green) << ' ' << int(color.blue);
         return out.str();
      }

      F32 y, x0, x1, z0, z1;
      ColorI color;
   };

   class ReflectionPixelsTest : public PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         // The base fixture may skip the test; nothing below has been created then, and TearDown
         // makes the same check before undoing it.
         if (IsSkipped())
            return;
         SceneGraph::createGameSceneGraphs();
         // The backend choice is set just for makeDevice and cleared before the assertion, so even
         // a failure here does not pass it on to later tests.
         Con::setVariable("$pref::Video::D3D9Backend", "opengl");
         makeDevice(Size, Size);
         Con::setVariable("$pref::Video::D3D9Backend", "");
         ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr) << "the device is the OpenGL one";
         pass = new RenderPassManager;
         pass->registerObject();
         pass->addManager(new RenderObjectMgr);
         gClientSceneGraph->pushRenderPass(pass);
         // No test here advances this clock, so the real time spent rendering cannot use up the
         // update budget.
         REFLECTMGR->setTimer(new ManualTimer);
      }
      void TearDown() override
      {
         if (!IsSkipped())
         {
            // The reflector goes first because it is registered on one of the objects. The objects
            // then leave the scene, newest first, while the scene graph still exists.
            reflector.reset();
            for (auto it = objects.rbegin(); it != objects.rend(); ++it)
               (*it)->removeFromScene();
            objects.clear();
            gClientSceneGraph->popRenderPass();
            if (pass)
               pass->deleteObject();
            SceneGraph::destroyGameSceneGraphs();
            REFLECTMGR->setTimer(nullptr);
            // Replaces the blue that both tests set, so it does not reach the next test.
            GameFramework::setCanvasClearColor(ColorI(255, 0, 255, 255));
         }
         PCD3D9DeviceTest::TearDown();
      }

      template <class T>
      T* add(T* object)
      {
         // The fixture owns the object from here on, and the returned pointer is good until
         // TearDown. Ghost ids follow the new size, so they start at 1 and do not repeat within a
         // test.
         objects.emplace_back(object);
         object->markAsGhost(U32(objects.size()));
         object->addToScene();
         return object;
      }

      static constexpr U32 Size = 64;
      RenderPassManager* pass = nullptr;
      std::vector<std::unique_ptr<TestSceneObject>> objects;
      std::unique_ptr<PlaneReflector> reflector;
   };
}

TEST_F(ReflectionPixelsTest, AnObjectAboveTheMirrorAppearsMirroredAndOneBelowItIsClipped)
{
   const F32 cameraZ = 2.0f;
   // The top of the box lies at z = 0, the mirror plane. The camera at height 2 therefore has its
   // mirror image at height -2.
   TestSceneObject* surface = add(new TestSceneObject(WaterObjectType, Box3F(Point3F(-5, 5, -0.1f), Point3F(5, 15, 0))));
   QuadObject* above = add(new QuadObject(10.0f, -3.0f, 3.0f, 1.0f, 4.0f, ColorI(255, 0, 0, 255)));
   // Between the mirrored camera and the mirror: without the oblique near plane it would cover the middle.
   QuadObject* below = add(new QuadObject(8.0f, -1.0f, 1.0f, -1.5f, -0.5f, ColorI(0, 255, 0, 255)));
   ReflectorDesc desc;
   desc.texSize = S32(Size);
   reflector = std::make_unique<PlaneReflector>();
   reflector->registerReflector(surface, &desc);
   GameFramework::setCanvasClearColor(ColorI(0, 0, 255, 255));

   // One second is far beyond the descriptor's default maxRateMs of 15, so the reflector is due
   // for an update.
   Platform::advanceTime(1000);
   device->setActiveRenderTarget(primary());
   ASSERT_TRUE(device->beginScene());
   REFLECTMGR->update(1.0f, Point2I(S32(Size), S32(Size)), cameraAt(Point3F(0, 0, cameraZ)));
   device->endScene();
   // Without this check, a texture that was not rendered in this update could go on to the
   // comparison.
   ASSERT_EQ(Con::getIntVariable("$Reflect::numUpdated"), 1);
   ASSERT_FALSE(reflector->reflectTex.isNull());

   GBitmap image(Size, Size, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(reflector->reflectTex->copyToBmp(&image));
   std::vector<std::string> words;
   {
      std::istringstream split(above->describe() + " " + below->describe());
      for (std::string w; split >> w;)
         words.push_back(w);
   }
   std::vector<std::string> argv = {"/usr/bin/python3", Reference, "mirror", std::to_string(Size), "2"};
   argv.insert(argv.end(), words.begin(), words.end());
   const ToolResult predicted = runTool(argv);
   ASSERT_EQ(predicted.exitCode, 0);
   // 64 * 64 pixels of four channels at two hex digits each make 32768 digits. Anything after them
   // is cut off, and shorter output fails the size check.
   const std::string hex = predicted.output.substr(0, Size * Size * 8);
   ASSERT_EQ(hex.size(), size_t(Size * Size * 8));

   U32 wrong = 0, red = 0;
   // Pixel (1, 0), channel 2 is byte (0 * 64 + 1) * 4 + 2 = 6, so its digits start at 12.
   const auto expectedAt = [&hex](U32 x, U32 y, U32 channel) {
      return std::stoi(hex.substr(((y * Size + x) * 4 + channel) * 2, 2), nullptr, 16);
   };
   for (U32 y = 0; y < Size; ++y)
      for (U32 x = 0; x < Size; ++x)
      {
         // Pixels on a predicted edge may go either way.
         bool edge = false;
         for (U32 c = 0; c < 3; ++c)
            for (int dy = -1; dy <= 1; ++dy)
               for (int dx = -1; dx <= 1; ++dx)
               {
                  // Clamping keeps the neighbours of border pixels inside the image: at x = 0, dx
                  // = -1 looks at column 0 again.
                  const int nx = std::clamp(int(x) + dx, 0, int(Size) - 1), ny = std::clamp(int(y) + dy, 0, int(Size) - 1);
                  edge |= expectedAt(U32(nx), U32(ny), c) != expectedAt(x, y, c);
               }
         ColorI got;
         image.getColor(x, y, got);
         // Counted from the prediction, edges included. It guards against a prediction without the
         // quad, which an empty reflection would match.
         if (expectedAt(x, y, 0) == 255)
            ++red;
         if (edge)
            continue;
         const int channels[3] = {got.red, got.green, got.blue};
         // Each channel that is off by more than 2 is counted, but only the first eight are
         // printed, so a wholly wrong image does not flood the log.
         for (U32 c = 0; c < 3; ++c)
            if (std::abs(channels[c] - expectedAt(x, y, c)) > 2 && ++wrong <= 8)
               ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << " is " << channels[c]
                             << ", python says " << expectedAt(x, y, c);
      }
   EXPECT_EQ(wrong, 0u);
   // The red quad covers about 0.6 * 32 = 19 by 0.3 * 32 = 10 pixels, some 180 in all, which
   // leaves room above the limit.
   EXPECT_GT(red, 100u) << "the prediction holds the mirrored quad";
}

TEST_F(ReflectionPixelsTest, AReflectingWaterBlockMirrorsWhatIsAboveItAndNotItself)
{
   // A client water block whose surface is the plane z = 0 over x -5..5, y 5..15.
   auto* water = new WaterBlock;
   // The block does not go through add(), so it needs its own ghost id, well clear of those
   // counted up from 1.
   water->markAsGhost(900);
   water->setDataField(StringTable::insert("scale"), nullptr, "10 10 2");
   water->setDataField(StringTable::insert("position"), nullptr, "0 10 0");
   water->setDataField(StringTable::insert("reflectTexSize"), nullptr, "64");
   water->setDataField(StringTable::insert("useOcclusionQuery"), nullptr, "0");
   ASSERT_TRUE(water->registerObject());
   // Set after registration, so the test covers switching reflection on for a live block; the
   // assertion below expects the reflector to be enabled at once.
   water->setDataField(StringTable::insert("fullReflect"), nullptr, "1");
   ASSERT_TRUE(water->mPlaneReflector.isEnabled());
   QuadObject* above = add(new QuadObject(10.0f, -3.0f, 3.0f, 1.0f, 4.0f, ColorI(255, 0, 0, 255)));
   GameFramework::setCanvasClearColor(ColorI(0, 0, 255, 255));

   Platform::advanceTime(1000);
   device->setActiveRenderTarget(primary());
   ASSERT_TRUE(device->beginScene());
   REFLECTMGR->update(1.0f, Point2I(S32(Size), S32(Size)), cameraAt(Point3F(0, 0, 2.0f)));
   device->endScene();
   ASSERT_EQ(Con::getIntVariable("$Reflect::numUpdated"), 1);
   ASSERT_FALSE(water->mPlaneReflector.reflectTex.isNull());
   EXPECT_EQ(water->mPlaneReflector.reflectTex->getWidth(), Size);

   GBitmap image(Size, Size, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(water->mPlaneReflector.reflectTex->copyToBmp(&image));
   std::vector<std::string> argv = {"/usr/bin/python3", Reference, "mirror", std::to_string(Size), "2"};
   {
      // Only the red quad is described to the script. If the water were drawn into its own
      // reflection, the pixels would differ from the prediction.
      std::istringstream split(above->describe());
      for (std::string w; split >> w;)
         argv.push_back(w);
   }
   const ToolResult predicted = runTool(argv);
   ASSERT_EQ(predicted.exitCode, 0);
   const std::string hex = predicted.output.substr(0, Size * Size * 8);
   ASSERT_EQ(hex.size(), size_t(Size * Size * 8));
   const auto expectedAt = [&hex](U32 x, U32 y, U32 channel) {
      return std::stoi(hex.substr(((y * Size + x) * 4 + channel) * 2, 2), nullptr, 16);
   };
   U32 wrong = 0, red = 0;
   // The outermost pixels are left out, so the neighbour lookups need no clamping.
   for (U32 y = 1; y + 1 < Size; ++y)
      for (U32 x = 1; x + 1 < Size; ++x)
      {
         bool edge = false;
         for (U32 c = 0; c < 3; ++c)
            for (int dy = -1; dy <= 1; ++dy)
               for (int dx = -1; dx <= 1; ++dx)
                  edge |= expectedAt(x + dx, y + dy, c) != expectedAt(x, y, c);
         if (edge)
            continue;
         ColorI got;
         image.getColor(x, y, got);
         // Unlike the first test, this counts red in the rendered image and after edges are
         // skipped. About 18 by 7 pixels remain, still above 100.
         red += got.red > 200 && got.green < 50 ? 1 : 0;
         const int channels[3] = {got.red, got.green, got.blue};
         for (U32 c = 0; c < 3; ++c)
            if (std::abs(channels[c] - expectedAt(x, y, c)) > 2 && ++wrong <= 8)
               ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << " is " << channels[c]
                             << ", python says " << expectedAt(x, y, c);
      }
   EXPECT_EQ(wrong, 0u);
   EXPECT_GT(red, 100u) << "the mirrored quad shows";
   // The fixture does not own the block, so it is deleted here. Its reflector must leave the
   // manager's list with it.
   water->deleteObject();
   EXPECT_TRUE(REFLECTMGR->getReflectors().empty());
}
