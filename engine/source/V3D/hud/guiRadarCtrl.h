// GuiRadarCtrl: the radar HUD. A map image under a round face, both turning with the control object's
// heading, blips for the players within range (friends and enemies by team), an optional frame and a
// compass rose on top.
#pragma once

#include "gfx/gfxTextureHandle.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class GuiRadarCtrl : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   GuiRadarCtrl();
   static void initPersistFields();

   bool onWake() override;
   void onSleep() override;
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   // Each setter loads its texture from the name it reads (an empty name releases it) and repaints.
   void setRadarBitmap(const char* name, bool resize = false);
   void setRadarUpBlipBitmap(const char* name);
   void setRadarBelowBlipBitmap(const char* name);
   void setRadarLevelBlipBitmap(const char* name);
   void setCompassBitmap(const char* name, bool resize = false);
   void setMapBitmap(const char* name);

   void setRadarRange(F32 range) { mRadarRange = range; }
   void setCompassRotation(F32 rotation) { mCompassRotation = rotation; }

   /// Compass heading of (x, y) in degrees: 0 towards -y, 90 towards +x; -1 for the zero vector.
   static F32 compassHeading(F32 x, F32 y);
   /// The screen offset of a point at angle degrees and distance d: (sin a d, -cos a d).
   static Point2F polarToScreen(F32 angle, F32 d);

   struct FanVertex
   {
      Point2F position;
      Point2F texCoord;
   };
   /// The map's triangle fan for a control width, centre, heading (degrees), player position and map
   /// texture size: the centre and nine rim points, turned with the heading; the texture coordinates
   /// follow the player at 8 world units a texel and do not turn.
   static void mapFan(F32 width, const Point2F& centre, F32 heading, const Point3F& player,
                      const Point2F& textureSize, FanVertex (&out)[10]);

   /// The six textures, for the tests of their life: face, level, enemy, friend, compass, map.
   bool holdsAnyTexture() const;

   DECLARE_CONOBJECT(GuiRadarCtrl);
   DECLARE_CATEGORY("Gui Images");

private:
   void loadTexture(GFXTexHandle& texture, const char* name, const char* member, const char* setter, S32 line);
   void drawMap(Point2I offset, F32 heading);
   void drawBlips(F32 heading);
   void drawCompass(Point2I offset, F32 heading);

   StringTableEntry mRadarBitmapName;
   StringTableEntry mEnemyBlipName;
   StringTableEntry mFriendBlipName;
   StringTableEntry mLevelBlipName;
   StringTableEntry mCompassBitmapName;
   StringTableEntry mMapBitmapName;
   F32 mRadarRange = 100.0f;
   bool mShowRadar = true;
   bool mShowCompass = true;
   bool mShowMap = true;
   bool mShowFriends = true;
   bool mShowEnemies = true;
   S32 mLevelRange = 20;
   bool mHideAll = false;
   bool mShowFrame = false;

   GFXTexHandle mRadarTexture;
   GFXTexHandle mLevelBlipTexture;
   GFXTexHandle mEnemyBlipTexture;
   GFXTexHandle mFriendBlipTexture;
   GFXTexHandle mCompassTexture;
   GFXTexHandle mMapTexture;

   Point3F mPlayerPosition = Point3F(0.0f, 0.0f, 0.0f);
   F32 mCompassRotation = 0.0f;
};
