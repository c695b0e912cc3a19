// NetAddress: the network address record every networking layer passes around.
#pragma once

#include "platform/types.h"

struct NetAddress
{
   enum Type
   {
      IPAddress = 0,
   };

   S32 type = IPAddress;
   U8 ip[4] = {0, 0, 0, 0};   ///< IPv4 address, first octet first
   U8 node[6] = {0, 0, 0, 0, 0, 0};
   U16 port = 0;              ///< host byte order
};
