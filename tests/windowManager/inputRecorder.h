// What the input tests listen with: a recorder of a window's input signals, and an input consumer that
// keeps the engine events it is offered (and consumes those it is told to).
#pragma once

#include "platform/event.h"
#include "windowManager/iProcessInput.h"
#include "windowManager/platformWindow.h"

#include <functional>
#include <vector>

namespace windowTest
{
   // Field order matters, as the tests brace-initialise these: {0, WindowAction::Make, 33} is no
   // modifiers, a make, key 33. The defaulted comparison covers all three fields, so whole vectors
   // of records can be compared at once.
   struct KeyRecord
   {
      U32 modifiers, action;
      U16 key;
      bool operator==(const KeyRecord&) const = default;
   };

   struct MouseRecord
   {
      U32 modifiers;
      S32 x, y;
      bool relative;
   };

   struct ButtonRecord
   {
      U32 action;
      U16 button;
      bool operator==(const ButtonRecord&) const = default;
   };

   // Each signal appends to a vector of its own. Order is kept within one kind, but the order
   // between, say, a key and a character is not recorded.
   class SignalRecorder
   {
   public:
      // The window must outlive the recorder, because the destructor goes back through the same
      // pointer to unsubscribe.
      explicit SignalRecorder(PlatformWindow* window) : mWindow(window)
      {
         window->keySignal.notify(this, &SignalRecorder::onKey);
         window->charSignal.notify(this, &SignalRecorder::onChar);
         window->mouseMoveSignal.notify(this, &SignalRecorder::onMouse);
         window->buttonSignal.notify(this, &SignalRecorder::onButton);
         window->wheelSignal.notify(this, &SignalRecorder::onWheel);
         window->appSignal.notify(this, &SignalRecorder::onApp);
      }
      // Mirrors the constructor pair by pair. A signal added there must be removed here too, or
      // the window would go on calling a destroyed recorder.
      ~SignalRecorder()
      {
         mWindow->keySignal.remove(this, &SignalRecorder::onKey);
         mWindow->charSignal.remove(this, &SignalRecorder::onChar);
         mWindow->mouseMoveSignal.remove(this, &SignalRecorder::onMouse);
         mWindow->buttonSignal.remove(this, &SignalRecorder::onButton);
         mWindow->wheelSignal.remove(this, &SignalRecorder::onWheel);
         mWindow->appSignal.remove(this, &SignalRecorder::onApp);
      }
      // Drops what was heard but stays subscribed, so one recorder can serve several cases in a
      // row.
      void clear()
      {
         keys.clear();
         chars.clear();
         moves.clear();
         buttons.clear();
         wheels.clear();
         apps.clear();
      }

      std::vector<KeyRecord> keys;
      std::vector<U16> chars;
      std::vector<MouseRecord> moves;
      std::vector<ButtonRecord> buttons;
      std::vector<S32> wheels;
      std::vector<S32> apps;

   private:
      void onKey(WindowId, U32 modifiers, U32 action, U16 key) { keys.push_back({modifiers, action, key}); }
      void onChar(WindowId, U32, U16 character) { chars.push_back(character); }
      void onMouse(WindowId, U32 modifiers, S32 x, S32 y, bool relative) { moves.push_back({modifiers, x, y, relative}); }
      void onButton(WindowId, U32, U32 action, U16 button) { buttons.push_back({action, button}); }
      // Only the vertical amount is kept; the other S32 is ignored.
      void onWheel(WindowId, U32, S32, S32 vertical) { wheels.push_back(vertical); }
      void onApp(WindowId, S32 code) { apps.push_back(code); }

      PlatformWindow* mWindow;
   };

   /// An input consumer that keeps every event it is offered; consume decides which it takes.
   class RecordingConsumer : public IProcessInput
   {
   public:
      // The event is stored before consume is asked, so refused events are kept as well. An empty
      // consume is tested first, since calling an empty std::function throws; the consumer then
      // takes nothing.
      bool processInputEvent(InputEvent& event) override
      {
         events.push_back(event);
         return consume && consume(event);
      }
      std::vector<InputEvent> events;
      std::function<bool(const InputEvent&)> consume;
   };
}
