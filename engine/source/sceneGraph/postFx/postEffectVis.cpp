// The post-effect visualiser: its windows, their captions and the "PfxVis" console functions.
#include "sceneGraph/postFx/postEffectVis.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "core/stringTable.h"
#include "gfx/gfxTextureObject.h"
#include "gui/core/guiToolkit.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/postFx/postEffectManager.h"

namespace
{
   // Shows the textures of chosen effects in windows on the canvas. open builds a record with one
   // window for the target and one for each named input, all placed in a shared content control.
   // onStartOfFrame gives the windows an idle caption and onPFXProcessed fills in those of an
   // effect that has run, so, on-demand effects aside, an idle window means its effect did not run
   // this frame. Scripts and users can delete the objects at any moment, so records hold weak
   // pointers and the code asks getObject() before using one.
   const S32 DialogLayer = 100;
   const char* const CanvasMissing = "PostEffectVis::setVisible, Canvas was not found.";
   const char* const CheckerBitmap = "core/art/gui/images/transp_grid";

   const char* effectName(PostEffect* effect)
   {
      const char* name = effect->getName();
      return name && *name ? name : "(none)";
   }

   void setField(SimObject* object, const char* field, const char* value)
   {
      // The field name is interned first, because setDataField takes a string table entry.
      object->setDataField(StringTable::insert(field), nullptr, value);
   }

   void setCaption(SimObject* window, const String& text)
   {
      setField(window, "text", text.utf8());
   }

   /// Deletes the object unless it is already gone.
   void deleteIfLive(SimObjectPtr<SimObject>& object)
   {
      if (SimObject* live = object.getObject())
         live->deleteObject();
      object = nullptr;
   }
}

PostEffectVis& PostEffectVis::get()
{
   static PostEffectVis vis;
   return vis;
}

// --- lookup ------------------------------------------------------------------------------------------------

PostEffectVis::Record* PostEffectVis::findRecord(PostEffect* effect)
{
   for (Record& record : mRecords)
      if (effect && record.effect.getObject() == effect)
         return &record;
   return nullptr;
}

const PostEffectVis::Record* PostEffectVis::findRecord(PostEffect* effect) const
{
   return const_cast<PostEffectVis*>(this)->findRecord(effect);
}

SimObject* PostEffectVis::getWindow(PostEffect* effect, U32 index) const
{
   const Record* record = findRecord(effect);
   // The index is tested before the arrays are read, so an index that is too large gives null, as
   // does an effect without a record.
   return record && index < WindowCount ? record->window[index].getObject() : nullptr;
}

SimObject* PostEffectVis::getImage(PostEffect* effect, U32 index) const
{
   const Record* record = findRecord(effect);
   return record && index < WindowCount ? record->image[index].getObject() : nullptr;
}

// --- the content control and its windows -------------------------------------------------------------------

SimObject* PostEffectVis::getContentControl()
{
   // Made once and then reused; if something deleted it, the weak pointer is null and a new one is
   // built.
   if (SimObject* content = mContent.getObject())
      return content;
   GuiToolkit* gui = GuiToolkit::get();
   SimObject* canvas = GuiToolkit::findCanvas();
   if (!gui || !canvas)
      return nullptr;
   SimObject* content = gui->newControl(GuiToolkit::Control);
   if (!content)
      return nullptr;
   gui->setPosition(content, Point2I(0, 0));
   gui->setExtent(content, Point2I(1024, 768));
   setField(content, "noCursor", "1");
   setField(content, "profile", "GuiModelessDialogProfile");
   if (!content->registerObjectNamed("PfxVisContent"))
   {
      // Registration failed, so the object system does not hold the control and it is freed with a
      // plain delete; registered objects go through deleteObject().
      delete content;
      return nullptr;
   }
   mContent = content;
   gui->pushDialog(canvas, content, DialogLayer);
   // Read back through the weak pointer, so a control that was deleted while being pushed comes
   // back as null.
   return mContent.getObject();
}

void PostEffectVis::setIdleCaption(const Record& record, U32 index)
{
   PostEffect* effect = record.effect.getObject();
   SimObject* window = record.window[index].getObject();
   if (!effect || !window)
      return;
   // Window indices other than TargetWindow are the texture slot plus one: window 3 shows input 2.
   if (index == TargetWindow)
      setCaption(window, String::ToString("%s[%i] target [NOT ENABLED]", effectName(effect), S32(effect->getId())));
   else
      setCaption(window, String::ToString("%s[%i] input%i - %s [NOT ENABLED]", effectName(effect), S32(effect->getId()),
                                          S32(index - 1), effect->getTexFilename(index - 1).utf8()));
}

SimObject* PostEffectVis::makeWindow(U32 index, SimObject*& outImage)
{
   outImage = nullptr;
   GuiToolkit* gui = GuiToolkit::get();
   SimObject* window = gui ? gui->newControl(GuiToolkit::Window) : nullptr;
   if (!window)
      return nullptr;
   // Each window sits a little below and right of the one before, so that all of them can be grabbed.
   const S32 offset = 50 + 15 * S32(index);
   gui->setPosition(window, Point2I(offset, offset));
   gui->setExtent(window, Point2I(347, 209));
   gui->setMinExtent(window, Point2I(150, 100));
   for (const char* flag : {"resizeWidth", "resizeHeight", "canMove", "canClose", "canMinimize", "canMaximize"})
      setField(window, flag, "1");
   setField(window, "EdgeSnap", "0");
   // The close button does not delete the window itself; it calls the console function at the end
   // of the file, which leads to PostEffectVis::onWindowClosed.
   setField(window, "closeCommand", "PfxVis::onWindowClosed( $ThisControl );");
   if (!window->registerObject())
   {
      delete window;
      return nullptr;
   }

   // A checkerboard behind the image, so that transparent texels show as such.
   if (SimObject* checker = gui->newControl(GuiToolkit::Bitmap))
   {
      // The same rectangle as the image below, so the two overlap exactly. In a window of 347 by
      // 209 it ends at 344, 204, which leaves 3 units at the right and 5 at the bottom for the
      // frame.
      gui->setPosition(checker, Point2I(3, 23));
      gui->setExtent(checker, Point2I(341, 181));
      setField(checker, "wrap", "1");
      gui->setBitmap(checker, CheckerBitmap);
      // The checkerboard is optional: if it cannot be registered, the window is still used without
      // it.
      if (checker->registerObject())
         gui->addObject(window, checker);
      else
         delete checker;
   }
   if (SimObject* image = gui->newControl(GuiToolkit::Bitmap))
   {
      gui->setPosition(image, Point2I(3, 23));
      gui->setExtent(image, Point2I(341, 181));
      if (image->registerObject())
      {
         // Added after the checkerboard, because later children draw on top of earlier ones.
         gui->addObject(window, image);
         outImage = image;
      }
      else
         delete image;
   }
   // outImage may still be null here, so users of the record test the image separately from the
   // window.
   return window;
}

void PostEffectVis::open(PostEffect* effect)
{
   SimObject* content = getContentControl();
   if (!content)
   {
      // There is nowhere to put windows: say so once, as showing them would.
      Con::errorf("%s", CanvasMissing);
      return;
   }
   GuiToolkit* gui = GuiToolkit::get();

   // Reopening replaces the effect's windows. Deleting may run scripts: take the record out first.
   for (U32 i = 0; i < mRecords.size(); ++i)
      if (mRecords[i].effect.getObject() == effect)
      {
         // Works on a copy, since erase_fast moves the last record into this place and mRecords[i]
         // would then be another effect's. An effect has at most one record, so the search can
         // stop.
         Record old = mRecords[i];
         mRecords.erase_fast(i);
         for (U32 w = 0; w < WindowCount; ++w)
            deleteIfLive(old.window[w]);
         break;
      }

   Record record;
   record.effect = effect;
   for (U32 w = 0; w < WindowCount; ++w)
   {
      // The target window is always wanted; an input gets one only if its slot names a texture.
      if (w != TargetWindow && effect->getTexFilename(w - 1).isEmpty())
         continue;
      SimObject* image = nullptr;
      SimObject* window = makeWindow(w, image);
      // One window that cannot be made does not stop the others; its place in the record stays
      // null and is skipped later.
      if (!window)
         continue;
      record.window[w] = window;
      record.image[w] = image;
      setIdleCaption(record, w);
      // Asked for again on each turn, because content may have been deleted since the start of
      // this method.
      if (SimObject* liveContent = mContent.getObject())
         gui->addObject(liveContent, window);
   }
   // The weak pointer tells whether the effect still exists after all this; a record without one
   // could never be found again.
   if (!record.effect.isNull())
      mRecords.push_back(record);

   setVisible(true);
}

void PostEffectVis::clear()
{
   if (SimSet* content = dynamic_cast<SimSet*>(mContent.getObject()))
      while (SimObject* child = content->last())
      {
         // The size before the deletion shows whether the child really left the set. If it did
         // not, it is taken out by hand, so each turn removes one child and the loop ends.
         const U32 before = content->size();
         child->deleteObject();
         if (content->size() >= before) // a child that will not leave must not hold the loop
            content->removeObject(child);
      }
   // The content control itself stays, so the next open() can use it again.
   mRecords.clear();
}

void PostEffectVis::setVisible(bool visible)
{
   GuiToolkit* gui = GuiToolkit::get();
   SimObject* canvas = GuiToolkit::findCanvas();
   if (!gui || !canvas)
   {
      Con::errorf("%s", CanvasMissing);
      return;
   }
   // Also makes the control when the request is to hide. A new one is pushed as it is made, so it
   // is then awake and is popped again below.
   SimObject* content = getContentControl();
   if (!content)
      return;
   // Pushing or popping only on a real change keeps the dialog from being stacked twice.
   if (visible && !gui->isAwake(content))
      gui->pushDialog(canvas, content, DialogLayer);
   else if (!visible && gui->isAwake(content))
      gui->popDialog(canvas, content);
}

void PostEffectVis::onWindowClosed(SimObject* window)
{
   GuiToolkit* gui = GuiToolkit::get();
   for (Record& record : mRecords)
      for (U32 w = 0; w < WindowCount; ++w)
         if (window && record.window[w].getObject() == window)
         {
            // Emptied first, so the frame hooks no longer touch the window while it waits to be
            // deleted. The rest of the effect's record stays in use.
            record.window[w] = nullptr;
            record.image[w] = nullptr;
            if (gui)
               gui->setVisible(window, false);
            // The window is closing itself: it goes once its own callback is over.
            Con::evaluatef("%i.schedule( 1, \"delete\" );", S32(window->getId()));
            return;
         }
   const char* name = window ? window->getName() : nullptr;
   Con::errorf("PostEffectVis::onWindowClosed, window %s is not a window of the visualiser.", name && *name ? name
                                                                                              : window
                                                                                                 ? window->getIdString()
                                                                                                 : "0");
}

// --- the hooks -------------------------------------------------------------------------------------------------

void PostEffectVis::onPFXProcessed(PostEffect* effect)
{
   GuiToolkit* gui = GuiToolkit::get();
   SimObject* content = mContent.getObject();
   // The cheap way out when nothing is shown; no back-buffer copy is asked for in that case.
   if (mRecords.empty() || !gui || !content || !gui->isAwake(content))
      return;
   Record* record = findRecord(effect);
   if (!record)
      return;
   const char* name = effectName(effect);
   const S32 id = S32(effect->getId());

   if (SimObject* window = record->window[TargetWindow].getObject())
   {
      GFXTextureObject* texture = effect->getTargetTex();
      if (!texture)
         texture = PostEffectManager::get().getBackBufferTex();
      if (SimObject* image = record->image[TargetWindow].getObject())
         gui->setBitmapTexture(image, texture);
      if (texture)
         setCaption(window, String::ToString("%s[%i] target - %s [ %ix%i ]", name, id, effect->getTargetName().utf8(),
                                             S32(texture->getWidth()), S32(texture->getHeight())));
      else
         setCaption(window, String::ToString("%s[%i] target", name, id));
   }
   for (U32 slot = 0; slot < PostEffect::NumTextures; ++slot)
   {
      // Null for an input that had no texture name when the windows were opened, and for a window
      // closed since.
      SimObject* window = record->window[slot + 1].getObject();
      if (!window)
         continue;
      GFXTextureObject* texture = effect->getActiveTexture(slot);
      if (SimObject* image = record->image[slot + 1].getObject())
         gui->setBitmapTexture(image, texture);
      const char* file = effect->getTexFilename(slot).utf8();
      if (texture)
         setCaption(window, String::ToString("%s[%i] input%i - %s [ %ix%i ]", name, id, S32(slot), file,
                                             S32(texture->getWidth()), S32(texture->getHeight())));
      else
         setCaption(window, String::ToString("%s[%i] input%i - %s", name, id, S32(slot), file));
   }
}

void PostEffectVis::onStartOfFrame()
{
   GuiToolkit* gui = GuiToolkit::get();
   SimObject* content = mContent.getObject();
   if (mRecords.empty() || !gui || !content || !gui->isAwake(content))
      return;
   for (const Record& record : mRecords)
   {
      PostEffect* effect = record.effect.getObject();
      // On-demand effects do not run at a fixed point of the frame, so their windows keep showing
      // the last result.
      if (!effect || effect->getRenderTime() == PFXTexGenOnDemand)
         continue;
      for (U32 w = 0; w < WindowCount; ++w)
      {
         if (record.window[w].isNull())
            continue;
         if (SimObject* image = record.image[w].getObject())
            gui->setBitmap(image, "");
         // Overwritten later in the frame by onPFXProcessed if the effect runs.
         setIdleCaption(record, w);
      }
   }
}

// --- console ---------------------------------------------------------------------------------------------------

ConsoleStaticMethod(PfxVis, clear, void, 1, 1, "()")
{
   PostEffectVis::get().clear();
}

ConsoleStaticMethod(PfxVis, open, void, 2, 3, "( PostEffect, [bool clear = false] )")
{
   // Happens before the effect is looked up, so the windows are cleared even if the first argument
   // turns out not to be an effect.
   if (argc == 3 && stringToBool(argv[2]))
      PostEffectVis::get().clear();
   PostEffect* effect = nullptr;
   if (!Sim::findObject(argv[1], effect) || !effect)
   {
      Con::errorf("PfxVis::add, argument %s was not a PostEffect", argv[1]);
      return;
   }
   PostEffectVis::get().open(effect);
}

ConsoleStaticMethod(PfxVis, hide, void, 1, 1, "()")
{
   PostEffectVis::get().setVisible(false);
}

ConsoleStaticMethod(PfxVis, show, void, 1, 1, "()")
{
   PostEffectVis::get().setVisible(true);
}

ConsoleStaticMethod(PfxVis, onWindowClosed, void, 2, 2, "( GuiWindowCtrl )")
{
   GuiToolkit* gui = GuiToolkit::get();
   SimObject* window = Sim::findObject(argv[1]);
   // Scripts can call this with anything, so the object must exist and be a window before the
   // visualiser searches its records for it.
   if (!window || !gui || !gui->isKind(window, GuiToolkit::Window))
   {
      Con::errorf("PfxVis::onWindowClosed, argument %s was not a GuiWindowCtrl", argv[1]);
      return;
   }
   PostEffectVis::get().onWindowClosed(window);
}
