// The GUI framework's side of GuiToolkit: plain controls, windows and bitmap controls made and set up for
// code outside the framework, and the canvas's dialog layers. Installed when the library loads.
#include "gui/core/guiToolkit.h"

#include "gui/controls/guiBitmapCtrl.h"
#include "gui/controls/guiWindowCtrl.h"
#include "gui/core/guiCanvas.h"

namespace
{
   // Gives code outside the framework a way to make and change controls while it holds only
   // SimObject pointers. The methods that take an object narrow it with dynamic_cast to the class
   // they need. A null pointer or an object of another class fails the cast, so setters then do
   // nothing and queries answer false. The class keeps no state of its own; the single instance
   // sits inside gInstaller, which hands its address to GuiToolkit while this library is loaded.
   class GuiFrameworkToolkit : public GuiToolkit
   {
   public:
      SimObject* newControl(Kind kind) override
      {
         switch (kind)
         {
         case Control:
            return new GuiControl;
         case Window:
            return new GuiWindowCtrl;
         case Bitmap:
            return new GuiBitmapCtrl;
         // Canvas ends up here, so asking for a new canvas gives null, as does a value outside the
         // enum.
         default:
            return nullptr;
         }
      }

      bool isKind(SimObject* object, Kind kind) const override
      {
         switch (kind)
         {
         case Canvas:
            return dynamic_cast<GuiCanvas*>(object) != nullptr;
         case Control:
            return dynamic_cast<GuiControl*>(object) != nullptr;
         case Window:
            return dynamic_cast<GuiWindowCtrl*>(object) != nullptr;
         case Bitmap:
            return dynamic_cast<GuiBitmapCtrl*>(object) != nullptr;
         }
         return false;
      }

      void setPosition(SimObject* control, const Point2I& position) override
      {
         if (GuiControl* c = dynamic_cast<GuiControl*>(control))
            c->setPosition(position);
      }
      void setExtent(SimObject* control, const Point2I& extent) override
      {
         if (GuiControl* c = dynamic_cast<GuiControl*>(control))
            c->setExtent(extent);
      }
      void setMinExtent(SimObject* control, const Point2I& extent) override
      {
         if (GuiControl* c = dynamic_cast<GuiControl*>(control))
            c->setMinExtent(extent);
      }
      void setVisible(SimObject* control, bool visible) override
      {
         if (GuiControl* c = dynamic_cast<GuiControl*>(control))
            c->setVisible(visible);
      }
      void addObject(SimObject* parent, SimObject* child) override
      {
         // Only the parent has to be a GuiControl; the child goes on as a plain SimObject once it
         // is known not to be null.
         if (GuiControl* p = dynamic_cast<GuiControl*>(parent))
            if (child)
               p->addObject(child);
      }
      bool isAwake(SimObject* control) const override
      {
         GuiControl* c = dynamic_cast<GuiControl*>(control);
         return c && c->isAwake();
      }

      void setBitmap(SimObject* bitmap, const char* path) override
      {
         // A null path is replaced before the call, so the control is never handed a null string.
         if (GuiBitmapCtrl* b = dynamic_cast<GuiBitmapCtrl*>(bitmap))
            b->setBitmap(path ? path : "");
      }
      void setBitmapTexture(SimObject* bitmap, GFXTextureObject* texture) override
      {
         GuiBitmapCtrl* b = dynamic_cast<GuiBitmapCtrl*>(bitmap);
         if (!b)
            return;
         if (texture)
            b->assignTexture(texture);
         else
            b->setBitmap("");
      }

      void pushDialog(SimObject* canvas, SimObject* control, S32 layer) override
      {
         GuiCanvas* c = dynamic_cast<GuiCanvas*>(canvas);
         GuiControl* dialog = dynamic_cast<GuiControl*>(control);
         // Both casts have to succeed, so a wrong canvas or a wrong dialog leaves the layers as
         // they are.
         if (c && dialog)
            c->pushDialog(dialog, layer);
      }
      void popDialog(SimObject* canvas, SimObject* control) override
      {
         GuiCanvas* c = dynamic_cast<GuiCanvas*>(canvas);
         GuiControl* dialog = dynamic_cast<GuiControl*>(control);
         if (c && dialog)
            c->popDialog(dialog);
      }
   };

   /// Puts the framework's toolkit in place at load and takes it away at unload, unless another one
   /// replaced it meanwhile.
   struct Installer
   {
      GuiFrameworkToolkit toolkit;
      // The toolkit member is built before this body runs, so the address installed is that of a
      // complete object.
      Installer() { GuiToolkit::install(&toolkit); }
      ~Installer()
      {
         // This body runs before the toolkit member is destroyed, so the shared pointer is cleared
         // while its target still exists.
         if (GuiToolkit::get() == &toolkit)
            GuiToolkit::install(nullptr);
      }
   } gInstaller;
}
