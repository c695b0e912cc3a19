// The names of the socket errors, keyed by their WinSock numbers (the numbers scripts and logs show).
#include "platform/platformNet.h"

const char* Net::errorName(S32 errorNumber)
{
   switch (errorNumber)
   {
      case 10013: return "WSAEACCES";
      case 10014: return "WSAEFAULT";
      case 10022: return "WSAEINVAL";
      case 10035: return "WSAEWOULDBLOCK";
      case 10036: return "WSAEINPROGRESS";
      case 10037: return "WSAEALREADY";
      case 10038: return "WSAENOTSOCK";
      case 10047: return "WSAEAFNOSUPPORT";
      case 10048: return "WSAEADDRINUSE";
      case 10049: return "WSAEADDRNOTAVAIL";
      case 10050: return "WSAENETDOWN";
      case 10051: return "WSAENETUNREACH";
      case 10055: return "WSAENOBUFS";
      case 10056: return "WSAEISCONN";
      case 10060: return "WSAETIMEDOUT";
      case 10065: return "WSAEHOSTUNREACH";
      case 10093: return "WSANOTINITIALISED";
      default: return "Unknown";
   }
}
