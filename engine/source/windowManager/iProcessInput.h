// IProcessInput: what takes a window's input events after the global action map (the GUI canvas).
#pragma once

struct InputEvent;

class IProcessInput
{
public:
   virtual ~IProcessInput() = default;
   /// True when the event was consumed (it goes no further along the road).
   virtual bool processInputEvent(InputEvent& event) = 0;
};
