// The world editor's icon pass and rectangle selection over 10,000 boxes on a ground grid seen by a
// perspective camera, beside Bullet's dynamic AABB tree (btDbvt) culling the same boxes by the same
// frustum planes. The editor's rows are whole editor frames (camera query, frustum queries of the server
// container, projection, icons drawn on the null device); the container and Bullet rows are the culling
// alone, so that the table shows both what the culling costs and what the pass costs around it. It prints
// its own table: microseconds per pass and the objects found.
#include "V3D/gameFrameworkHooks.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/volume.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/frameAllocator.h"
#include "gfx/gfxDevice.h"
#include "math/mFrustum.h"
#include "platform/platformVolume.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "worldEditor/worldEditor.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
   constexpr U32 Side = 100; // 100 x 100 boxes
   constexpr F32 Spacing = 4.0f;
   constexpr U32 Passes = 200;

   /// A box whose polygons are its six faces, as the rectangle selection asks for them.
   class BoxObject : public SceneObject
   {
   public:
      explicit BoxObject(const Point3F& at)
      {
         mTypeMask = StaticObjectType;
         mObjBox = Box3F(-0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 1.0f);
         MatrixF place(true);
         place.setPosition(at);
         setTransform(place);
      }
      bool buildPolyList(AbstractPolyList* polyList, const Box3F&, const SphereF&) override
      {
         polyList->setObject(this);
         polyList->setTransform(&getTransform(), getScale());
         polyList->addBox(mObjBox, nullptr);
         return true;
      }
   };

   bool camera(MatrixF& transform, Point3F& velocity)
   {
      transform = MatrixF(Point3F(0.35f, 0.0f, 0.0f)); // looking along +y, tilted down
      transform.setPosition(Point3F(0.0f, -230.0f, 60.0f));
      velocity.set(0.0f, 0.0f, 0.0f);
      return true;
   }

   struct Counter : btDbvt::ICollide
   {
      void Process(const btDbvtNode*) override { ++count; }
      U32 count = 0;
   };

   template <class F>
   double microsecondsPerPass(F&& pass)
   {
      pass();
      const auto start = std::chrono::steady_clock::now();
      for (U32 i = 0; i < Passes; ++i)
         pass();
      return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / Passes;
   }

   /// The frustum of the part of the view (pixels) for the view's last frame.
   Frustum frustumOf(WorldEditor& view, const RectI& part)
   {
      F32 left, right, bottom, top, nearPlane, farPlane;
      bool ortho;
      GFXDevice::get()->getFrustum(&left, &right, &bottom, &top, &nearPlane, &farPlane, &ortho);
      const F32 w = F32(view.getWidth()), h = F32(view.getHeight());
      const F32 l = left + (right - left) * F32(part.point.x) / w;
      const F32 r = left + (right - left) * F32(part.point.x + part.extent.x) / w;
      const F32 t = top - (top - bottom) * F32(part.point.y) / h;
      const F32 b = top - (top - bottom) * F32(part.point.y + part.extent.y) / h;
      return Frustum(ortho, l, r, t, b, nearPlane, farPlane, view.getLastCameraQuery().cameraMatrix);
   }

   U32 bulletCull(btDbvt& tree, const Frustum& frustum)
   {
      btVector3 normals[6];
      btScalar offsets[6];
      for (U32 i = 0; i < 6; ++i)
      {
         const PlaneF& p = frustum.getPlane(i);
         normals[i] = btVector3(p.x, p.y, p.z);
         offsets[i] = p.d;
      }
      Counter counter;
      tree.collideKDOP(tree.m_root, normals, offsets, 6, counter);
      return counter.count;
   }

   /// Console errors go to standard error, so that a set-up that fails says why.
   void printProblems(U32 level, const char* line)
   {
      if (level > 1)
         std::fprintf(stderr, "%s\n", line);
   }

   bool run(const std::string& dir)
   {
      Con::addConsumer(&printProblems);
      // Host paths (the font cache and the icons) are full paths of the "host" volume.
      Varnok::FS::Mount(Platform::FS::HostRootName, Platform::FS::createNativeFS("/"));
      Varnok::FS::SetFullPathRoot(Platform::FS::HostRootName);
      const std::string font =
         "/usr/bin/python3 '" SKELMORE_SOURCE_DIR "/tests/support/fixedFont.py' '" + dir + "' Arial 10 6 10 8";
      const std::string icons = "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nfor n in sys.argv[1:]: "
                                "Image.new('RGBA', (16, 12), (200, 100, 50, 255)).save(n)\" '" +
                                dir + "/default.png' '" + dir + "/select.png' '" + dir + "/locked.png'";
      if (std::system(font.c_str()) != 0 || std::system(icons.c_str()) != 0)
      {
         std::fprintf(stderr, "world editor bench: python3 with PIL is needed for the font and icons\n");
         return false;
      }
      Con::setVariable("$GUI::fontCacheDirectory", dir.c_str());
      SceneGraph::createGameSceneGraphs();
      gClientSceneGraph->setVisibleDistance(1000.0f);
      GameFramework::setControlCameraHook(&camera);

      std::vector<std::unique_ptr<BoxObject>> boxes;
      btDbvt tree;
      for (U32 i = 0; i < Side * Side; ++i)
      {
         const F32 half = F32(Side - 1) * Spacing * 0.5f;
         boxes.push_back(
            std::make_unique<BoxObject>(Point3F(F32(i % Side) * Spacing - half, F32(i / Side) * Spacing - half, 0.0f)));
         gServerContainer.addObject(boxes.back().get());
         const Box3F& box = boxes.back()->getWorldBox();
         tree.insert(btDbvtVolume::FromMM(btVector3(box.minExtents.x, box.minExtents.y, box.minExtents.z),
                                          btVector3(box.maxExtents.x, box.maxExtents.y, box.maxExtents.z)),
                     boxes.back().get());
      }

      const std::string editorScript =
         "new GizmoProfile(BenchGizmo) {}; new GuiControlProfile(BenchProfile) {};"
         "new GuiControlProfile(GuiTooltipProfile) {}; new RenderPassManager(DiffuseRenderPassManager);"
         "new WorldEditor(Editor) { profile = BenchProfile; gizmoProfile = BenchGizmo;"
         " extent = \"640 480\"; renderObjText = false; defaultHandle = \"" +
         dir + "/default.png\"; selectHandle = \"" + dir + "/select.png\"; lockedHandle = \"" + dir +
         "/locked.png\"; };";
      Con::evaluate(editorScript.c_str());
      auto* editor = dynamic_cast<WorldEditor*>(Sim::findObject("Editor"));
      if (!editor)
      {
         std::fprintf(stderr, "world editor bench: the editor was not made\n");
         return false;
      }
      const RectI view(0, 0, 640, 480), rect(40, 200, 300, 200);
      auto frame = [&] { editor->onRender(Point2I(0, 0), view); };

      frame();
      const Frustum viewFrustum = frustumOf(*editor, view), rectFrustum = frustumOf(*editor, rect);
      Vector<SceneObject*> found;
      auto containerCull = [&](const Frustum& f)
      {
         found.clear();
         gServerContainer.collectObjectsInFrustum(f, 0xFFFFFFFF, &found);
      };

      auto row = [](const char* what, double us, size_t objects)
      { std::printf("%-44s %12.1f %10zu\n", what, us, objects); };
      U32 culled = 0;
      std::printf("%-44s %12s %10s\n", "10,000 boxes", "us/pass", "objects");
      double us = microsecondsPerPass(frame);
      row("editor frame: icon pass", us, editor->getIcons().size());
      us = microsecondsPerPass([&] { containerCull(viewFrustum); });
      row("container frustum query (view)", us, found.size());
      us = microsecondsPerPass([&] { culled = bulletCull(tree, viewFrustum); });
      row("btDbvt collideKDOP (view)", us, culled);

      // The rectangle selection: a press on empty sky, then a drag out to the rectangle's far corner.
      GuiEvent event;
      event.mousePoint = rect.point;
      editor->onMouseMove(event);
      editor->onMouseDown(event);
      event.mousePoint = rect.point + rect.extent;
      editor->onMouseDragged(event);
      us = microsecondsPerPass(frame);
      row("editor frame: icons and rectangle selection", us, editor->getDragSelection().size());
      us = microsecondsPerPass([&] { containerCull(rectFrustum); });
      row("container frustum query (rectangle)", us, found.size());
      us = microsecondsPerPass([&] { culled = bulletCull(tree, rectFrustum); });
      row("btDbvt collideKDOP (rectangle)", us, culled);
      editor->onMouseUp(event);

      editor->deleteObject();
      for (auto& box : boxes)
         gServerContainer.removeObject(box.get());
      GameFramework::setControlCameraHook(nullptr);
      SceneGraph::destroyGameSceneGraphs();
      return true;
   }
}

int main()
{
   FrameAllocator::init();
   Con::init();
   Sim::init();
   new GFXNullDevice;
   char dir[] = "/tmp/skelmore-editor-bench-XXXXXX";
   if (!mkdtemp(dir))
      return 1;
   const bool ok = run(dir);
   std::system((std::string("rm -rf '") + dir + "'").c_str());
   GFXDevice::destroy();
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return ok ? 0 : 1;
}
