// The net interface's hooks. This build has neither the interface nor a UDP socket layer, so there is
// nothing to attach and no instance.
#include "sim/netInterface.h"

NetInterface* NetInterface::get()
{
   return nullptr;
}

void NetInterface::attachToSocketLayer()
{
}

void NetInterface::processServer()
{
}

void NetInterface::processClient()
{
}

void NetInterface::checkTimeouts()
{
}
