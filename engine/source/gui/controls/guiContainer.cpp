// Containers: docking into the client area, margins and padding, anchors, and the lazy layout.
#include "gui/controls/guiContainer.h"

#include "console/consoleTypes.h"
#include "math/mMathFn.h"

// Docking cuts strips off a shrinking client rectangle, one child container after another, and the
// "Client" child takes the remainder. Changes to the children or the docking only raise bits in
// mLayoutFlags; preRender acts on them, handing a parent request up as the parent's own child
// flag. resize is the exception and lays out at once, so a docked child's resize carries the
// layout down through nested containers. Containers that are not docked are left to the sizing
// rules of GuiControl.
IMPLEMENT_CONOBJECT(GuiContainer);

namespace
{
   const EnumTable::Enums gDockingEnums[] = {
      {GuiContainer::dockNone, "None"},     {GuiContainer::dockClient, "Client"}, {GuiContainer::dockTop, "Top"},
      {GuiContainer::dockBottom, "Bottom"}, {GuiContainer::dockLeft, "Left"},     {GuiContainer::dockRight, "Right"},
   };
   const EnumTable gDockingTable(6, gDockingEnums);

   // The values that place a child in the client area; dockNone and dockInvalid are left out on
   // purpose.
   constexpr S32 DockedMask = GuiContainer::dockClient | GuiContainer::dockTop | GuiContainer::dockBottom |
                              GuiContainer::dockLeft | GuiContainer::dockRight;
}

GuiContainer::GuiContainer() = default;

void GuiContainer::initPersistFields()
{
   Con::setIntVariable("$DOCKING_NONE", dockNone);
   Con::setIntVariable("$DOCKING_CLIENT", dockClient);
   Con::setIntVariable("$DOCKING_TOP", dockTop);
   Con::setIntVariable("$DOCKING_BOTTOM", dockBottom);
   Con::setIntVariable("$DOCKING_LEFT", dockLeft);
   Con::setIntVariable("$DOCKING_RIGHT", dockRight);

   addProtectedField("Docking", TypeEnum, Offset(mDocking, GuiContainer), &setDockingProt, &defaultProtectedGetFn, 1,
                     &gDockingTable);
   addField("Margin", TypeRectSpacingI, Offset(mMargin, GuiContainer));
   addField("Padding", TypeRectSpacingI, Offset(mPadding, GuiContainer));
   addField("AnchorTop", TypeBool, Offset(mAnchorTop, GuiContainer));
   addField("AnchorBottom", TypeBool, Offset(mAnchorBottom, GuiContainer));
   addField("AnchorLeft", TypeBool, Offset(mAnchorLeft, GuiContainer));
   addField("AnchorRight", TypeBool, Offset(mAnchorRight, GuiContainer));
   Parent::initPersistFields();
}

bool GuiContainer::setDockingProt(ConsoleObject* object, const char* data)
{
   VARNOK_UNUSED(data);
   // The field stores the value itself; the parent has to lay out again either way.
   static_cast<GuiContainer*>(object)->mLayoutFlags |= parentLayoutDirty;
   return true;
}

// --- docking ------------------------------------------------------------------------------------------------

void GuiContainer::setDocking(S32 docking)
{
   mDocking = docking;
   mLayoutFlags |= parentLayoutDirty;
}

RectI GuiContainer::getClientRect()
{
   RectI client(Point2I(0, 0), getExtent());
   mPadding.insetRect(client);
   return client;
}

bool GuiContainer::layoutControls(RectI& clientRect)
{
   // Held weakly: a child's resize may run script.
   Vector<SimObjectPtr<GuiContainer>> children;
   // The list is complete before any child is resized, so script that adds or removes children
   // during the layout cannot disturb the iteration. Children that are not containers take no part
   // in docking.
   for (GuiControl* child : childControls())
      if (GuiContainer* container = dynamic_cast<GuiContainer*>(child))
         children.push_back(container);

   SimObjectPtr<GuiContainer> client;
   for (SimObjectPtr<GuiContainer>& child : children)
   {
      // The null test is repeated for each child because resizing an earlier one may have deleted
      // it.
      if (!child || !child->isVisible())
         continue;
      if (child->getDocking() & dockClient)
      {
         // The first "Client" child takes what the others leave; later ones are not docked.
         if (!client)
            client = child;
         continue;
      }
      // Strips are cut in child order: a "Top" child ahead of a "Left" one spans the full width,
      // and the left strip then starts below it.
      dockControl(child, U32(child->getDocking()), clientRect);
   }
   if (client)
      dockControl(client, dockClient, clientRect);
   return true;
}

bool GuiContainer::dockControl(GuiContainer* child, U32 docking, RectI& clientRect)
{
   // With the default mask this turns away dockInvalid, whose bit is not in it. Once the client
   // area is used up in either direction, the remaining children are declined and keep their
   // bounds.
   if (!child || !(docking & mValidDockingMask) || clientRect.extent.x <= 0 || clientRect.extent.y <= 0)
      return false;

   const RectSpacingI& m = child->getMargin();
   const RectI r = clientRect;
   // The sums are made in 64 bits and clamped on the way back to S32, so extreme margins or
   // positions cannot overflow.
   const S64 marginX = S64(m.left) + m.right;
   const S64 marginY = S64(m.top) + m.bottom;
   switch (docking)
   {
      case dockNone: child->mLayoutFlags |= childLayoutDirty; break;
      case dockClient:
      {
         RectI inside = clientRect;
         m.insetRect(inside);
         child->resize(inside.point, inside.extent);
         // Nothing is left after a client child; the empty rectangle makes later calls with it
         // decline.
         clientRect.set(0, 0, 0, 0);
         break;
      }
      case dockTop:
      case dockBottom:
      {
         // h is the whole strip, margins included. In a 200x100 area at the origin, a child 20
         // high with margins 2 above and 3 below gives h = 25. Docked at the top it sits at y = 2
         // and leaves 75 from y = 25; docked at the bottom it sits at 100 - 25 + 2 = 77.
         const S64 h = getMin(S64(r.extent.y), S64(child->getHeight()) + marginY);
         const S64 y = docking == dockTop ? S64(r.point.y) + m.top : S64(r.point.y) + r.extent.y - h + m.top;
         child->resize(Point2I(saturateS32(S64(r.point.x) + m.left), saturateS32(y)),
                       Point2I(saturateS32(S64(r.extent.x) - marginX), saturateS32(h - marginY)));
         // Only a top strip moves the origin of the remaining area; a bottom strip just shortens
         // it.
         if (docking == dockTop)
            clientRect.point.y = saturateS32(S64(r.point.y) + h);
         clientRect.extent.y = saturateS32(S64(r.extent.y) - h);
         break;
      }
      case dockLeft:
      case dockRight:
      {
         // The strip is limited to the width that is left: with 50 remaining, a child 60 wide with
         // margins of 5 on each side gets w = 50 and is resized to 40.
         const S64 w = getMin(S64(r.extent.x), S64(child->getWidth()) + marginX);
         const S64 x = docking == dockLeft ? S64(r.point.x) + m.left : S64(r.point.x) + r.extent.x - w + m.left;
         child->resize(Point2I(saturateS32(x), saturateS32(S64(r.point.y) + m.top)),
                       Point2I(saturateS32(w - marginX), saturateS32(S64(r.extent.y) - marginY)));
         if (docking == dockLeft)
            clientRect.point.x = saturateS32(S64(r.point.x) + w);
         clientRect.extent.x = saturateS32(S64(r.extent.x) - w);
         break;
      }
      default: break;
   }
   return true;
}

bool GuiContainer::anchorControl(GuiControl* control, const Point2I& deltaParentExtent)
{
   GuiContainer* container = dynamic_cast<GuiContainer*>(control);
   if (!container || (container->mDocking & DockedMask) || !(container->mDocking & dockInvalid) ||
       deltaParentExtent == Point2I(0, 0))
      return false;

   // When the parent grows by 40 in width, left and right anchors together widen the control by
   // 40, the right anchor alone moves it by 40 at the same width, and the left anchor alone
   // changes nothing.
   const S64 dy = mAnchorTop ? 0 : deltaParentExtent.y;
   const S64 dh = mAnchorBottom ? deltaParentExtent.y : 0;
   const S64 dx = mAnchorLeft ? 0 : deltaParentExtent.x;
   const S64 dw = mAnchorRight ? deltaParentExtent.x : 0;
   const RectI& old = control->getBounds();
   const RectI bounds(saturateS32(old.point.x + dx), saturateS32(old.point.y + dy), saturateS32(old.extent.x + dw - dx),
                      saturateS32(old.extent.y + dh - dy));
   const Point2I& minExtent = control->getMinExtent();
   // A result below the minimum extent is refused as a whole, not clamped, so position and size
   // both stay as they were.
   if (bounds.extent.x < minExtent.x || bounds.extent.y < minExtent.y || bounds == old)
      return false;
   control->resize(bounds.point, bounds.extent);
   return true;
}

// --- the control's operations -------------------------------------------------------------------------------

bool GuiContainer::reOrder(SimObject* object, SimObject* target)
{
   if (!Parent::reOrder(object, target))
      return false;
   mLayoutFlags |= childLayoutDirty;
   return true;
}

void GuiContainer::addObject(SimObject* object)
{
   Parent::addObject(object);
   mLayoutFlags |= childLayoutDirty;
}

void GuiContainer::removeObject(SimObject* object)
{
   Parent::removeObject(object);
   mLayoutFlags |= childLayoutDirty;
}

void GuiContainer::childResized(GuiControl* child)
{
   VARNOK_UNUSED(child);
   mLayoutFlags |= childLayoutDirty;
}

void GuiContainer::onChildAdded(GuiControl* child)
{
   VARNOK_UNUSED(child);
   mLayoutFlags |= childLayoutDirty;
}

void GuiContainer::onChildRemoved(GuiControl* child)
{
   VARNOK_UNUSED(child);
   mLayoutFlags |= childLayoutDirty;
}

bool GuiContainer::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   RectI client = getClientRect();
   layoutControls(client);
   // A docked container's size decides how much room its siblings get, so the parent has to lay
   // out again; an undocked one takes no room and need not ask.
   if (getParent() && mDocking != dockNone && mDocking != dockInvalid)
      mLayoutFlags |= parentLayoutDirty;
   return true;
}

void GuiContainer::parentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   if (mDocking & (dockNone | dockInvalid))
   {
      Parent::parentResized(oldParentRect, newParentRect);
      return;
   }
   const RectI before = getBounds();
   anchorControl(this, Point2I(saturateS32(S64(newParentRect.extent.x) - oldParentRect.extent.x),
                               saturateS32(S64(newParentRect.extent.y) - oldParentRect.extent.y)));
   for (GuiControl* child : childControls())
      child->parentResized(before, getBounds());
}

void GuiContainer::preRender()
{
   if (!mLayoutFlags)
      return;
   if (mLayoutFlags & childLayoutDirty)
   {
      RectI client = getClientRect();
      layoutControls(client);
   }
   // The request is dropped when the parent is not a GuiContainer, as no docking layout exists
   // there.
   if (mLayoutFlags & parentLayoutDirty)
      if (GuiContainer* parent = dynamic_cast<GuiContainer*>(getParent()))
         parent->mLayoutFlags |= childLayoutDirty;
   // Cleared last, so flags raised on this container by the layout just made do not cause another
   // one next frame.
   mLayoutFlags = 0;
}
