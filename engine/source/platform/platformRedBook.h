// RedBook: the registry of CD audio devices. The main loop's teardown destroys it. CD audio is not built
// yet: no device is ever installed, and destroying the empty registry does nothing.
#pragma once

class RedBook
{
public:
   /// Closes the open device and deletes every installed one.
   static void destroy();
};
