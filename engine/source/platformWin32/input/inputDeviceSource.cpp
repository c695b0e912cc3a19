// The device source in use.
#include "platformWin32/input/inputDeviceSource.h"

namespace
{
   // Returns the pointer itself by reference, so get and install share it. Installing destroys the
   // old source, so references from get must not be kept.
   std::unique_ptr<InputDeviceSource::Source>& current()
   {
      static std::unique_ptr<InputDeviceSource::Source> source;
      return source;
   }
}

InputDeviceSource::Source& InputDeviceSource::get()
{
   if (!current())
      current() = createEvdevSource();
   return *current();
}

void InputDeviceSource::install(std::unique_ptr<Source> source)
{
   current() = std::move(source);
}
