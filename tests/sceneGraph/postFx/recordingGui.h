// A recording stand-in of the GUI toolkit for the visualiser's tests: controls are plain groups that keep
// what was set on them, "Canvas" is one of them, and pushes and pops onto a canvas are logged and set the
// pushed control's awake flag.
#pragma once

#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiToolkit.h"

#include <string>
#include <vector>

namespace postFxTest
{
   struct RecordingGuiCtrl : public SimGroup
   {
      explicit RecordingGuiCtrl(GuiToolkit::Kind k) : kind(k) {}
      GuiToolkit::Kind kind;
      Point2I position, extent, minExtent;
      bool visible = true;
      bool awake = false;
      std::string bitmap;   ///< the file path last set
      GFXTexHandle texture; ///< the texture last set
   };

   class RecordingGui : public GuiToolkit
   {
   public:
      RecordingGui() { mPrevious = GuiToolkit::install(this); }
      ~RecordingGui() override { GuiToolkit::install(mPrevious); }

      /// Makes and registers the canvas named "Canvas".
      RecordingGuiCtrl* makeCanvas()
      {
         auto* canvas = new RecordingGuiCtrl(Canvas);
         canvas->registerObjectNamed("Canvas");
         canvas->awake = true;
         return canvas;
      }

      static RecordingGuiCtrl* ctrl(SimObject* object) { return dynamic_cast<RecordingGuiCtrl*>(object); }

      SimObject* newControl(Kind kind) override { return kind == Canvas ? nullptr : new RecordingGuiCtrl(kind); }
      bool isKind(SimObject* object, Kind kind) const override
      {
         RecordingGuiCtrl* c = ctrl(object);
         return c && (c->kind == kind || (kind == Control && c->kind != Canvas));
      }
      void setPosition(SimObject* c, const Point2I& p) override { ctrl(c)->position = p; }
      void setExtent(SimObject* c, const Point2I& e) override { ctrl(c)->extent = e; }
      void setMinExtent(SimObject* c, const Point2I& e) override { ctrl(c)->minExtent = e; }
      void setVisible(SimObject* c, bool visible) override { ctrl(c)->visible = visible; }
      void addObject(SimObject* parent, SimObject* child) override { ctrl(parent)->addObject(child); }
      bool isAwake(SimObject* c) const override { return ctrl(c)->awake; }
      void setBitmap(SimObject* c, const char* path) override
      {
         ctrl(c)->bitmap = path;
         ctrl(c)->texture = nullptr;
      }
      void setBitmapTexture(SimObject* c, GFXTextureObject* texture) override
      {
         ctrl(c)->bitmap.clear();
         ctrl(c)->texture = texture;
      }
      void pushDialog(SimObject* canvas, SimObject* c, S32 layer) override
      {
         log.push_back(std::string("push ") + c->getName() + " on " + canvas->getName() + " at " +
                       std::to_string(layer));
         ctrl(c)->awake = true;
      }
      void popDialog(SimObject* canvas, SimObject* c) override
      {
         log.push_back(std::string("pop ") + c->getName() + " from " + canvas->getName());
         ctrl(c)->awake = false;
      }

      std::vector<std::string> log;

   private:
      GuiToolkit* mPrevious = nullptr;
   };
}
