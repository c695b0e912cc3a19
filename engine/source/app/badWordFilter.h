// BadWordFilter: masks unwanted words in chat text. The main loop creates it at start-up and destroys it
// at shutdown. The filter is not built yet: both do nothing, and "pref::enableBadWordFilter" is not bound.
#pragma once

class BadWordFilter
{
public:
   /// Creates the process's filter and binds its preference "pref::enableBadWordFilter".
   static void create();
   static void destroy();
};
