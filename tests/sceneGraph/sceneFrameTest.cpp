// A whole frame of the scene: renderScene on the PC Direct3D 9 device over the OpenGL back end, with boxes
// that draw themselves through the object bin and camera-facing quads drawn without a material by the
// mesh bin. The frame read back must equal the image sceneFrameReference.py projects from the same camera
// and object data: nearer surfaces cover farther ones whatever bin draws them, a counter-clockwise quad
// is culled, and objects outside the frustum or behind the terrain's ridge are never drawn. Through a
// mirror the frame shows the world reflected in the mirror's plane besides the world itself.
#include "gfx/D3D9/openglTestSupport.h"
#include "gfx/D3D9/pcD3D9Fixture.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexColor.h"
#include "gfx/gfxVertexLayout.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "sceneGraph/renderInstance/renderObjectMgr.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "support/runTool.h"
#include "traversalTestObjects.h"

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>

using namespace pcD3D9Test;

namespace
{
   constexpr U32 Width = 64;
   constexpr U32 Height = 48;
   const Point3F CameraPosition(0.0f, 0.0f, 10.0f);
   // Near-plane extents giving 40 pixels per unit of x / y and z / y in camera space.
   constexpr F32 Left = -0.08f, Right = 0.08f, Bottom = -0.06f, Top = 0.06f, Near = 0.1f, Far = 200.0f;
   const ColorI ClearColour(10, 20, 30, 255);
   // The terrain: a ridge 30 high across 60 < y < 80, flat ground elsewhere.
   constexpr F32 RidgeStart = 60.0f, RidgeEnd = 80.0f, RidgeHeight = 30.0f;

   std::string colourText(const ColorI& c)
   {
      return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue) + " " +
             std::to_string(c.alpha);
   }

   std::string pointText(const Point3F& p)
   {
      char text[96];
      std::snprintf(text, sizeof(text), "%.9g %.9g %.9g", p.x, p.y, p.z);
      return text;
   }

   /// A box that draws itself through the object bin, one colour per face (-x, +x, -y, +y, -z, +z), both
   /// sides of every face, in world space under the device's camera.
   class FrameBox : public TestSceneObject
   {
   public:
      FrameBox(const std::string& label, const Box3F& box, const std::array<ColorI, 6>& faces)
         : TestSceneObject(StaticObjectType, box), label(label), colours(faces)
      {
      }

      bool prepRenderImage(SceneState* state, U32, U32, bool) override
      {
         ++prepCalls;
         RenderPassManager* pass = state->getRenderPass();
         if (!pass || !state->isObjectRendered(this))
            return false;
         ObjectRenderInst* ri = pass->allocInst<ObjectRenderInst>();
         ri->type = RenderPassManager::RIT_Object.getHashCaseInsensitive();
         ri->renderDelegate.bind(this, &FrameBox::renderBox);
         pass->addInst(ri);
         return false;
      }

      void renderBox(ObjectRenderInst*, SceneState*, BaseMatInstance*)
      {
         ++drawCalls;
         struct Vertex
         {
            F32 x, y, z;
            U32 colour;
         };
         const Point3F& lo = mObjBox.minExtents;
         const Point3F& hi = mObjBox.maxExtents;
         const Point3F faces[6][4] = {
            {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}},
            {{hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}},
            {{lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}},
            {{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}},
            {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}},
            {{lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}},
         };
         static const U32 corners[6] = {0, 1, 2, 0, 2, 3};
         Vertex verts[36];
         for (U32 f = 0; f < 6; ++f)
            for (U32 k = 0; k < 6; ++k)
            {
               const Point3F& p = faces[f][corners[k]];
               verts[f * 6 + k] = {p.x, p.y, p.z, packVertexColor(colours[f])};
            }

         // The device keeps the layout of its volatile buffers: it must outlive the draw.
         static const GFXVertexLayout layout = [] {
            GFXVertexLayout made;
            made.initPC();
            return made;
         }();
         GFXVertexBufferHandleBase buffer;
         buffer.set(GFX, 36, &layout, sizeof(Vertex), GFXBufferTypeVolatile);
         void* dst = buffer.getPointer() ? buffer->lock(0, 36) : nullptr;
         if (!dst)
            return;
         std::memcpy(dst, verts, sizeof(verts));
         buffer->unlock();

         if (mStateBlock.isNull())
         {
            GFXStateBlockDesc desc;
            desc.setCullMode(GFXCullNone);
            desc.setZReadWrite(true, true);
            desc.samplersDefined = true; // stage 0 off: the vertex colour as it is
            mStateBlock = GFX->createStateBlock(desc);
         }
         GFX->setStateBlock(mStateBlock);
         GFX->setVertexBuffer(buffer.getPointer());
         GFX->disableShaders();
         GFX->drawPrimitive(GFXTriangleList, 0, 12);
      }

      std::string label;
      std::array<ColorI, 6> colours;
      U32 prepCalls = 0;
      U32 drawCalls = 0;

   private:
      GFXStateBlockRef mStateBlock;
   };

   /// A quad of one colour, drawn by the mesh bin without a material: its corners in object space around
   /// its centre, placed by its transform, a solid misc texture on stage 0.
   class FrameQuad : public TestSceneObject
   {
   public:
      FrameQuad(const std::string& label, const ColorI& colour, const std::array<Point3F, 4>& worldCorners)
         : label(label), colour(colour), corners(worldCorners)
      {
         mTypeMask = StaticObjectType;
         Box3F box(corners[0], corners[0]);
         for (const Point3F& p : corners)
            box.extend(p);
         const Point3F centre = box.getCenter();
         MatrixF at(true);
         at.setPosition(centre);
         mObjBox = Box3F(box.minExtents - centre, box.maxExtents - centre);
         setTransform(at);

         GFXVertexLayout layout;
         layout.initPT();
         mVertices.set(GFX, 4, &layout, layout.getSizeInBytes(), GFXBufferTypeStatic);
         if (F32* v = static_cast<F32*>(mVertices->lock(0, 4)))
         {
            static const F32 uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (U32 i = 0; i < 4; ++i)
            {
               const Point3F local = corners[i] - centre;
               const F32 vertex[5] = {local.x, local.y, local.z, uv[i][0], uv[i][1]};
               std::memcpy(v + i * 5, vertex, sizeof(vertex));
            }
            mVertices->unlock();
         }
         mIndices.set(GFX, 6, 1, GFXBufferTypeStatic);
         if (U16* i = mIndices->lock(0, 6))
         {
            const U16 order[6] = {0, 1, 2, 0, 2, 3};
            std::memcpy(i, order, sizeof(order));
            mIndices->unlock();
         }
         GFXPrimitive& p = mIndices->mPrimitiveArray[0];
         p.type = GFXTriangleList;
         p.numPrimitives = 2;
         p.numVertices = 4;

         GBitmap* solid = new GBitmap(4, 4, false, GFXFormatR8G8B8A8);
         for (U32 y = 0; y < 4; ++y)
            for (U32 x = 0; x < 4; ++x)
               solid->setColor(x, y, colour);
         mTexture.set(solid, &GFXDefaultStaticDiffuseProfile, true, "frame quad");
      }

      bool prepRenderImage(SceneState* state, U32, U32, bool) override
      {
         RenderPassManager* pass = state->getRenderPass();
         if (!pass || !state->isObjectRendered(this))
            return false;
         MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
         ri->type = RenderPassManager::RIT_Mesh.getHashCaseInsensitive();
         ri->vertexBuffer = &mVertices;
         ri->primitiveBuffer = &mIndices;
         ri->primitiveIndex = 0;
         ri->objectToWorld = pass->allocMatrix(getRenderTransform());
         ri->worldToCamera = pass->getMatrix(false);
         ri->projection = pass->getMatrix(true);
         ri->miscTexture = mTexture;
         pass->addInst(ri);
         return false;
      }

      std::string label;
      ColorI colour;
      std::array<Point3F, 4> corners;

   private:
      GFXVertexBufferHandleBase mVertices;
      GFXPrimitiveBufferHandle mIndices;
      GFXTexHandle mTexture;
   };

   std::array<ColorI, 6> oneColour(const ColorI& c)
   {
      return {c, c, c, c, c, c};
   }

   class SceneFrame : public PCD3D9OpenGLDeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9OpenGLDeviceTest::SetUp();
         if (IsSkipped())
            return;
         makeDevice(Width, Height);
         ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr) << "not the OpenGL back end";
         SceneGraph::createGameSceneGraphs();
         graph = gClientSceneGraph;

         pass = new RenderPassManager;
         ASSERT_TRUE(pass->registerObjectNamed("DiffuseRenderPassManager"));
         pass->addManager(new RenderObjectMgr);
         pass->addManager(new RenderMeshMgr);
      }

      void TearDown() override
      {
         for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            (*it)->removeFromScene();
         objects.clear();
         if (graph)
            SceneGraph::destroyGameSceneGraphs();
         if (pass)
            pass->deleteObject();
         PCD3D9OpenGLDeviceTest::TearDown();
      }

      template <class T>
      T* ghost(T* object)
      {
         return addGhost(objects, object);
      }

      FrameBox* box(const std::string& label, const Point3F& lo, const Point3F& hi, const std::array<ColorI, 6>& faces)
      {
         FrameBox* made = ghost(new FrameBox(label, Box3F(lo, hi), faces));
         scene << "box " << label << ' ' << pointText(lo) << ' ' << pointText(hi);
         for (const ColorI& c : faces)
            scene << ' ' << colourText(c);
         scene << '\n';
         return made;
      }

      FrameQuad* quad(const std::string& label, const ColorI& colour, const std::array<Point3F, 4>& corners)
      {
         FrameQuad* made = ghost(new FrameQuad(label, colour, corners));
         scene << "quad " << label << ' ' << colourText(colour);
         for (const Point3F& p : corners)
            scene << ' ' << pointText(p);
         scene << '\n';
         return made;
      }

      /// One frame from the camera through renderScene, read back from the window's back buffer.
      std::vector<U8> renderFrame()
      {
         device->setActiveRenderTarget(primary());
         if (!device->beginScene())
            return {};
         device->clear(GFXClearTarget | GFXClearZBuffer, ClearColour, 1.0f, 0);
         MatrixF camera(true);
         camera.setPosition(CameraPosition);
         MatrixF worldToCamera = camera;
         worldToCamera.affineInverse();
         device->setWorldMatrix(worldToCamera);
         device->setFrustum(Left, Right, Bottom, Top, Near, Far);
         graph->renderScene(SceneState::DiffusePass, 0xFFFFFFFF);
         device->endScene();

         IDirect3DSurface9* back = nullptr;
         if (device->getDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK)
            return {};
         std::vector<U8> pixels = OpenGLTest::readTarget(device->getDevice(), back);
         back->Release();
         return pixels;
      }

      std::string header() const
      {
         std::ostringstream text;
         text << "size " << Width << ' ' << Height << '\n'
              << "camera " << pointText(CameraPosition) << '\n'
              << "frustum " << Left << ' ' << Right << ' ' << Bottom << ' ' << Top << ' ' << Near << ' ' << Far << '\n'
              << "clear " << colourText(ClearColour) << '\n';
         return text.str();
      }

      SceneGraph* graph = nullptr;
      RenderPassManager* pass = nullptr;
      std::vector<std::unique_ptr<SceneObject>> objects;
      std::ostringstream scene;
   };

   struct Reference
   {
      std::vector<U8> frame;
      S32 unsure = -1;
      std::string unsureMask; ///< '1' for each pixel whose colour changes close to its centre
      std::vector<std::string> hidden;
   };

   Reference reference(const std::string& scene)
   {
      const ToolResult result = runTool(
         {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/sceneGraph/sceneFrameReference.py"}, scene);
      EXPECT_EQ(result.exitCode, 0) << "sceneFrameReference.py failed";
      Reference ref;
      std::istringstream lines(result.output);
      std::string word, value;
      while (lines >> word >> value)
      {
         if (word == "frame")
            for (size_t i = 0; i + 1 < value.size(); i += 2)
               ref.frame.push_back(U8(std::stoul(value.substr(i, 2), nullptr, 16)));
         else if (word == "unsure")
            ref.unsure = std::stoi(value);
         else if (word == "unsuremask")
            ref.unsureMask = value;
         else if (word == "hidden")
            ref.hidden.push_back(value);
      }
      return ref;
   }

   /// Pixels whose channels (B, G, R, A) differ from the reference by more than one step, with the first;
   /// the pixels a mask marks with '1' are not compared.
   U32 mismatches(const std::vector<U8>& actual, const std::vector<U8>& expected, std::string* first,
                  const std::string& skip = std::string())
   {
      U32 bad = 0;
      for (size_t p = 0; p * 4 < actual.size() && p * 4 < expected.size(); ++p)
      {
         if (p < skip.size() && skip[p] == '1')
            continue;
         for (U32 c = 0; c < 4; ++c)
         {
            const S32 d = S32(actual[p * 4 + c]) - S32(expected[p * 4 + c]);
            if (d > 1 || d < -1)
            {
               if (!bad++)
               {
                  char text[128];
                  std::snprintf(text, sizeof(text), "pixel (%u, %u): got %02x%02x%02x%02x, expected %02x%02x%02x%02x",
                                U32(p % Width), U32(p / Width), actual[p * 4], actual[p * 4 + 1], actual[p * 4 + 2],
                                actual[p * 4 + 3], expected[p * 4], expected[p * 4 + 1], expected[p * 4 + 2],
                                expected[p * 4 + 3]);
                  *first = text;
               }
               break;
            }
         }
      }
      return bad;
   }
}

TEST_F(SceneFrame, TheFrameEqualsTheProjectionOfWhatTheCameraSees)
{
   ghost(new TestTerrain([](F32, F32 y) { return y > RidgeStart && y < RidgeEnd ? RidgeHeight : 0.0f; }));
   ASSERT_NE(graph->getTerrain(), nullptr);
   scene << header() << "ridge " << RidgeStart << ' ' << RidgeEnd << ' ' << RidgeHeight << '\n';

   // Every edge that bounds a colour falls half-way between pixel centres; the camera lies within each
   // box's x and z extents, so only front faces show. Back faces carry other colours: they show only if
   // the depth test lets a farther surface through.
   const std::array<ColorI, 6> farFaces = {ColorI(1, 1, 1), ColorI(2, 2, 2), ColorI(200, 60, 40),
                                           ColorI(3, 3, 3), ColorI(4, 4, 4), ColorI(5, 5, 5)};
   const std::array<ColorI, 6> nearFaces = {ColorI(6, 6, 6), ColorI(7, 7, 7), ColorI(40, 180, 60),
                                            ColorI(8, 8, 8), ColorI(9, 9, 9), ColorI(11, 11, 11)};
   FrameBox* farBox = box("far", Point3F(-12.5f, 40, 2.5f), Point3F(12.5f, 50, 17.5f), farFaces);
   FrameBox* nearBox = box("near", Point3F(-4.25f, 20, 7.75f), Point3F(1.75f, 24, 12.25f), nearFaces);
   // Flat, across the right side of the view: what lies inside the frustum is drawn.
   FrameBox* edge = box("edge", Point3F(5.25f, 20, 4.75f), Point3F(20, 20, 8.25f), oneColour(ColorI(230, 200, 40)));
   FrameBox* outside = box("outside", Point3F(-40, 20, 5), Point3F(-30, 24, 9), oneColour(ColorI(250, 250, 250)));
   // In view, but the ridge stands between it and the camera.
   FrameBox* hidden = box("hidden", Point3F(-40, 90, 0), Point3F(-28, 96, 9), oneColour(ColorI(255, 0, 0)));
   // Between the two boxes: the near box covers its left end, it covers the far box.
   quad("mesh", ColorI(50, 90, 220),
        {Point3F(0.375f, 30, 11.875f), Point3F(6.375f, 30, 11.875f), Point3F(6.375f, 30, 6.625f),
         Point3F(0.375f, 30, 6.625f)});
   // Counter-clockwise on screen: culled.
   quad("culled", ColorI(250, 0, 250),
        {Point3F(-10, 25, 12), Point3F(-10, 25, 8), Point3F(-6, 25, 8), Point3F(-6, 25, 12)});

   const std::vector<U8> frame = renderFrame();
   const Reference ref = reference(scene.str());
   ASSERT_EQ(ref.unsure, 0) << "the scene puts a colour edge near a pixel centre";
   EXPECT_EQ(ref.hidden, std::vector<std::string>{"hidden"});
   ASSERT_EQ(frame.size(), size_t(Width * Height * 4));
   ASSERT_EQ(ref.frame.size(), frame.size());
   std::string first;
   EXPECT_EQ(mismatches(frame, ref.frame, &first), 0u) << first;

   EXPECT_EQ(farBox->drawCalls, 1u);
   EXPECT_EQ(nearBox->drawCalls, 1u);
   EXPECT_EQ(edge->drawCalls, 1u);
   EXPECT_EQ(outside->drawCalls, 0u) << "outside the frustum";
   EXPECT_EQ(hidden->prepCalls, 0u) << "the terrain hides it from the traversal";
}

TEST_F(SceneFrame, AMirrorShowsTheWorldReflectedInItsPlane)
{
   // The camera stands in a room whose one mirror, the plane x = 6, spans the whole view. The mirror's
   // portal states draw what they see from the reflected camera before the room's own view draws, so the
   // frame holds both boxes and, right of them, their reflections. Edges of the reflections fall where
   // they may: the pixels they cross are left out of the comparison.
   TestInterior* room = ghost(new TestInterior("room", {Box3F(Point3F(-20, -5, -5), Point3F(5.5f, 60, 30))}));
   room->mirrors = {PlaneF(1, 0, 0, -6)};
   scene << header() << "mirror 1 0 0 -6\n";
   const std::array<ColorI, 6> leftFaces = {ColorI(1, 1, 1), ColorI(2, 2, 2), ColorI(200, 60, 40),
                                            ColorI(3, 3, 3), ColorI(4, 4, 4), ColorI(5, 5, 5)};
   const std::array<ColorI, 6> highFaces = {ColorI(6, 6, 6), ColorI(7, 7, 7), ColorI(230, 200, 40),
                                            ColorI(8, 8, 8), ColorI(9, 9, 9), ColorI(11, 11, 11)};
   FrameBox* left = box("left", Point3F(-8.25f, 30, 5.25f), Point3F(-4.25f, 36, 9.25f), leftFaces);
   FrameBox* high = box("high", Point3F(-2.25f, 24, 12.25f), Point3F(1.75f, 28, 15.25f), highFaces);

   const std::vector<U8> frame = renderFrame();
   const Reference ref = reference(scene.str());
   ASSERT_EQ(ref.unsureMask.size(), size_t(Width * Height));
   EXPECT_LT(ref.unsure, 60) << "most of the frame is compared";
   ASSERT_EQ(frame.size(), size_t(Width * Height * 4));
   ASSERT_EQ(ref.frame.size(), frame.size());
   std::string first;
   EXPECT_EQ(mismatches(frame, ref.frame, &first, ref.unsureMask), 0u) << first;

   // The room's view, the mirror's, the mirror's mirror (the room again) and a third level.
   EXPECT_EQ(left->drawCalls, 4u);
   EXPECT_EQ(high->drawCalls, 4u);
}
