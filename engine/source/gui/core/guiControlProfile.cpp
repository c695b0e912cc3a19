// Control profiles: their fields, the copy of "GuiDefaultProfile", the references controls take, and the
// bitmap-array cells.
#include "gui/core/guiControlProfile.h"

#include "console/consoleTypes.h"
#include "console/objects/simSet.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiBitmapArray.h"
#include "math/mathTypes.h"
#include "sfx/sfxTypes.h"

IMPLEMENT_CONOBJECT(GuiControlProfile);

namespace
{
   // Opaque magenta stands for a colour that nobody has set. It remains when neither the default
   // profile nor a field supplies another.
   const ColorI kUnsetColor(255, 0, 255, 255);

   // The numbers are what loadFont passes to GFont::create, so entries must not be renumbered to
   // suit the list.
   const EnumTable::Enums gCharsetEnums[] = {
      {0, "ANSI"},     {1, "SYMBOL"},   {2, "SHIFTJIS"},   {3, "HANGEUL"},     {4, "HANGUL"},
      {5, "GB2312"},   {6, "CHINESEBIG5"}, {7, "OEM"},     {8, "JOHAB"},       {9, "HEBREW"},
      {10, "ARABIC"},  {11, "GREEK"},   {12, "TURKISH"},   {13, "VIETNAMESE"}, {14, "THAI"},
      {15, "EASTEUROPE"}, {16, "RUSSIAN"}, {17, "MAC"},    {18, "BALTIC"},
   };
   // The count is written by hand and must match the entries, 0 to 18 here. A new entry needs a
   // higher count to be seen.
   const EnumTable gCharsetTable(19, gCharsetEnums);

   const EnumTable::Enums gAlignEnums[] = {
      {GuiControlProfile::LeftJustify, "left"},
      {GuiControlProfile::RightJustify, "right"},
      {GuiControlProfile::CenterJustify, "center"},
   };
   const EnumTable gAlignTable(3, gAlignEnums);

   // Builds the label attached to the texture, naming the place that loaded it, so each caller
   // passes its own name.
   String textureDescription(const char* caller, S32 line)
   {
      return String::ToString("%s() - mTextureObject (line %d)", caller, line);
   }
}

// Every colour starts out unset and is then overwritten from "GuiDefaultProfile" if that object
// exists. The copy is made once, at construction: fields set afterwards override it, and later
// changes to the default profile do not reach this one.
GuiControlProfile::GuiControlProfile()
   : mFillColor(kUnsetColor), mFillColorHL(kUnsetColor), mFillColorNA(kUnsetColor), mFillColorSEL(kUnsetColor),
     mBorderColor(kUnsetColor), mBorderColorHL(kUnsetColor), mBorderColorNA(kUnsetColor),
     mBevelColorHL(kUnsetColor), mBevelColorLL(kUnsetColor), mFontType(StringTable::insert("Arial")),
     mCursorColor(kUnsetColor)
{
   for (ColorI& color : mFontColors)
      color = kUnsetColor;

   GuiControlProfile* def = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile"));
   // With no default profile to copy, the initial values stand.
   if (!def)
      return;
   // Everything but "mouseOverSelected" follows the default profile.
   mTabable = def->mTabable;
   mCanKeyFocus = def->mCanKeyFocus;
   mOpaque = def->mOpaque;
   mModal = def->mModal;
   mFillColor = def->mFillColor;
   mFillColorHL = def->mFillColorHL;
   mFillColorNA = def->mFillColorNA;
   mFillColorSEL = def->mFillColorSEL;
   mBorder = def->mBorder;
   mBorderThickness = def->mBorderThickness;
   mBorderColor = def->mBorderColor;
   mBorderColorHL = def->mBorderColorHL;
   mBorderColorNA = def->mBorderColorNA;
   mBevelColorHL = def->mBevelColorHL;
   mBevelColorLL = def->mBevelColorLL;
   mFontType = def->mFontType;
   mFontSize = def->mFontSize;
   mFontCharset = def->mFontCharset;
   for (U32 i = 0; i < FontColorCount; ++i)
      mFontColors[i] = def->mFontColors[i];
   mYPositionOffset = def->mYPositionOffset;
   mAlignment = def->mAlignment;
   mTextOffset = def->mTextOffset;
   mAutoSizeWidth = def->mAutoSizeWidth;
   mAutoSizeHeight = def->mAutoSizeHeight;
   mReturnTab = def->mReturnTab;
   mNumbersOnly = def->mNumbersOnly;
   mCursorColor = def->mCursorColor;
   // Only the name of the bitmap is copied. The texture, the font and the reference count are this
   // profile's own, and incRefCount loads the resources on first use.
   mBitmapName = def->mBitmapName;
   mUseBitmapArray = def->mUseBitmapArray;
   mSoundButtonDown = def->mSoundButtonDown;
   mSoundButtonOver = def->mSoundButtonOver;
   mProfileForChildren = def->mProfileForChildren;
   mChildrenProfile = def->mChildrenProfile;
   // The pointer does not own the other profile, so this profile asks to be told of its deletion;
   // onDeleteNotify then clears the pointer.
   if (mChildrenProfile)
      deleteNotify(mChildrenProfile);
}

GuiControlProfile::~GuiControlProfile() = default;

void GuiControlProfile::initPersistFields()
{
   addField("tab", TypeBool, Offset(mTabable, GuiControlProfile));
   addField("canKeyFocus", TypeBool, Offset(mCanKeyFocus, GuiControlProfile));
   addField("mouseOverSelected", TypeBool, Offset(mMouseOverSelected, GuiControlProfile));
   addField("modal", TypeBool, Offset(mModal, GuiControlProfile));
   addField("opaque", TypeBool, Offset(mOpaque, GuiControlProfile));
   addField("fillColor", TypeColorI, Offset(mFillColor, GuiControlProfile));
   addField("fillColorHL", TypeColorI, Offset(mFillColorHL, GuiControlProfile));
   addField("fillColorNA", TypeColorI, Offset(mFillColorNA, GuiControlProfile));
   addField("fillColorSEL", TypeColorI, Offset(mFillColorSEL, GuiControlProfile));
   addField("border", TypeS32, Offset(mBorder, GuiControlProfile));
   addField("borderThickness", TypeS32, Offset(mBorderThickness, GuiControlProfile));
   addField("borderColor", TypeColorI, Offset(mBorderColor, GuiControlProfile));
   addField("borderColorHL", TypeColorI, Offset(mBorderColorHL, GuiControlProfile));
   addField("borderColorNA", TypeColorI, Offset(mBorderColorNA, GuiControlProfile));
   addField("bevelColorHL", TypeColorI, Offset(mBevelColorHL, GuiControlProfile));
   addField("bevelColorLL", TypeColorI, Offset(mBevelColorLL, GuiControlProfile));
   addField("fontType", TypeString, Offset(mFontType, GuiControlProfile));
   addField("fontSize", TypeS32, Offset(mFontSize, GuiControlProfile));
   // Script writes the charset by name, and the table turns the name into the stored number.
   addField("fontCharset", TypeEnum, Offset(mFontCharset, GuiControlProfile), 1, &gCharsetTable);
   addField("fontColors", TypeColorI, Offset(mFontColors, GuiControlProfile), FontColorCount);
   // The named colours share storage with the array above: fontColorHL and fontColors[1] are the
   // same value, so whichever is written last wins.
   addField("fontColor", TypeColorI, Offset(mFontColors[0], GuiControlProfile));
   addField("fontColorHL", TypeColorI, Offset(mFontColors[1], GuiControlProfile));
   addField("fontColorNA", TypeColorI, Offset(mFontColors[2], GuiControlProfile));
   addField("fontColorSEL", TypeColorI, Offset(mFontColors[3], GuiControlProfile));
   addField("fontColorLink", TypeColorI, Offset(mFontColors[4], GuiControlProfile));
   addField("fontColorLinkHL", TypeColorI, Offset(mFontColors[5], GuiControlProfile));
   addField("yPositionOffset", TypeS32, Offset(mYPositionOffset, GuiControlProfile));
   addField("justify", TypeEnum, Offset(mAlignment, GuiControlProfile), 1, &gAlignTable);
   addField("textOffset", TypePoint2I, Offset(mTextOffset, GuiControlProfile));
   addField("autoSizeWidth", TypeBool, Offset(mAutoSizeWidth, GuiControlProfile));
   addField("autoSizeHeight", TypeBool, Offset(mAutoSizeHeight, GuiControlProfile));
   addField("returnTab", TypeBool, Offset(mReturnTab, GuiControlProfile));
   addField("numbersOnly", TypeBool, Offset(mNumbersOnly, GuiControlProfile));
   addField("cursorColor", TypeColorI, Offset(mCursorColor, GuiControlProfile));
   // The bitmap needs a setter of its own because a new name also makes the loaded texture and the
   // cell rectangles out of date.
   addProtectedField("bitmap", TypeFilename, Offset(mBitmapName, GuiControlProfile), &protectedSetBitmap);
   addField("hasBitmapArray", TypeBool, Offset(mUseBitmapArray, GuiControlProfile));
   addField("soundButtonDown", TypeSFXProfilePtr, Offset(mSoundButtonDown, GuiControlProfile));
   addField("soundButtonOver", TypeSFXProfilePtr, Offset(mSoundButtonOver, GuiControlProfile));
   addField("profileForChildren", TypeString, Offset(mProfileForChildren, GuiControlProfile));
   Parent::initPersistFields();
}

bool GuiControlProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The profile joins the GUI data group only after the base class has accepted it.
   if (SimGroup* group = Sim::getGuiDataGroup())
      group->addObject(this);
   // Tries to resolve the children's profile early. It may not exist yet, so the result is ignored
   // and incRefCount tries again.
   getChildrenProfile();
   return true;
}

void GuiControlProfile::onStaticModified(const char* slotName, const char* newValue)
{
   Parent::onStaticModified(slotName, newValue);
   // Only a profile in use reloads its font at once. One without references needs no reload,
   // because the first incRefCount loads the font from the current fields. Field names are
   // compared without regard to case.
   if (mRefCount > 0 && slotName &&
       (!dStricmp(slotName, "fontType") || !dStricmp(slotName, "fontCharset") || !dStricmp(slotName, "fontSize")))
      loadFont();
}

void GuiControlProfile::onDeleteNotify(SimObject* object)
{
   // Without this the pointer would dangle once the other profile is gone. getChildrenProfile can
   // then look the name up again.
   if (object == mChildrenProfile)
      mChildrenProfile = nullptr;
   Parent::onDeleteNotify(object);
}

// The name "texhandle" is a marker, not a file: the texture is set from elsewhere. It is therefore
// never loaded by that name, and decRefCount does not drop it.
bool GuiControlProfile::isTextureHandedOver() const
{
   return mBitmapName && !dStricmp(mBitmapName, "texhandle");
}

void GuiControlProfile::loadFont()
{
   // The cache directory is the one stored by the first incRefCount, so that has to run before
   // this.
   mFont = GFont::create(mFontType, U32(mFontSize), mFontCacheDirectory.utf8(), U32(mFontCharset));
   // A failure is only logged and mFont stays null, so users of the font must check it, as
   // getStringWidth does.
   if (mFont.isNull())
      Con::errorf("Failed to load/create profile font (%s/%d)", mFontType, mFontSize);
}

void GuiControlProfile::loadTexture(const char* caller, S32 line)
{
   if (!mTextureObject.set(mBitmapName, &GFXDefaultPersistentProfile, textureDescription(caller, line)))
      Con::errorf("Failed to load profile bitmap (%s)", mBitmapName);
}

// Resources are loaded on the change from 0 to 1 only; further references just count. Each call
// needs a matching decRefCount.
void GuiControlProfile::incRefCount()
{
   if (++mRefCount == 1)
   {
      // Must be read before loadFont, which uses it.
      mFontCacheDirectory = Con::getVariable("$GUI::fontCacheDirectory");
      loadFont();
      if (mBitmapName && mBitmapName[0] && !isTextureHandedOver())
         loadTexture("GuiControlProfile::incRefCount", 507);
      // These two border values draw on the bitmap cells, so the cells are prepared now, after the
      // texture they are cut from.
      if (mBorder == -1 || mBorder == -2)
         constructBitmapArray();
   }
   // This stands outside the first-use block on purpose: each new reference tries again until the
   // named profile exists.
   if (!mChildrenProfile && mProfileForChildren && mProfileForChildren[0])
      getChildrenProfile();
}

void GuiControlProfile::decRefCount()
{
   // A surplus release is ignored, so the count never goes below 0 and the next incRefCount loads
   // again as it should.
   if (mRefCount <= 0)
      return;
   // The last release drops the texture only. The font and the cell rectangles stay, and a
   // handed-over texture is kept because it could not be loaded again by name.
   if (--mRefCount == 0 && !isTextureHandedOver())
      mTextureObject = nullptr;
}

// Looks the name up once and remembers the result. A failed lookup is not remembered, so a profile
// created later is still found; until then the result is null.
GuiControlProfile* GuiControlProfile::getChildrenProfile()
{
   if (mChildrenProfile)
      return mChildrenProfile;
   if (mProfileForChildren && mProfileForChildren[0])
      if (GuiControlProfile* found = dynamic_cast<GuiControlProfile*>(Sim::findObject(mProfileForChildren)))
      {
         mChildrenProfile = found;
         // Ties the remembered pointer to onDeleteNotify, as the constructor does for a copied
         // one.
         deleteNotify(found);
      }
   return mChildrenProfile;
}

bool GuiControlProfile::protectedSetBitmap(ConsoleObject* object, const char* data)
{
   GuiControlProfile* profile = static_cast<GuiControlProfile*>(object);
   // The name is interned in the string table, so the field does not depend on the caller's
   // buffer.
   profile->mBitmapName = StringTable::insert(data);
   // While the object is still being created only the name is kept; incRefCount loads the texture
   // later. False tells the console that the setter has stored the value itself.
   if (!profile->isProperlyAdded())
      return false;
   // Both must be cleared before the rebuild: constructBitmapArray returns existing cells
   // unchanged and would otherwise scan the old texture.
   profile->mBitmapArrayRects.clear();
   profile->mTextureObject = nullptr;
   if (profile->mBitmapName[0] && !profile->isTextureHandedOver())
      profile->loadTexture("GuiControlProfile::protectedSetBitmap", 152);
   profile->constructBitmapArray();
   return false;
}

// Returns the number of cells, or 0 on failure. Cells already found are reused, so calling it
// repeatedly is cheap.
S32 GuiControlProfile::constructBitmapArray()
{
   if (!mBitmapArrayRects.empty())
      return S32(mBitmapArrayRects.size());
   if (mTextureObject.isNull())
   {
      // Without a texture or a name there is nothing to cut up, which is no error and is not
      // logged.
      if (!mBitmapName || !mBitmapName[0])
         return 0;
      if (!mTextureObject.set(mBitmapName, &GFXDefaultPersistentProfile,
                              textureDescription("GuiControlProfile::constructBitmapArray", 424)))
         return 0;
   }
   const GBitmap* sheet = mTextureObject->getBitmap();
   // The scan reads pixels, so a texture that has no bitmap in memory fails in the same way as a
   // sheet whose cells cannot be made out.
   if (!sheet || !scanBitmapArray(*sheet, mBitmapArrayRects))
   {
      Con::errorf("Failed to create bitmap array from %s for profile %s - couldn't ascertain seperator color!",
                  mBitmapName ? mBitmapName : "", getName() ? getName() : "");
      return 0;
   }
   return S32(mBitmapArrayRects.size());
}

RectI GuiControlProfile::getBitmapArrayRect(U32 index)
{
   // Cells are built on first request, so callers need not call constructBitmapArray themselves.
   if (mBitmapArrayRects.empty())
      constructBitmapArray();
   // With three cells, indices 0 to 2 are valid and 3 gives an empty rectangle, as does any index
   // when the build failed.
   return index < mBitmapArrayRects.size() ? mBitmapArrayRects[index] : RectI(0, 0, 0, 0);
}

ConsoleMethod(GuiControlProfile, getStringWidth, S32, 3, 3, "(string text) The width of text in the profile's font.")
{
   // The font is loaded with the first reference, so a profile that no control has used yet
   // reports a width of 0.
   if (object->mFont.isNull())
      return 0;
   return S32(object->mFont->getStrWidth(argv[2]));
}
