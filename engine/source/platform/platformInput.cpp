// The input layer's entry points. This build has no input devices.
#include "platform/platformInput.h"

void Input::init()
{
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
