// The CD audio registry's teardown. This build installs no CD audio device.
#include "platform/platformRedBook.h"

void RedBook::destroy()
{
}
