// GuiControlProfile: a named script object that holds the look of the controls that use it (colours,
// border style, font, text layout, an optional bitmap cut into cells, button sounds, a profile for child
// controls) and a few behaviour switches. Controls reference it while they are awake: the first reference
// loads the font and the bitmap, the last release lets the bitmap go.
//
// The bitmap-array cells are read through getBitmapArrayRect or constructBitmapArray each time they are
// needed: setting "bitmap" rebuilds the list (perhaps shorter) under controls that are awake.
#pragma once

#include "console/objects/simObject.h"
#include "core/color.h"
#include "core/resource.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gFont.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

class SFXProfile;

class GuiControlProfile : public SimObject
{
   typedef SimObject Parent;

public:
   /// "justify" values.
   enum AlignmentType
   {
      LeftJustify = 0,
      RightJustify = 1,
      CenterJustify = 2,
   };

   enum
   {
      FontColorCount = 10,
   };

   /// The table's defaults, then the values of "GuiDefaultProfile" when that profile exists.
   GuiControlProfile();
   ~GuiControlProfile() override;

   static void initPersistFields();
   /// Joins "GuiDataGroup" and resolves the children's profile.
   bool onAdd() override;
   /// A changed font face, size or character set makes the font again at once while referenced.
   void onStaticModified(const char* slotName, const char* newValue = nullptr) override;
   void onDeleteNotify(SimObject* object) override;

   /// A control's reference: the first one loads the font and the bitmap (and cuts border sheets).
   void incRefCount();
   /// Drops one reference; the last one releases the bitmap, unless code handed the texture over.
   void decRefCount();
   S32 getRefCount() const { return mRefCount; }

   /// The profile named by "profileForChildren", remembered once found; null when there is none.
   GuiControlProfile* getChildrenProfile();

   /// The number of bitmap-array cells, cutting the sheet first when the list is empty (loading the
   /// bitmap when needed); 0 without a usable sheet.
   S32 constructBitmapArray();
   /// Cell index, cutting the sheet first when the list is empty; (0, 0, 0, 0) past the last cell.
   RectI getBitmapArrayRect(U32 index);

   /// Whether "bitmap" says that code set the texture itself (it is neither loaded nor released by name).
   bool isTextureHandedOver() const;

   // --- persistent fields (read directly by the controls)
   bool mTabable = false;
   bool mCanKeyFocus = false;
   bool mMouseOverSelected = false;
   bool mModal = false;
   bool mOpaque = false;
   ColorI mFillColor;
   ColorI mFillColorHL;
   ColorI mFillColorNA;
   ColorI mFillColorSEL;
   S32 mBorder = 1;
   S32 mBorderThickness = 1;
   ColorI mBorderColor;
   ColorI mBorderColorHL;
   ColorI mBorderColorNA;
   ColorI mBevelColorHL;
   ColorI mBevelColorLL;
   StringTableEntry mFontType;
   S32 mFontSize = 10;
   S32 mFontCharset = 0;
   ColorI mFontColors[FontColorCount];
   S32 mYPositionOffset = 0;
   S32 mAlignment = LeftJustify;
   Point2I mTextOffset;
   bool mAutoSizeWidth = false;
   bool mAutoSizeHeight = false;
   bool mReturnTab = false;
   bool mNumbersOnly = false;
   ColorI mCursorColor;
   StringTableEntry mBitmapName = nullptr;
   bool mUseBitmapArray = false;
   SFXProfile* mSoundButtonDown = nullptr;
   SFXProfile* mSoundButtonOver = nullptr;
   StringTableEntry mProfileForChildren = nullptr;

   // --- what the profile loads while referenced
   Resource<GFont> mFont;
   GFXTexHandle mTextureObject;
   Vector<RectI> mBitmapArrayRects;

   DECLARE_CONOBJECT(GuiControlProfile);

private:
   S32 mRefCount = 0;
   GuiControlProfile* mChildrenProfile = nullptr;
   /// "$GUI::fontCacheDirectory" as the first reference read it; fonts made again later use it too.
   String mFontCacheDirectory;

   void loadFont();
   /// Loads "bitmap" into the texture (description: the caller and line); prints the failure.
   void loadTexture(const char* caller, S32 line);
   static bool protectedSetBitmap(ConsoleObject* object, const char* data);
};
