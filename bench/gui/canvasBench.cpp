// The canvas's frame rate on llvmpipe (the OpenGL back end under a private Xvfb): a scroll control over a
// stack of 200 bordered controls, scrolled a little every frame, each frame drawn and presented by the
// canvas; beside a plain loop that makes, every frame, the same drawer calls the tree ends in (the clip
// rectangle, the fill and the outline of every control in view, the bars left out) with one begin, clear,
// end and present, so that what the table shows is what the control tree costs on top of its drawing.
// Medians of five runs, the canvas and the plain loop taking turns.
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxInit.h"
#include "gfx/gfxTarget.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformCPU.h"
#include "platform/platformVolume.h"
#include "support/xvfbServer.h"
#include "windowManager/platformWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
   constexpr U32 Runs = 5;
   constexpr U32 Frames = 120;
   constexpr U32 Controls = 200;
   constexpr S32 RowHeight = 24;
   constexpr S32 ScrollStep = 7;

   double median(std::vector<double> values)
   {
      std::sort(values.begin(), values.end());
      return values[values.size() / 2];
   }

   double secondsSince(std::chrono::steady_clock::time_point start)
   {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   }

   /// The canvas drawing its tree: frames per second.
   double canvasFrames(GuiCanvas* canvas, GuiScrollCtrl* scroll)
   {
      const S32 range = scroll->getChildrenExtent().y - scroll->getContentExtent().y;
      S32 at = 0;
      const auto start = std::chrono::steady_clock::now();
      for (U32 f = 0; f < Frames; ++f)
      {
         at = (at + ScrollStep) % (range > 0 ? range : 1);
         scroll->setScrollPosition(0, at);
         canvas->renderFrame(false, true);
      }
      return Frames / secondsSince(start);
   }

   /// The same drawer calls without the tree: frames per second.
   double plainFrames(PlatformWindow* window, const RectI& view, S32 width, const ColorI& fill, const ColorI& border)
   {
      GFXDevice* device = GFXDevice::get();
      GFXDrawer* drawer = device->getDrawer();
      const S32 range = S32(Controls) * RowHeight - view.extent.y;
      S32 at = 0;
      const auto start = std::chrono::steady_clock::now();
      for (U32 f = 0; f < Frames; ++f)
      {
         at = (at + ScrollStep) % range;
         device->setActiveRenderTarget(window->getGFXTarget());
         device->beginScene();
         device->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(255, 0, 255, 255), 1.0f, 0);
         for (U32 i = 0; i < Controls; ++i)
         {
            const RectI bounds(view.point.x, view.point.y + S32(i) * RowHeight - at, width, RowHeight);
            RectI clip(bounds.point, bounds.extent + Point2I(1, 1));
            if (!clip.intersect(view))
               continue;
            device->setClipRect(clip);
            drawer->drawRectFill(bounds, fill);
            drawer->drawRect(bounds, border);
         }
         device->endScene();
         window->getGFXTarget()->present();
      }
      return Frames / secondsSince(start);
   }
}

int main()
{
   setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
   std::string why;
   if (!XvfbServer::start(&why))
   {
      std::fprintf(stderr, "canvasBench: %s\n", why.c_str());
      return 1;
   }
   FrameAllocator::init();
   Con::init();
   Platform::initProcessor();
   Sim::init();
   Varnok::FS::Mount(Platform::FS::HostRootName, Platform::FS::createNativeFS("/"));
   Varnok::FS::SetFullPathRoot(Platform::FS::HostRootName);

   Con::setVariable("$pref::Video::displayDevice", "D3D9");
   Con::setVariable("$pref::Video::D3D9Backend", "opengl");
   Con::setVariable("$pref::Video::disableVerticalSync", "1");
   Con::setVariable("$pref::Video::mode", "800 600 false 32 60 0");
   std::string script =
      "new GuiControlProfile(GuiDefaultProfile) { opaque = 1; fillColor = \"40 50 70 255\"; border = 1;"
      "   borderColor = \"200 200 220 255\"; };"
      "new GuiControlProfile(GuiTooltipProfile);"
      "new GuiCanvas(Canvas);"
      "new GuiScrollCtrl(Scroller) { hScrollBar = alwaysOff; vScrollBar = dynamic;"
      "   new GuiStackControl(Rows) { position = \"1 1\"; extent = \"780 24\";";
   for (U32 i = 0; i < Controls; ++i)
      script += " new GuiControl() { extent = \"780 24\"; };";
   script += " }; }; Canvas.setContent(Scroller);";
   Con::evaluate(script.c_str());
   GuiCanvas* canvas = dynamic_cast<GuiCanvas*>(Sim::findObject("Canvas"));
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(Sim::findObject("Scroller"));
   PlatformWindow* window = canvas ? canvas->getPlatformWindow() : nullptr;
   if (!window || !scroll)
   {
      std::fprintf(stderr, "canvasBench: no OpenGL window on this machine\n");
      return 1;
   }
   canvas->renderFrame(false, true); // the layers take the window's size, the stack its rows
   const RectI view(scroll->getContentOrigin(), scroll->getContentExtent());
   const S32 rowWidth = dynamic_cast<GuiControl*>(Sim::findObject("Rows"))->getWidth();

   std::vector<double> ours, theirs;
   for (U32 run = 0; run < Runs; ++run)
   {
      ours.push_back(canvasFrames(canvas, scroll));
      theirs.push_back(plainFrames(window, view, rowWidth, ColorI(40, 50, 70, 255), ColorI(200, 200, 220, 255)));
   }
   std::printf("\n== The canvas on llvmpipe: %u bordered controls in a scrolled stack, 800x600, %u frames, medians "
               "of %u\n",
               Controls, Frames, Runs);
   std::printf("%-44s %12s\n", "", "frames/s");
   std::printf("%-44s %12.1f\n", "canvas (pre-render, layout, tree, present)", median(ours));
   std::printf("%-44s %12.1f\n", "plain loop of the same drawer calls", median(theirs));
   std::printf("%-44s %12.2f\n", "ratio", median(ours) / median(theirs));

   Sim::shutdown(); // the canvas, its window and its targets, before the device
   GFXDevice::destroy();
   GFXInit::cleanup();
   Con::shutdown();
   FrameAllocator::destroy();
   return 0;
}
