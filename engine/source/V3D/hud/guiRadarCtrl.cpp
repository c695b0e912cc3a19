// The radar: its six textures and their life with the control's wake, the heading and polar maths, and
// the drawing of map, face, blips, frame and compass.
#include "V3D/hud/guiRadarCtrl.h"

#include "V3D/hud/hudControlObject.h"
#include "V3D/gameConnection.h"
#include "V3D/shapeBase.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "core/util/str.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiControlProfile.h"
#include "math/mConstants.h"
#include "math/mMatrix.h"
#include "sceneGraph/objectTypes.h"

#include <cmath>

// Draws a radar centred on the control object, in layers: map, face, blips, frame, compass, then
// child controls. The bitmap names persist in the object while the textures live from onWake,
// which loads them through the setters, to onSleep, which frees them. onRender works out the
// camera's heading and stores the player's position before it calls the drawing helpers, and
// drawMap and drawBlips depend on that stored position. The map and compass are turned by the
// heading as triangle fans, and blips are placed by polar coordinates relative to it.
IMPLEMENT_CONOBJECT(GuiRadarCtrl);

namespace
{
   constexpr F32 DegreesPerRadian = 57.29577951308232f;
   /// Half the size of a blip picture: blips are drawn with their centre on the player's point.
   constexpr S32 BlipHalfSize = 7;

   /// The offset (x, y) turned by angle radians about z, as the matrix of that Euler angle turns it.
   Point2F turned(F32 x, F32 y, F32 angle)
   {
      const MatrixF rotation(Point3F(0.0f, 0.0f, angle));
      Point3F p(x, y, 0.0f);
      rotation.mulP(p);
      return Point2F(p.x, p.y);
   }
}

// The constructor stores interned names and loads nothing; the textures come with onWake.
GuiRadarCtrl::GuiRadarCtrl()
   : mRadarBitmapName(StringTable::insert("art/gui/compass_map_radar/radar_base.png")),
     mEnemyBlipName(StringTable::insert("art/gui/compass_map_radar/dot_teal.png")),
     mFriendBlipName(StringTable::insert("art/gui/compass_map_radar/dot_black.png")),
     mLevelBlipName(StringTable::insert("art/gui/compass_map_radar/dot_red.png")),
     mCompassBitmapName(StringTable::insert("art/gui/compass_map_radar/compass.png")),
     mMapBitmapName(StringTable::insert("art/gui/compass_map_radar/scorchedPlanet.png"))
{
}

void GuiRadarCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Radar");
   addField("RadarBitmap", TypeFilename, Offset(mRadarBitmapName, GuiRadarCtrl), "radar face");
   addField("blip_enemies", TypeFilename, Offset(mEnemyBlipName, GuiRadarCtrl), "blip of enemy players");
   addField("blip_friends", TypeFilename, Offset(mFriendBlipName, GuiRadarCtrl), "blip of friendly players");
   addField("RadarRange", TypeF32, Offset(mRadarRange, GuiRadarCtrl),
            "world distance shown at the edge of the radar");
   addField("ShowRadar", TypeBool, Offset(mShowRadar, GuiRadarCtrl), "draw the face");
   endGroup("Radar");
   addGroup("Compass");
   addField("CompassBitmap", TypeFilename, Offset(mCompassBitmapName, GuiRadarCtrl));
   addField("ShowCompass", TypeBool, Offset(mShowCompass, GuiRadarCtrl), "Show Compass)");
   endGroup("Compass");
   addGroup("Map");
   addField("MapBitmap", TypeFilename, Offset(mMapBitmapName, GuiRadarCtrl));
   addField("ShowMap", TypeBool, Offset(mShowMap, GuiRadarCtrl), "Show Map");
   endGroup("Map");
   addGroup("Misc");
   addField("RadarShowFriends", TypeBool, Offset(mShowFriends, GuiRadarCtrl), "Show Friends on Radar");
   addField("RadarShowEnemies", TypeBool, Offset(mShowEnemies, GuiRadarCtrl), "Show Enemies on Radar");
   addField("LevelRange", TypeS32, Offset(mLevelRange, GuiRadarCtrl),
            "The height difference at which the Level blip is displayed");
   addField("HideAll", TypeBool, Offset(mHideAll, GuiRadarCtrl));
   addField("ShowFrame", TypeBool, Offset(mShowFrame, GuiRadarCtrl));
   endGroup("Misc");
}

// --- textures

void GuiRadarCtrl::loadTexture(GFXTexHandle& texture, const char* name, const char* member, const char* setter,
                               S32 line)
{
   // The member, setter and line arguments serve the description text passed along with the
   // texture and have no effect on which picture is loaded.
   if (name && name[0])
      texture.set(name, &GFXDefaultGUIProfile,
                  String::ToString("%s() - %s (line %d)", setter, member, line));
   else
      texture.free();
   setUpdate();
}

void GuiRadarCtrl::setRadarBitmap(const char* name, bool resize)
{
   // The interned name outlives the caller's buffer, such as the local array in the console
   // method, and remains in the field so that onWake can load it again.
   mRadarBitmapName = StringTable::insert(name ? name : "");
   loadTexture(mRadarTexture, mRadarBitmapName, "mRadarTextureObject", "GuiRadarCtrl::setRadarBitmap", 175);
   // The picture's size can be read once it is loaded, so this follows loadTexture; without a
   // texture the control keeps its extent.
   if (resize && mRadarTexture)
   {
      setExtent(Point2I(S32(mRadarTexture.getWidth()), S32(mRadarTexture.getHeight())));
      refitToParent();
   }
}

void GuiRadarCtrl::setRadarUpBlipBitmap(const char* name)
{
   // In use this is the enemy picture: drawBlips puts it on players of another team.
   mEnemyBlipName = StringTable::insert(name ? name : "");
   loadTexture(mEnemyBlipTexture, mEnemyBlipName, "mRadarUp", "GuiRadarCtrl::setRadarUpBlipBitmap", 207);
}

void GuiRadarCtrl::setRadarBelowBlipBitmap(const char* name)
{
   // In use this is the friend picture: drawBlips puts it on players of the control object's team.
   mFriendBlipName = StringTable::insert(name ? name : "");
   loadTexture(mFriendBlipTexture, mFriendBlipName, "mRadarDown", "GuiRadarCtrl::setRadarBelowBlipBitmap", 220);
}

void GuiRadarCtrl::setRadarLevelBlipBitmap(const char* name)
{
   mLevelBlipName = StringTable::insert(name ? name : "");
   loadTexture(mLevelBlipTexture, mLevelBlipName, "mRadarDot", "GuiRadarCtrl::setRadarLevelBlipBitmap", 195);
}

void GuiRadarCtrl::setCompassBitmap(const char* name, bool resize)
{
   mCompassBitmapName = StringTable::insert(name ? name : "");
   loadTexture(mCompassTexture, mCompassBitmapName, "mCompassTextureObject", "GuiRadarCtrl::setCompassBitmap", 232);
   // As with the face, the extent follows the picture if asked to, so the later of two resizing
   // calls decides the control's size.
   if (resize && mCompassTexture)
   {
      setExtent(Point2I(S32(mCompassTexture.getWidth()), S32(mCompassTexture.getHeight())));
      refitToParent();
   }
}

void GuiRadarCtrl::setMapBitmap(const char* name)
{
   mMapBitmapName = StringTable::insert(name ? name : "");
   loadTexture(mMapTexture, mMapBitmapName, "mMapTextureObject", "GuiRadarCtrl::setMapBitmap", 253);
}

bool GuiRadarCtrl::holdsAnyTexture() const
{
   return mRadarTexture || mLevelBlipTexture || mEnemyBlipTexture || mFriendBlipTexture || mCompassTexture ||
          mMapTexture;
}

bool GuiRadarCtrl::onWake()
{
   // If the parent refuses to wake, no texture is loaded.
   if (!Parent::onWake())
      return false;
   setActive(true);
   // Each setter gets back the name it stored earlier. Passing false keeps the extent the control
   // already has instead of taking the picture's size.
   setRadarBitmap(mRadarBitmapName, false);
   setRadarUpBlipBitmap(mEnemyBlipName);
   setRadarBelowBlipBitmap(mFriendBlipName);
   setRadarLevelBlipBitmap(mLevelBlipName);
   setCompassBitmap(mCompassBitmapName, false);
   setMapBitmap(mMapBitmapName);
   return true;
}

void GuiRadarCtrl::onSleep()
{
   // The textures are released but the names stay, which lets the next onWake restore the same
   // pictures.
   for (GFXTexHandle* texture : {&mRadarTexture, &mLevelBlipTexture, &mEnemyBlipTexture, &mFriendBlipTexture,
                                 &mCompassTexture, &mMapTexture})
      texture->free();
   Parent::onSleep();
}

void GuiRadarCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // A size is supplied just for a control of 0 by 0. The face has priority: once it has set the
   // extent, the compass test below fails.
   if (getExtent() == Point2I(0, 0) && mRadarTexture)
      setExtent(Point2I(S32(mRadarTexture.getWidth()), S32(mRadarTexture.getHeight())));
   if (getExtent() == Point2I(0, 0) && mCompassTexture)
      setExtent(Point2I(S32(mCompassTexture.getWidth()), S32(mCompassTexture.getHeight())));
}

// --- maths

F32 GuiRadarCtrl::compassHeading(F32 x, F32 y)
{
   // The axes are settled before the division: y = 0 would divide by zero, and x = 0 with y < 0
   // would end up as 360 instead of 0.
   if (x == 0.0f)
   {
      if (y < 0.0f)
         return 0.0f;
      return y > 0.0f ? 180.0f : -1.0f;
   }
   if (y == 0.0f)
      return x < 0.0f ? 270.0f : 90.0f;
   // atan covers half a turn, so the signs choose the quadrant: (1, -1) gives 45, (1, 1) gives -45
   // + 180 = 135, (-1, 1) gives 45 + 180 = 225 and (-1, -1) gives -45 + 360 = 315.
   const F32 r = std::atan(x / -y) * DegreesPerRadian;
   if (y > 0.0f)
      return r + 180.0f;
   return x > 0.0f ? r : r + 360.0f;
}

Point2F GuiRadarCtrl::polarToScreen(F32 angle, F32 d)
{
   // Screen y grows downwards, hence the minus on the cosine: angle 0 with d 10 gives (0, -10),
   // straight up, and angle 90 gives (10, 0), to the right.
   const F32 a = angle * M_PI_F / 180.0f;
   return Point2F(std::sin(a) * d, -std::cos(a) * d);
}

// --- drawing

void GuiRadarCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GameConnection* connection = Hud::getConnection();
   ShapeBase* control = Hud::getControlShape();
   GFXDevice* device = GFXDevice::get();
   // Without a control object this returns before renderChildControls, so the child controls are
   // not drawn either.
   if (!control || !device)
      return;

   MatrixF camera(true);
   connection->getControlCameraTransform(0.0f, &camera);
   // An identity camera passes (0, -1) and gives heading 0.
   const F32 heading = compassHeading(-camera(1, 0), -camera(1, 1));
   // This must be set before drawMap and drawBlips run, as both measure from it.
   mPlayerPosition = control->getPosition();

   // The order of the calls is the stacking order: what is drawn later covers what came before, so
   // the map lies under the face and the compass over the blips.
   if (mMapTexture && mShowMap)
      drawMap(offset, heading);
   if (mRadarTexture && mShowRadar)
      device->getDrawer()->drawBitmapStretch(mRadarTexture, RectI(offset, getExtent()));
   drawBlips(heading);
   // With ShowFrame on, the frame appears if the profile has a border, or in place of a face that
   // is not loaded.
   if (mShowFrame && mProfile && (mProfile->mBorder != 0 || !mRadarTexture))
      device->getDrawer()->drawRect(RectI(offset, getExtent()), mProfile->mBorderColor);
   if (mCompassTexture && mShowCompass)
      drawCompass(offset, heading);

   renderChildControls(offset, updateRect);
}

// Ten vertices make eight triangles: the centre, eight rim points and the first rim point again to
// close the ring. The same multiples place both the vertex and its texture coordinate, but turned
// is applied to the vertex alone, which is what makes the picture rotate.
void GuiRadarCtrl::mapFan(F32 width, const Point2F& centre, F32 heading, const Point3F& player,
                          const Point2F& textureSize, FanVertex (&out)[10])
{
   // The fan's points as multiples of r; the first is the centre.
   static const Point2F fan[10] = {{0.0f, 0.0f}, {0.0f, 1.0f},  {0.7f, 0.7f},   {1.0f, 0.0f},  {0.7f, -0.7f},
                                   {0.0f, -1.0f}, {-0.7f, -0.7f}, {-1.0f, 0.0f}, {-0.7f, 0.7f}, {0.0f, 1.0f}};
   const F32 r = width / 2.0f;
   const F32 angle = heading * M_PI_F / 180.0f;
   // Half the control's width as a share of the texture's width, so across the width one texel
   // covers one pixel: 256 pixels of a 1024 texel map give t = 0.125, or 0.25 from rim to rim. The
   // value serves both axes.
   const F32 t = (width / textureSize.x) / 2.0f;
   // Player y is negated because texture v grows downwards on the screen. A player at x = 800 on a
   // 1024 texel map gets 800 / 8192, about 0.098.
   const Point2F middle(player.x / (8.0f * textureSize.x), -player.y / (8.0f * textureSize.y));
   for (U32 i = 0; i < 10; ++i)
   {
      const Point2F p = turned(fan[i].x * r, fan[i].y * r, angle);
      out[i].position.set(p.x + centre.x, p.y + centre.y);
      out[i].texCoord.set(middle.x + t * fan[i].x, middle.y + t * fan[i].y);
   }
}

void GuiRadarCtrl::drawMap(Point2I offset, F32 heading)
{
   GFXDevice* device = GFXDevice::get();
   device->setTexture(0, mMapTexture);
   device->disableShaders();

   FanVertex fan[10];
   mapFan(F32(getWidth()),
          Point2F(F32(offset.x) + F32(getWidth()) / 2.0f, F32(offset.y) + F32(getHeight()) / 2.0f), heading,
          mPlayerPosition, Point2F(F32(mMapTexture.getWidth()), F32(mMapTexture.getHeight())), fan);
   // The count given to begin has to match the vertices sent below.
   PrimBuild::begin(GFXTriangleFan, 10);
   PrimBuild::color(ColorI(255, 255, 255, 255));
   for (const FanVertex& vertex : fan)
   {
      // The texture coordinate goes first because vertex2f emits a vertex with the current
      // coordinate and colour.
      PrimBuild::texCoord2f(vertex.texCoord.x, vertex.texCoord.y);
      PrimBuild::vertex2f(vertex.position.x, vertex.position.y);
   }
   PrimBuild::end(false);
}

void GuiRadarCtrl::drawBlips(F32 heading)
{
   GameConnection* connection = Hud::getConnection();
   ShapeBase* control = Hud::getControlShape();
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   const S32 myTeam = S32(control->getTeamId());
   const S32 w = getWidth();
   const S32 h = getHeight();
   const F32 rangeSq = mRadarRange * mRadarRange;

   Hud::forEachObject(connection, [&](SimObject* object) {
      auto* shape = dynamic_cast<ShapeBase*>(object);
      if (!shape || shape == control || !(shape->getTypeMask() & PlayerObjectType))
         return;
      const Point3F d = shape->getPosition() - mPlayerPosition;
      // The length includes the height difference, so a player far above can be out of range. Zero
      // length is skipped because it has no direction. With a range of 0 everything is skipped
      // here, which keeps the division by mRadarRange below from meeting 0.
      const F32 lengthSq = d.lenSquared();
      if (lengthSq == 0.0f || lengthSq > rangeSq)
         return;
      // Subtracting from 360 mirrors the bearing, and subtracting at.x below mirrors it back. With
      // heading 0 and d = (50, 0, 0) the bearing is 90, the angle 270 and at.x is -50 for a dist
      // of 50, so the blip lands 50 pixels to the right.
      const F32 angle = 360.0f - compassHeading(d.x, -d.y) + heading;
      // The range maps to half the control's height: at height 200 and range 100, a player 50
      // units away is drawn 50 pixels from the centre.
      const F32 dist = std::sqrt(lengthSq) * F32(h / 2) / mRadarRange;
      const Point2F at = polarToScreen(angle, dist);
      const Point2I blip(S32(F32(getLeft() - BlipHalfSize + w / 2) - at.x),
                         S32(F32(getTop() - BlipHalfSize + h / 2) + at.y));

      // Players whose team is 0 or less get no blip, whatever the show settings are.
      const F32 team = shape->getTeamId();
      if (team <= 0.0f)
         return;
      const bool friendly = S32(team) == myTeam;
      if (friendly && mShowFriends && mFriendBlipTexture)
         drawer->drawBitmap(mFriendBlipTexture, blip);
      else if (!friendly && mShowEnemies && mEnemyBlipTexture)
         drawer->drawBitmap(mEnemyBlipTexture, blip);
   });
}

void GuiRadarCtrl::drawCompass(Point2I offset, F32 heading)
{
   GFXDevice* device = GFXDevice::get();
   device->setTexture(0, mCompassTexture);
   device->disableShaders();

   // Half the height is used for both axes, so the compass is a square as high as the control,
   // centred even in a wider one.
   const F32 s = F32(getHeight()) / 2.0f;
   const F32 angle = heading * M_PI_F / 180.0f;
   const Point2F centre(F32(offset.x) + F32(getWidth()) / 2.0f, F32(offset.y) + F32(getHeight()) / 2.0f);
   // Corners and uvs are paired by index and must keep the same order. The corners turn while the
   // uvs stay fixed, so the picture turns with the quad.
   static const Point2F corners[4] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
   static const Point2F uvs[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};

   PrimBuild::begin(GFXTriangleFan, 4);
   PrimBuild::color(ColorI(255, 255, 255, 255));
   for (U32 i = 0; i < 4; ++i)
   {
      const Point2F p = turned(corners[i].x * s, corners[i].y * s, angle);
      PrimBuild::texCoord2f(uvs[i].x, uvs[i].y);
      PrimBuild::vertex2f(p.x + centre.x, p.y + centre.y);
   }
   PrimBuild::end(false);
}

ConsoleMethod(GuiRadarCtrl, setRadarBitmap, void, 3, 4,
              "(string filename, bool resize=false)Set the bitmap displayed in the control. Note that it is limited "
              "in size, to 256x256.")
{
   char filename[1024];
   Con::expandScriptFilename(filename, sizeof(filename), argv[2]);
   // The resize argument is optional, so argc is tested before argv[3] is read.
   object->setRadarBitmap(filename, argc > 3 ? stringToBool(argv[3]) : false);
}

ConsoleMethod(GuiRadarCtrl, setRadarRange, void, 3, 3, "")
{
   // Text that is not a number reads as 0, a range at which drawBlips shows nobody.
   const F32 range = dAtof(argv[2]);
   Con::printf("Object->SetRadius = %f", range);
   object->setRadarRange(range);
}

ConsoleMethod(GuiRadarCtrl, setCompassRotation, void, 3, 3, "")
{
   object->setCompassRotation(dAtof(argv[2]));
}
