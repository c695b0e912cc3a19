// The answer queue and request record of the modal stand-in.
#include "platformWin32/winModalStandIn.h"

#include "console/console.h"
#include "platform/platformString.h"

#include <deque>
#include <mutex>

namespace
{
   // Answers modal requests from one mutex-guarded state shared by the whole process. The other
   // queue functions build an Answer and hand it to queueAnswer; answer runs the observer, records
   // the request and takes the oldest queued answer, or falls back to the console setting. A
   // request uses up at most one answer, so answers must be queued in the order the requests will
   // come.
   struct StandInState
   {
      std::mutex lock;
      std::deque<ModalStandIn::Answer> answers;
      std::vector<ModalStandIn::Request> requests;
      std::function<void(const ModalStandIn::Request&)> whileShown;
   };

   StandInState& state()
   {
      static StandInState instance;
      return instance;
   }
}

void ModalStandIn::queueAnswer(const Answer& answer)
{
   std::lock_guard<std::mutex> guard(state().lock);
   state().answers.push_back(answer);
}

void ModalStandIn::queueButton(Answer::Pressed button)
{
   Answer a;
   a.type = Answer::Button;
   a.button = button;
   queueAnswer(a);
}

void ModalStandIn::queueFiles(std::vector<std::string> files)
{
   Answer a;
   a.type = Answer::Files;
   a.files = std::move(files);
   queueAnswer(a);
}

void ModalStandIn::queueChoice(S32 position)
{
   Answer a;
   a.type = Answer::Choice;
   a.choice = position;
   queueAnswer(a);
}

void ModalStandIn::queueCancel()
{
   // A default Answer has type Cancel. It still takes a place in the queue, so it overrides an
   // "ok" setting for one request.
   queueAnswer(Answer());
}

ModalStandIn::Answer ModalStandIn::answer(const Request& request)
{
   std::function<void(const Request&)> observer;
   {
      std::lock_guard<std::mutex> guard(state().lock);
      // Copied, so the observer may replace or reset itself while it runs.
      observer = state().whileShown;
   }
   if (observer)
      observer(request); // outside the lock: the observer may queue answers
   Answer result;
   {
      // Locked again only after the observer has run, so an answer it queues can serve this very
      // request.
      std::lock_guard<std::mutex> guard(state().lock);
      state().requests.push_back(request);
      if (!state().answers.empty())
      {
         result = state().answers.front();
         state().answers.pop_front();
         return result;
      }
   }
   // Reached only with an empty queue. Any value but "ok", in upper or lower case, leaves the
   // result at Cancel.
   const char* setting = Con::getVariable("$pref::Platform::modalAnswer");
   if (setting && dStricmp(setting, "ok") == 0)
      result.type = Answer::Accept;
   return result;
}

std::vector<ModalStandIn::Request> ModalStandIn::getRequests()
{
   std::lock_guard<std::mutex> guard(state().lock);
   return state().requests;
}

void ModalStandIn::setWhileShown(std::function<void(const Request&)> observer)
{
   std::lock_guard<std::mutex> guard(state().lock);
   state().whileShown = std::move(observer);
}

void ModalStandIn::reset()
{
   std::lock_guard<std::mutex> guard(state().lock);
   state().answers.clear();
   state().requests.clear();
   state().whileShown = nullptr;
}
