// The alert boxes on a host without message boxes: each box is written to standard error and answered
// from the scripted answer queue, so nothing ever waits for a user.
#include "platform/platformAlerts.h"

#include "core/strings/unicode.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace
{
   // The box's own buffers, in UTF-16 units with the terminator: longer texts are cut to fit.
   constexpr U32 TitleUnits = 512;
   constexpr U32 MessageUnits = 1024;

   struct AlertState
   {
      std::mutex lock;
      std::deque<bool> answers;
      U32 shown = 0;
      Platform::AlertStandIn::Kind lastKind = Platform::AlertStandIn::OK;
      String lastTitle;
      String lastMessage;
   };

   AlertState& state()
   {
      static AlertState* instance = new AlertState; // outlives every static destructor that may alert
      return *instance;
   }

   // The text as a box of that many UTF-16 units would show it.
   String cutToUnits(const char* text, U32 units)
   {
      if (!text)
         return String();
      UTF16 wide[MessageUnits];
      convertUTF8toUTF16N(text, U32(dStrlen(text)), wide, units);
      char narrow[MessageUnits * 3 + 1];
      convertUTF16toUTF8(wide, narrow, sizeof(narrow));
      return String(narrow);
   }

   // Shows one box and returns the button pressed: true for OK or Retry, false for Cancel.
   bool showBox(Platform::AlertStandIn::Kind kind, const char* title, const char* message)
   {
      AlertState& s = state();
      const String shownTitle = cutToUnits(title, TitleUnits);
      const String shownMessage = cutToUnits(message, MessageUnits);

      std::lock_guard<std::mutex> guard(s.lock);
      bool accepted = true;
      const char* button = "OK";
      if (kind != Platform::AlertStandIn::OK)
      {
         accepted = false;
         if (!s.answers.empty())
         {
            accepted = s.answers.front();
            s.answers.pop_front();
         }
         button = !accepted ? "Cancel" : kind == Platform::AlertStandIn::RetryCancel ? "Retry" : "OK";
      }
      ++s.shown;
      s.lastKind = kind;
      s.lastTitle = shownTitle;
      s.lastMessage = shownMessage;

      std::fprintf(stderr, "%s: %s [%s]\n", shownTitle.utf8(), shownMessage.utf8(), button);
      std::fflush(stderr);
      return accepted;
   }
}

void Platform::AlertOK(const char* title, const char* message)
{
   showBox(AlertStandIn::OK, title, message);
}

bool Platform::alertOKCancel(const char* title, const char* message)
{
   return showBox(AlertStandIn::OKCancel, title, message);
}

bool Platform::AlertRetry(const char* title, const char* message)
{
   return showBox(AlertStandIn::RetryCancel, title, message);
}

void Platform::AlertStandIn::queueAnswer(bool accept)
{
   std::lock_guard<std::mutex> guard(state().lock);
   state().answers.push_back(accept);
}

void Platform::AlertStandIn::clearAnswers()
{
   std::lock_guard<std::mutex> guard(state().lock);
   state().answers.clear();
}

U32 Platform::AlertStandIn::getQueuedAnswerCount()
{
   std::lock_guard<std::mutex> guard(state().lock);
   return U32(state().answers.size());
}

U32 Platform::AlertStandIn::getShownCount()
{
   std::lock_guard<std::mutex> guard(state().lock);
   return state().shown;
}

Platform::AlertStandIn::Kind Platform::AlertStandIn::getLastKind()
{
   std::lock_guard<std::mutex> guard(state().lock);
   return state().lastKind;
}

String Platform::AlertStandIn::getLastTitle()
{
   std::lock_guard<std::mutex> guard(state().lock);
   return String(state().lastTitle.utf8()); // a copy of its own, so no other thread shares it
}

String Platform::AlertStandIn::getLastMessage()
{
   std::lock_guard<std::mutex> guard(state().lock);
   return String(state().lastMessage.utf8());
}
