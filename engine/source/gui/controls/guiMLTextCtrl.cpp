// The rich text control's text, resources, life cycle and console methods. The layout pass is in
// guiMLTextLayout.cpp, drawing in guiMLTextCtrlRender.cpp, hit tests and input in guiMLTextCtrlInput.cpp.
#include "gui/controls/guiMLTextCtrl.h"

#include "console/consoleTypes.h"
#include "core/strings/unicode.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTypes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>

IMPLEMENT_CONOBJECT(GuiMLTextCtrl);

GuiMLTextCtrl::GuiMLTextCtrl()
   : mInitialText(StringTable::insert("", true)), mViewChunker(DataChunker::ChunkSize),
     mResourceChunker(DataChunker::ChunkSize)
{
   // The sound lookup by name may find nothing or an object of another class; the cast then yields
   // null and mDeniedSound keeps its null default.
   mActive = true;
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
   // The default of -1 means no limit: setText and appendText compare the value as U32, where -1
   // becomes 4294967295.
   addField("maxChars", TypeS32, Offset(mMaxChars, GuiMLTextCtrl));
   addField("deniedSound", TypeSFXProfilePtr, Offset(mDeniedSound, GuiMLTextCtrl));
   // This field fills mInitialText, not the live text in mTextBuffer. The value reaches the buffer
   // through onAdd or inspectPostApply, and getText reads the buffer.
   addField("text", TypeCaseString, Offset(mInitialText, GuiMLTextCtrl));
   addField("useURLMouseCursor", TypeBool, Offset(mUseURLMouseCursor, GuiMLTextCtrl));
   Parent::initPersistFields();
}

// The limit counts bytes, not characters. With maxChars 5, "abcdé" is 6 bytes and its last
// character takes bytes 4 and 5, so 4 bytes are kept and the text becomes "abcd". A null text
// empties the control.
void GuiMLTextCtrl::setText(const char* text, U32 byteLength)
{
   if (!text)
      byteLength = 0;
   // A cut never splits a character.
   const U32 kept = byteLength < U32(mMaxChars) ? byteLength : utf8PrefixLength(text ? text : "", U32(mMaxChars));
   // The temporary string gives the kept bytes a terminator of their own, because the source
   // continues past the cut and set() gets only a pointer.
   mTextBuffer.set(std::string(text ? text : "", kept).c_str());
   restartAtTop();
}

void GuiMLTextCtrl::restartAtTop()
{
   mCursorPosition = 0;
   mSelectionActive = false;
   mSelectionStart = 0;
   mSelectionEnd = 0;
   // Setting the flag only requests a layout; the next preRender, or an earlier call that needs
   // the layout, carries it out.
   mDirty = true;
   scrollToTop();
   setUpdate();
}

void GuiMLTextCtrl::appendText(const char* text, U32 byteLength, bool reformat)
{
   if (!text || byteLength >= U32(mMaxChars))
      return;
   mTextBuffer.append(std::string(text, byteLength).c_str());
   if (reformat)
      restartAtTop();
}

const char* GuiMLTextCtrl::getScriptValue()
{
   if (mTextBuffer.length() == 0)
      return "";
   return Con::getReturnBuffer(mTextBuffer.getPtr8());
}

void GuiMLTextCtrl::setScriptValue(const char* value)
{
   setText(value);
}

// --- the scroll parent ---------------------------------------------------------------------------------------

GuiScrollCtrl* GuiMLTextCtrl::scrollParent() const
{
   return dynamic_cast<GuiScrollCtrl*>(getParent());
}

void GuiMLTextCtrl::scrollParentToShow(const RectI& rect)
{
   if (GuiScrollCtrl* scroll = scrollParent())
      scroll->makeRectVisible(rect);
}

void GuiMLTextCtrl::scrollToTag(S32 id)
{
   GuiScrollCtrl* scroll = scrollParent();
   if (!scroll)
      return;
   // The markers come from the last layout pass. After new text, call forceReflow first, or the
   // search still runs over the markers of the old text.
   for (LineMarker* marker = mTagList; marker; marker = marker->next)
   {
      if (marker->id == id)
      {
         scroll->makeRectVisible(RectI(0, marker->y, 1, 1));
         return;
      }
   }
   Con::warnf("GuiMLTextCtrl::scrollToTag - tag id %d not found!", id);
}

void GuiMLTextCtrl::scrollToTop()
{
   scrollParentToShow(RectI(0, 0, 0, 0));
}

void GuiMLTextCtrl::scrollToBottom()
{
   scrollParentToShow(RectI(0, getPosition().y + getHeight(), 1, 1));
}

void GuiMLTextCtrl::forceReflow()
{
   // Fonts and bitmaps are held only while the control is awake, as onSleep drops them. Once
   // awake, the layout runs even when it isn't dirty.
   if (!isAwake())
   {
      Con::errorf("GuiMLTextCtrl::forceReflow can only be called on visible controls.");
      return;
   }
   reflow();
}

// --- cached fonts and bitmaps ----------------------------------------------------------------------------------

GuiMLTextCtrl::FontEntry* GuiMLTextCtrl::findOrLoadFont(const char* face, U32 faceLength, S32 size)
{
   // The face is matched by length and bytes, so it needs no terminator and case matters: "Arial"
   // and "arial" get separate entries.
   for (FontEntry* entry = mFontList; entry; entry = entry->next)
   {
      if (entry->faceNameLength == faceLength && entry->size == size &&
          dStrncmp(entry->faceName, face, faceLength) == 0)
         return entry;
   }
   // Refused before the cast below, which would turn a size of -1 into 4294967295.
   if (size <= 0)
      return nullptr;
   // The entry keeps a pointer to the name, so the copy goes into the same arena and lives as long
   // as the entry does.
   char* name = static_cast<char*>(mResourceChunker.alloc(S32(faceLength + 1)));
   dMemcpy(name, face, faceLength);
   name[faceLength] = 0;
   Resource<GFont> font = GFont::create(name, U32(size), nullptr, 0);
   // A failure isn't cached, so the next request for this face and size tries again.
   if (font.isNull())
      return nullptr;
   FontEntry* entry = new (mResourceChunker.alloc(sizeof(FontEntry))) FontEntry{name, faceLength, size, font, mFontList};
   mFontList = entry;
   return entry;
}

// Names are cut to 1023 bytes to fit the path buffer, but the entry records the full length. A
// name of 1500 bytes is therefore found again by its length of 1500 plus its first 1023 bytes.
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

// Safe to call repeatedly, since the lists are left empty; both onSleep and the destructor rely on
// it. The dirty flag set at the end makes the next preRender build the layout anew.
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
      // The arena gives memory back without running destructors, so each entry is destroyed by
      // hand to release its font reference. The link is read first because the entry is gone
      // afterwards.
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
   // Must come after both loops, as the entries they walk live in this arena.
   mResourceChunker.freeBlocks();
   mDirty = true;
}

// --- life cycle ----------------------------------------------------------------------------------------------

bool GuiMLTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // An empty field leaves the buffer untouched here, whereas inspectPostApply always applies the
   // field, so clearing it in the inspector empties the control.
   if (mInitialText && mInitialText[0])
      setText(mInitialText);
   return true;
}

void GuiMLTextCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   setText(mInitialText);
}

bool GuiMLTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // onSleep freed the layout and its resources, so it has to be rebuilt before drawing.
   mDirty = true;
   return true;
}

void GuiMLTextCtrl::onSleep()
{
   releaseLayoutResources();
   Parent::onSleep();
}

// Layout is deferred to this point, so several changes within one frame cost a single pass.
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

// --- console methods -----------------------------------------------------------------------------------------

namespace
{
   // Limits the number to the S32 range where long is wider: "3000000000" gives 2147483647 instead
   // of wrapping to a negative value. Text that doesn't start with a number gives 0.
   S32 readS32(const char* text)
   {
      errno = 0;
      const long value = std::strtol(text, nullptr, 10);
      return S32(getMax(getMin(value, long(INT_MAX)), long(INT_MIN)));
   }
}

ConsoleMethod(GuiMLTextCtrl, setText, void, 3, 3, "(string text) Set the text contained in the control.")
{
   object->setText(argv[2], U32(dStrlen(argv[2])));
}

ConsoleMethod(GuiMLTextCtrl, getText, const char*, 2, 2, "() Return the text from the control.")
{
   return object->getScriptValue();
}

ConsoleMethod(GuiMLTextCtrl, addText, void, 4, 4, "(string text, bool reformat) Append the text to the control.")
{
   // Accepts "true" in any case or a nonzero integer; other words, such as "yes", read as 0 and
   // count as false.
   const bool reformat = dStricmp(argv[3], "true") == 0 || dAtoi(argv[3]) != 0;
   object->appendText(argv[2], U32(dStrlen(argv[2])), reformat);
}

ConsoleMethod(GuiMLTextCtrl, setCursorPosition, bool, 3, 3,
              "(int position) Put the caret at the position; true when it had to be clamped.")
{
   // A position of "-5" puts the caret at 0 and returns true.
   return object->setCaretClamped(readS32(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTag, void, 3, 3, "(int tagID) Scroll down to the line marker of that id.")
{
   object->scrollToTag(readS32(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTop, void, 2, 2, "() Scroll to the top of the text.")
{
   object->scrollToTop();
}

ConsoleMethod(GuiMLTextCtrl, scrollToBottom, void, 2, 2, "() Scroll to the bottom of the text.")
{
   object->scrollToBottom();
}

ConsoleMethod(GuiMLTextCtrl, forceReflow, void, 2, 2, "() Lay the text out now.")
{
   object->forceReflow();
}

ConsoleMethod(GuiMLTextCtrl, setAlpha, void, 3, 3, "(float alpha) Set the alpha the text is drawn with.")
{
   // Only the stored alpha changes; the layout stays valid and isn't marked dirty.
   object->setAlpha(F32(dAtof(argv[2])));
}
