// The script methods of PopupMenu and MenuBar.
#include "platform/menus/popupMenu.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "platform/platformString.h"
#include "util/messaging/message.h"

namespace
{
   // Turns script calls into calls on the menu objects and passes dispatcher messages back to
   // script. Script arguments arrive as text from argv[2] on; they are converted with dAtoi,
   // looked up with Sim::findObject or, for on/off values, tested here. Any case of "true" and any
   // nonzero number count as on, so "1" and "0.5" do, while "false" and "yes" do not.
   bool isTrueText(const char* text)
   {
      return dStricmp(text, "true") == 0 || dAtof(text) != 0.0f;
   }
}

bool PopupMenu::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   return Con::executef5(this, "onMessageReceived", queue, event, data) != nullptr;
}

bool PopupMenu::onMessageObjectReceived(StringTableEntry queue, Message* msg)
{
   char idText[16];
   // A null message is reported as id 0. Sixteen characters hold any 32-bit number with its sign
   // and terminator.
   dSprintf(idText, sizeof(idText), "%d", msg ? S32(msg->getId()) : 0);
   // Uses the same callback as text messages, with the id in the event's place and no data
   // argument.
   return Con::executef4(this, "onMessageReceived", queue, idText) != nullptr;
}

ConsoleMethod(MenuBar, attachToCanvas, void, 4, 4, "(GuiCanvas, pos)")
{
   object->attachToCanvas(Sim::findObject(argv[2]), dAtoi(argv[3]));
}

ConsoleMethod(MenuBar, removeFromCanvas, void, 2, 2, "()")
{
   object->removeFromCanvas();
}

ConsoleMethod(MenuBar, insert, void, 4, 4, "(object, pos) insert object at position")
{
   SimObject* inserted = Sim::findObject(argv[2]);
   // An unknown object is ignored here, so insert never receives null from script.
   if (inserted)
      object->insert(inserted, dAtoi(argv[3]));
}

ConsoleMethod(PopupMenu, insertItem, S32, 3, 5, "(pos[, title][, accelerator])")
{
   // Left-out arguments become null rather than empty text: with only a position, argc is 3 and
   // both are null.
   return object->insertItem(dAtoi(argv[2]), argc > 3 ? argv[3] : nullptr, argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(PopupMenu, removeItem, void, 3, 3, "(pos)")
{
   object->removeItem(dAtoi(argv[2]));
}

ConsoleMethod(PopupMenu, insertSubMenu, S32, 5, 5, "(pos, title, subMenu)")
{
   // The cast gives null both for an unknown object and for one that is not a PopupMenu.
   PopupMenu* sub = dynamic_cast<PopupMenu*>(Sim::findObject(argv[4]));
   return object->insertSubMenu(dAtoi(argv[2]), argv[3], sub);
}

ConsoleMethod(PopupMenu, setItem, bool, 4, 5, "(pos, title[, accelerator])")
{
   return object->setItem(dAtoi(argv[2]), argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(PopupMenu, enableItem, void, 4, 4, "(pos, enabled)")
{
   object->enableItem(dAtoi(argv[2]), isTrueText(argv[3]));
}

ConsoleMethod(PopupMenu, checkItem, void, 4, 4, "(pos, checked)")
{
   object->checkItem(dAtoi(argv[2]), isTrueText(argv[3]));
}

ConsoleMethod(PopupMenu, checkRadioItem, void, 5, 5, "(firstPos, lastPos, checkPos)")
{
   object->checkRadioItem(dAtoi(argv[2]), dAtoi(argv[3]), dAtoi(argv[4]));
}

ConsoleMethod(PopupMenu, isItemChecked, bool, 3, 3, "(pos)")
{
   return object->isItemChecked(dAtoi(argv[2]));
}

ConsoleMethod(PopupMenu, getItemCount, S32, 2, 2, "()")
{
   return object->getItemCount();
}

ConsoleMethod(PopupMenu, attachToMenuBar, void, 5, 5, "(GuiCanvas, pos, title)")
{
   object->attachToMenuBar(Sim::findObject(argv[2]), dAtoi(argv[3]), argv[4]);
}

ConsoleMethod(PopupMenu, removeFromMenuBar, void, 2, 2, "()")
{
   object->removeFromMenuBar();
}

ConsoleMethod(PopupMenu, showPopup, void, 3, 5, "(Canvas,[x, y])")
{
   // Each missing coordinate becomes -1 on its own. Giving only x = 50 passes (50, -1), which is
   // not the both -1 case that means the cursor.
   const S32 x = argc > 3 ? dAtoi(argv[3]) : -1;
   const S32 y = argc > 4 ? dAtoi(argv[4]) : -1;
   object->showPopup(Sim::findObject(argv[2]), x, y);
}
