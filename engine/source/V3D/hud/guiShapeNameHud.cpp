// The shape-name HUD: which shapes are named (team, damage, distance, view cone, line of sight), where
// their names land on the screen, and the damage bars under them.
#include "V3D/hud/guiShapeNameHud.h"

#include "V3D/gameConnection.h"
#include "V3D/hud/hudControlObject.h"
#include "V3D/shapeBase.h"
#include "console/consoleTypes.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/3d/guiTSControl.h"
#include "gui/core/guiControlProfile.h"
#include "math/mConstants.h"
#include "math/mathTypes.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"

#include <cmath>

// Goes through the connection's objects on rendering and labels the shapes that pass a chain of
// tests, from name and team through distance and view cone to a ray cast for line of sight. A
// shape that passes has its point projected by the parent 3D view, then drawName and drawDamage
// draw around the resulting pixel. The control must therefore be a direct child of a GuiTSCtrl;
// under another parent, just the background fill can appear. Collision is switched off on some
// objects around the ray cast and has to be restored on each path.
IMPLEMENT_CONOBJECT(GuiShapeNameHud);

namespace
{
   // Shapes themselves block the view, which is why onRender takes the control object, the target
   // and its mount out of collision before casting.
   constexpr U32 LineOfSightMask =
      StaticObjectType | TerrainObjectType | InteriorObjectType | ShapeBaseObjectType | StaticTSObjectType;
}

void GuiShapeNameHud::initPersistFields()
{
   addGroup("Colors");
   addField("fillColor", TypeColorF, Offset(mFillColor, GuiShapeNameHud));
   addField("frameColor", TypeColorF, Offset(mFrameColor, GuiShapeNameHud));
   addField("textColor", TypeColorF, Offset(mTextColor, GuiShapeNameHud));
   addField("enemyTextColor", TypeColorF, Offset(mEnemyTextColor, GuiShapeNameHud));
   endGroup("Colors");
   addGroup("Damage");
   addField("damageFillColor", TypeColorF, Offset(mDamageFillColor, GuiShapeNameHud));
   addField("damageFrameColor", TypeColorF, Offset(mDamageFrameColor, GuiShapeNameHud));
   addField("dyingDamageFillColor", TypeColorF, Offset(mDyingDamageFillColor, GuiShapeNameHud));
   addField("enemyDyingDamageFillColor", TypeColorF, Offset(mEnemyDyingDamageFillColor, GuiShapeNameHud));
   addField("damageRect", TypePoint2I, Offset(mDamageRect, GuiShapeNameHud));
   addField("damageOffset", TypePoint2I, Offset(mDamageOffset, GuiShapeNameHud));
   endGroup("Damage");
   addGroup("Misc");
   addField("showFill", TypeBool, Offset(mShowFill, GuiShapeNameHud));
   addField("showFrame", TypeBool, Offset(mShowFrame, GuiShapeNameHud));
   addField("verticalOffset", TypeF32, Offset(mVerticalOffset, GuiShapeNameHud));
   addField("distanceFade", TypeF32, Offset(mDistanceFade, GuiShapeNameHud));
   addField("visibleDistance", TypeF32, Offset(mVisibleDistance, GuiShapeNameHud));
   endGroup("Misc");
   Parent::initPersistFields();
}

void GuiShapeNameHud::onRender(Point2I offset, const RectI& updateRect)
{
   VARNOK_UNUSED(offset);
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   if (mShowFill)
      device->getDrawer()->drawRectFill(updateRect, mFillColor.toColorI());

   auto* view = dynamic_cast<GuiTSCtrl*>(getParent());
   GameConnection* connection = Hud::getConnection();
   ShapeBase* control = Hud::getControlShape();
   if (!view || !control)
      return;

   MatrixF camera(true);
   connection->getControlCameraTransform(0.0f, &camera);
   const Point3F cameraPos = camera.getPosition();
   const Point3F cameraDir = camera.getForwardVector();
   F32 fov = 90.0f;
   connection->getControlCameraFov(&fov);
   // Names show within half the field of view of the view direction: the cosine of that half angle is
   // the least dot product a unit direction may have with it.
   const F32 minCos = std::cos(fov * M_PI_F / 180.0f / 2.0f);

   const F32 visDistance = mVisibleDistance;
   const F32 visDistanceSq = visDistance * visDistance;
   const F32 fadeDistance = visDistance * mDistanceFade;

   // The rays start at the camera, which may be inside the control object, so that object must not
   // stop them. The returns in the lambda below leave just the lambda, so the matching
   // enableCollision after the loop is still reached.
   control->disableCollision();
   Hud::forEachObject(connection, [&](SimObject* object) {
      auto* shape = dynamic_cast<ShapeBase*>(object);
      if (!shape || !(shape->getTypeMask() & ShapeBaseObjectType) || shape == control)
         return;
      const char* name = shape->getShapeName();
      if (!name || !name[0])
         return;
      const bool dying = shape->getDamageValue() >= 0.5f;
      // Shapes of team 0 and of the control object's team pass at any damage; those of another
      // team pass once their damage reaches 0.5.
      if (shape->getTeamId() != 0.0f && shape->getTeamId() != control->getTeamId() && !dying)
         return;

      Point3F target;
      if (shape->getTypeMask() & PlayerObjectType)
      {
         MatrixF eye;
         shape->getRenderEyeTransform(&eye);
         // A player is tested and labelled at the eyes, other shapes at their render position.
         target = eye.getPosition();
      }
      else
         target = shape->getRenderPosition();

      Point3F dir = target - cameraPos;
      const F32 lengthSq = dir.lenSquared();
      // Squared lengths avoid a square root for shapes out of range, and dropping zero keeps the
      // division by dist below valid.
      if (lengthSq == 0.0f || lengthSq > visDistanceSq)
         return;
      const F32 dist = dir.len();
      dir /= dist;
      if (mDot(dir, cameraDir) < minCos)
         return;

      // The object a shape is mounted on would otherwise block the ray to its own rider.
      SceneObject* mount = shape->getObjectMount();
      shape->disableCollision();
      if (mount)
         mount->disableCollision();
      RayInfo info;
      const bool blocked = gClientContainer.castRay(cameraPos, target, LineOfSightMask, &info);
      // Collision comes back before the result is looked at, so the return for a blocked shape
      // cannot leave it off.
      shape->enableCollision();
      if (mount)
         mount->enableCollision();
      if (blocked)
         return;

      // The offset is added after the ray cast, so it moves the label without changing which point
      // has to be visible.
      target.z += mVerticalOffset;
      Point3F screen;
      if (!view->project(target, &screen))
         return;
      const Point2I at(S32(screen.x), S32(screen.y));

      // Opacity is full up to fadeDistance and falls linearly to 0 at visDistance: with a visible
      // distance of 100 and a fade of 0.5, a shape at 75 gets 1 - 25 / 50 = 0.5.
      const F32 opacity = dist < fadeDistance ? 1.0f : 1.0f - (dist - fadeDistance) / (visDistance - fadeDistance);
      // A shape of team 0 counts as friendly just when the control object is of team 0 too;
      // otherwise it takes the enemy colours, even undamaged.
      const bool friendly = shape->getTeamId() == control->getTeamId();
      ColorF nameColor = friendly ? mTextColor : mEnemyTextColor;
      const ColorF fill = friendly ? (dying ? mDyingDamageFillColor : mDamageFillColor) : mEnemyDyingDamageFillColor;
      nameColor.alpha = opacity;

      drawName(at, name, nameColor);
      drawDamage(at + mDamageOffset, shape->getDamageValue(), opacity, fill);
   });
   control->enableCollision();

   if (mShowFrame)
      device->getDrawer()->drawRect(updateRect, mFrameColor.toColorI());
}

void GuiShapeNameHud::drawName(Point2I at, const char* name, const ColorF& color)
{
   if (!mProfile || !mProfile->mFont)
      return;
   GFont* font = mProfile->mFont;
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   // The text is centred on the point and ends at it, which leaves the space below for the damage
   // bar.
   const Point2I start(at.x - S32(font->getStrWidth(name)) / 2, at.y - S32(font->getHeight()));
   drawer->setBitmapModulation(color.toColorI());
   drawer->drawText(font, start, name);
   drawer->clearBitmapModulation();
}

void GuiShapeNameHud::drawDamage(Point2I at, F32 damage, F32 opacity, const ColorF& fill)
{
   // The fields keep the opacity of the last bar drawn; fill was copied before.
   mDamageFrameColor.alpha = opacity;
   mDamageFillColor.alpha = opacity;
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();

   // The bar shows what is left, not the damage, and is held between 0 and 1 so that it cannot
   // leave its frame.
   F32 value = 1.0f - damage;
   if (value < 0.0f)
      value = 0.0f;
   if (value > 1.0f)
      value = 1.0f;

   const S32 width = mDamageRect.x;
   const S32 height = mDamageRect.y;
   const RectI frame(at.x - width / 2, at.y, width, height);
   drawer->drawRect(frame, mDamageFrameColor.toColorI());

   // At width 50 and value 0.5, 49 * 0.5 is cut to 24 pixels. A result of 1 is widened to 2, and a
   // result of 0 leaves the empty frame.
   S32 inner = S32(F32(width - 1) * value);
   if (inner == 1)
      inner = 2;
   if (inner <= 0)
      return;
   drawer->drawRectFill(RectI(frame.point.x + 1, frame.point.y + 1, inner, height - 1), fill.toColorI());
}
