// Message boxes over the modal stand-in, and the messageBox console function.
#include "platform/nativeDialogs/msgBox.h"

#include "console/console.h"
#include "platform/platformString.h"
#include "platformWin32/winModalStandIn.h"
#include "platformWin32/winModalWindowState.h"

#include <algorithm>

namespace
{
   struct NamedId
   {
      const char* name;
      S32 id;
   };

   const NamedId sButtonSets[] = {
      {"Ok", MBOk},
      {"OkCancel", MBOkCancel},
      {"RetryCancel", MBRetryCancel},
      {"SaveDontSave", MBSaveDontSave},
      {"SaveDontSaveCancel", MBSaveDontSaveCancel},
   };

   const NamedId sIcons[] = {
      {"Information", MIInformation},
      {"Warning", MIWarning},
      {"Stop", MIStop},
      {"Question", MIQuestion},
   };

   template <size_t N>
   S32 lookUp(const NamedId (&table)[N], const char* name, S32 fallback)
   {
      // Case is ignored, and a null or unknown name gives the fallback: from the console function
      // "retrycancel" finds MBRetryCancel, while "YesNo" ends as MBOkCancel.
      if (name)
         for (const NamedId& entry : table)
            if (dStricmp(entry.name, name) == 0)
               return entry.id;
      return fallback;
   }

   using Pressed = ModalStandIn::Answer::Pressed;

   // The buttons of a set; an id without a row gives a box with OK alone.
   std::vector<Pressed> buttonsOf(S32 buttons)
   {
      switch (buttons)
      {
      case MBOkCancel:
         return {Pressed::Ok, Pressed::CancelButton};
      case MBRetryCancel:
         return {Pressed::Retry, Pressed::CancelButton};
      case MBSaveDontSave:
         return {Pressed::Yes, Pressed::No};
      case MBSaveDontSaveCancel:
         return {Pressed::Yes, Pressed::No, Pressed::CancelButton};
      default:
         return {Pressed::Ok};
      }
   }

   S32 resultOf(Pressed pressed)
   {
      switch (pressed)
      {
      case Pressed::Ok:
      // Yes shares its result with Ok, so a caller can test for MROk whichever set it showed.
      case Pressed::Yes:
         return MROk;
      case Pressed::CancelButton:
         return MRCancel;
      case Pressed::Retry:
         return MRRetry;
      case Pressed::No:
         return MRDontSave;
      }
      return MRNone;
   }
}

S32 Platform::messageBox(const char* title, const char* message, S32 buttons, S32 icon)
{
   ModalWindowState modal;

   ModalStandIn::Request request;
   request.kind = ModalStandIn::Kind::MessageBox;
   request.title = title ? title : "";
   request.message = message ? message : "";
   request.buttons = buttons;
   request.icon = icon;
   const ModalStandIn::Answer answer = ModalStandIn::answer(request);

   const std::vector<Pressed> offered = buttonsOf(buttons);
   auto isOffered = [&](Pressed p) { return std::find(offered.begin(), offered.end(), p) != offered.end(); };
   switch (answer.type)
   {
   case ModalStandIn::Answer::Button:
      return isOffered(answer.button) ? resultOf(answer.button) : S32(MRNone);
   case ModalStandIn::Answer::Accept:
      // Accept presses the first button, so the order in buttonsOf matters: MBRetryCancel gives
      // MRRetry and MBSaveDontSave gives MROk.
      return resultOf(offered.front());
   default:
      // Dismissed: Cancel where the box has one; a box with OK alone closes with OK; a Yes/No box has no
      // way to be dismissed, so no button of it counts as pressed.
      if (isOffered(Pressed::CancelButton))
         return MRCancel;
      return buttons == MBSaveDontSave ? S32(MRNone) : S32(MROk);
   }
}

ConsoleFunction(messageBox, S32, 3, 5, "(title, message[, buttons[, icon]])")
{
   // argc counts the function name too, so the optional button set is argv[3] and exists only when
   // argc is at least 4.
   const S32 buttons = lookUp(sButtonSets, argc > 3 ? argv[3] : nullptr, MBOkCancel);
   const S32 icon = lookUp(sIcons, argc > 4 ? argv[4] : nullptr, MIInformation);
   return Platform::messageBox(argv[1], argv[2], buttons, icon);
}
