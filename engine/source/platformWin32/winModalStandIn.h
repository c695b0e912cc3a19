// The stand-in for the modal windows of a desktop (message boxes, file and folder dialogs, context menus):
// nothing is shown and nothing waits. Each request is recorded in full and answered at once from the
// scripted answer queue, or, when the queue is empty, from the setting $pref::Platform::modalAnswer:
// "cancel" (the default) cancels, "ok" accepts what the request offers by default.
#pragma once

#include "platform/types.h"

#include <functional>
#include <string>
#include <vector>

namespace ModalStandIn
{
   enum class Kind
   {
      MessageBox,
      OpenFileDialog,
      SaveFileDialog,
      PopupMenu,
   };

   /// Everything a request showed: the fields that do not apply to its kind stay empty.
   struct Request
   {
      Kind kind = Kind::MessageBox;
      std::string title;
      std::string message;
      S32 buttons = -1; ///< message boxes: the button set id
      S32 icon = -1;    ///< message boxes: the icon id
      std::string filters;
      std::string defaultPath;
      std::string defaultFile;
      U32 flags = 0;    ///< dialogs: their style flags
      S32 x = 0, y = 0; ///< pop-up menus: the screen point they open at
      std::vector<std::string> items; ///< pop-up menus: the item texts
   };

   /// How a request is answered.
   struct Answer
   {
      enum Type
      {
         Cancel,
         Accept, ///< the default button, file or item
         Button, ///< message boxes: the button in `button`
         Files,  ///< dialogs: `files` holds one path, or a directory and then the names chosen in it
         Choice, ///< pop-up menus: the item at position `choice`
      } type = Cancel;
      enum Pressed
      {
         Ok,
         CancelButton,
         Retry,
         Yes,
         No,
      } button = Ok;
      std::vector<std::string> files;
      S32 choice = -1;
   };

   void queueAnswer(const Answer& answer);
   void queueButton(Answer::Pressed button);
   void queueFiles(std::vector<std::string> files);
   void queueChoice(S32 position);
   void queueCancel();

   /// Records the request and returns the answer for it.
   Answer answer(const Request& request);

   /// Called with each request while it is up, before it is answered: what lies under a modal window
   /// can be looked at then (tests). Null removes it; reset removes it too.
   void setWhileShown(std::function<void(const Request&)> observer);

   /// The requests made so far, oldest first.
   std::vector<Request> getRequests();
   /// Forgets the queued answers, the recorded requests and the observer.
   void reset();
}
