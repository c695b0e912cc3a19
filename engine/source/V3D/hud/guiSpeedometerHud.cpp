// The speedometer: the needle's pivot and angle, drawn as a closed line strip in the control's frame.
#include "V3D/hud/guiSpeedometerHud.h"

#include "V3D/hud/hudControlObject.h"
#include "V3D/gameConnection.h"
#include "V3D/vehicles/vehicle.h"
#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/primBuilder.h"
#include "math/mAngAxis.h"
#include "math/mMatrix.h"
#include "math/mathTypes.h"

#include <cmath>

// Draws the controlled vehicle's speed as a needle outline over the bitmap its base control
// paints. Each render looks the vehicle up, keeps its capped speed in mSpeed, turns that into an
// angle through needleAngle and draws the outline under a world matrix carrying pivot and
// rotation. getSpeed thus reports the speed of the last frame drawn with a vehicle, not a live
// reading.
IMPLEMENT_CONOBJECT(GuiSpeedometerHud);

void GuiSpeedometerHud::initPersistFields()
{
   addGroup("Needle");
   addField("maxSpeed", TypeF32, Offset(mMaxSpeed, GuiSpeedometerHud));
   addField("minAngle", TypeF32, Offset(mMinAngle, GuiSpeedometerHud));
   addField("maxAngle", TypeF32, Offset(mMaxAngle, GuiSpeedometerHud));
   addField("color", TypeColorF, Offset(mColor, GuiSpeedometerHud));
   addField("center", TypePoint2F, Offset(mCenter, GuiSpeedometerHud));
   addField("length", TypeF32, Offset(mNeedleLength, GuiSpeedometerHud));
   addField("width", TypeF32, Offset(mNeedleWidth, GuiSpeedometerHud));
   addField("tail", TypeF32, Offset(mTailLength, GuiSpeedometerHud));
   endGroup("Needle");
   Parent::initPersistFields();
}

// Linear between the two ends, which may run either way: with the defaults, speed 50 gives 200 +
// (0 - 200) * 0.5 = 100. Nothing is clamped here; onRender caps the speed first.
F32 GuiSpeedometerHud::needleAngle(F32 speed) const
{
   // Without a top speed there is no scale to move along: the needle rests.
   if (mMaxSpeed == 0.0f)
      return mMinAngle;
   return mMinAngle + (mMaxAngle - mMinAngle) * (speed / mMaxSpeed);
}

void GuiSpeedometerHud::onRender(Point2I offset, const RectI& updateRect)
{
   GameConnection* connection = Hud::getConnection();
   auto* vehicle = connection ? dynamic_cast<Vehicle*>(connection->getControlObject()) : nullptr;
   GFXDevice* device = GFXDevice::get();
   // Leaving before the parent renders hides the dial as well as the needle.
   if (!vehicle || !device)
      return;
   Parent::onRender(offset, updateRect);

   mSpeed = vehicle->getVelocity().len();
   if (mSpeed > mMaxSpeed)
      mSpeed = mMaxSpeed;

   device->pushWorldMatrix();
   Point2F pivot = mCenter;
   // A centre of (0, 0) means the middle of the control: (50, 50) in one of 100 by 100.
   if (std::fabs(pivot.x) < 0.000001f && std::fabs(pivot.y) < 0.000001f)
      pivot.set(F32(getWidth()) * 0.5f, F32(getHeight()) * 0.5f);
   MatrixF needle(true);
   AngAxisF(Point3F(0.0f, 0.0f, -1.0f), needleAngle(mSpeed)).setMatrix(&needle);
   needle.setPosition(Point3F(F32(getLeft()) + pivot.x, F32(getTop()) + pivot.y, 0.0f));
   device->multWorld(needle);

   // The state block is created on the first draw and reused by later frames.
   if (!mBlendSB)
   {
      GFXStateBlockDesc desc;
      desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
      desc.samplersDefined = true;
      desc.samplers[0].textureColorOp = GFXTOPDisable;
      mBlendSB = device->createStateBlock(desc);
   }
   device->setStateBlock(mBlendSB);
   device->setTexture(0, nullptr);

   // Four corners take five vertices, since a line strip closes only when its first point is
   // repeated.
   PrimBuild::begin(GFXLineStrip, 5);
   PrimBuild::color(mColor);
   PrimBuild::vertex2f(mNeedleLength, -mNeedleWidth);
   PrimBuild::vertex2f(mNeedleLength, mNeedleWidth);
   PrimBuild::vertex2f(-mTailLength, mNeedleWidth);
   PrimBuild::vertex2f(-mTailLength, -mNeedleWidth);
   PrimBuild::vertex2f(mNeedleLength, -mNeedleWidth);
   PrimBuild::end();

   device->popWorldMatrix();
}
