// The cross-hair: the bitmap control's drawing, gated on the kind of object the client controls.
#include "V3D/hud/guiCrossHairHud.h"

#include "V3D/hud/hudControlObject.h"
#include "V3D/shapeBase.h"
#include "console/consoleTypes.h"
#include "math/mathTypes.h"
#include "sceneGraph/objectTypes.h"

// Registers the damage fields and hands the drawing to the parent class when the object the client
// controls is a player or a vehicle.
IMPLEMENT_CONOBJECT(GuiCrossHairHud);

void GuiCrossHairHud::initPersistFields()
{
   addGroup("Damage");
   addField("damageFillColor", TypeColorF, Offset(mDamageFillColor, GuiCrossHairHud));
   addField("damageFrameColor", TypeColorF, Offset(mDamageFrameColor, GuiCrossHairHud));
   addField("damageRect", TypePoint2I, Offset(mDamageRect, GuiCrossHairHud));
   addField("damageOffset", TypePoint2I, Offset(mDamageOffset, GuiCrossHairHud));
   endGroup("Damage");
   Parent::initPersistFields();
}

void GuiCrossHairHud::onRender(Point2I offset, const RectI& updateRect)
{
   ShapeBase* control = Hud::getControlShape();
   // Either type bit is enough. With no control object, or one of another kind, the parent's
   // onRender is skipped for this frame.
   if (control && (control->getTypeMask() & (PlayerObjectType | VehicleObjectType)))
      Parent::onRender(offset, updateRect);
}
