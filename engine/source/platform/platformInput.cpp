// The input layer's entry points. The keyboard's layout table is the only input state this build starts.
#include "platform/platformInput.h"

#include "windowManager/win32/winKeyboard.h"

void Input::init()
{
   WinKeyboard::buildLayoutTable();
}

void Input::destroy()
{
}

void Input::activate()
{
}

void Input::deactivate()
{
}

bool Input::isActive()
{
   return false;
}

Input::DeviceInputSignal& Input::getDeviceInputSignal()
{
   // Lives for the rest of the process: generators unsubscribe from it when their windows go.
   static DeviceInputSignal* signal = new DeviceInputSignal;
   return *signal;
}
