// The rich text control's text, resources and life cycle. The layout pass is in guiMLTextLayout.cpp.
#include "gui/controls/guiMLTextCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTypes.h"

#include <new>

IMPLEMENT_CONOBJECT(GuiMLTextCtrl);

GuiMLTextCtrl::GuiMLTextCtrl()
   : mInitialText(StringTable::insert("", true)), mViewChunker(DataChunker::ChunkSize),
     mResourceChunker(DataChunker::ChunkSize)
{
   if (SFXProfile* denied = dynamic_cast<SFXProfile*>(Sim::findObject("InputDeniedSound")))
      mDeniedSound = denied;
}

GuiMLTextCtrl::~GuiMLTextCtrl()
{
   releaseLayoutResources();
}

void GuiMLTextCtrl::initPersistFields()
{
   addField("lineSpacing", TypeS32, Offset(mLineSpacing, GuiMLTextCtrl));
   addField("allowColorChars", TypeBool, Offset(mAllowColorChars, GuiMLTextCtrl));
   addField("maxChars", TypeS32, Offset(mMaxChars, GuiMLTextCtrl));
   addField("deniedSound", TypeSFXProfilePtr, Offset(mDeniedSound, GuiMLTextCtrl));
   addField("text", TypeCaseString, Offset(mInitialText, GuiMLTextCtrl));
   addField("useURLMouseCursor", TypeBool, Offset(mUseURLMouseCursor, GuiMLTextCtrl));
   Parent::initPersistFields();
}

void GuiMLTextCtrl::setText(const char* text)
{
   mTextBuffer.set(text ? text : "");
   mDirty = true;
   setUpdate();
}

// --- cached fonts and bitmaps ----------------------------------------------------------------------------------

GuiMLTextCtrl::FontEntry* GuiMLTextCtrl::findOrLoadFont(const char* face, U32 faceLength, S32 size)
{
   for (FontEntry* entry = mFontList; entry; entry = entry->next)
   {
      if (entry->faceNameLength == faceLength && entry->size == size &&
          dStrncmp(entry->faceName, face, faceLength) == 0)
         return entry;
   }
   if (size <= 0)
      return nullptr;
   char* name = static_cast<char*>(mResourceChunker.alloc(S32(faceLength + 1)));
   dMemcpy(name, face, faceLength);
   name[faceLength] = 0;
   Resource<GFont> font = GFont::create(name, U32(size), nullptr, 0);
   if (font.isNull())
      return nullptr;
   FontEntry* entry = new (mResourceChunker.alloc(sizeof(FontEntry))) FontEntry{name, faceLength, size, font, mFontList};
   mFontList = entry;
   return entry;
}

GuiMLTextCtrl::BitmapEntry* GuiMLTextCtrl::allocBitmap(const char* name, U32 length)
{
   for (BitmapEntry* entry = mBitmapEntries; entry; entry = entry->next)
   {
      if (entry->fileNameLength == length && dStrncmp(entry->fileName, name, getMin(length, 1023u)) == 0)
         return entry;
   }
   char path[1024];
   const U32 kept = getMin(length, 1023u);
   dMemcpy(path, name, kept);
   path[kept] = 0;
   GFXTexHandle texture;
   if (!texture.set(path, &GFXMLTextureProfile, "GuiMLTextCtrl bitmap") || texture.isNull())
      return nullptr;
   auto* entry = new (mResourceChunker.alloc(sizeof(BitmapEntry))) BitmapEntry;
   dMemcpy(entry->fileName, path, kept + 1);
   entry->fileNameLength = length;
   entry->texture = texture;
   entry->next = mBitmapEntries;
   mBitmapEntries = entry;
   return entry;
}

void GuiMLTextCtrl::releaseLayoutResources()
{
   // The layout refers to the resources, so it goes with them.
   mViewChunker.freeBlocks();
   mLineList = nullptr;
   mBitmapList = nullptr;
   mTagList = nullptr;
   mHitLink = nullptr;
   mFloatList = nullptr;
   mEmitList = nullptr;
   mLineRuns = nullptr;
   mCurStyle = nullptr;
   mCurLink = nullptr;
   for (FontEntry* entry = mFontList; entry;)
   {
      FontEntry* next = entry->next;
      entry->~FontEntry();
      entry = next;
   }
   for (BitmapEntry* entry = mBitmapEntries; entry;)
   {
      BitmapEntry* next = entry->next;
      entry->~BitmapEntry();
      entry = next;
   }
   mFontList = nullptr;
   mBitmapEntries = nullptr;
   mResourceChunker.freeBlocks();
   mDirty = true;
}

// --- life cycle ----------------------------------------------------------------------------------------------

bool GuiMLTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (mInitialText && mInitialText[0])
      setText(mInitialText);
   return true;
}

bool GuiMLTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mDirty = true;
   return true;
}

void GuiMLTextCtrl::onSleep()
{
   releaseLayoutResources();
   Parent::onSleep();
}

void GuiMLTextCtrl::preRender()
{
   Parent::preRender();
   if (mDirty)
      reflow();
}

void GuiMLTextCtrl::parentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   Parent::parentResized(oldParentRect, newParentRect);
   mDirty = true;
}
