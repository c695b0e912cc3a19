// The dispatcher's console functions: queues, listeners and messages from script.
#include "console/console.h"
#include "util/messaging/dispatcher.h"
#include "util/messaging/message.h"

namespace
{
   Dispatcher::IMessageListener* findListener(const char* name)
   {
      return dynamic_cast<Dispatcher::IMessageListener*>(Sim::findObject(name));
   }
}

ConsoleFunction(isQueueRegistered, bool, 2, 2, "(queueName)")
{
   return Dispatcher::isQueueRegistered(argv[1]);
}

ConsoleFunction(registerMessageQueue, void, 2, 2, "(queueName)")
{
   Dispatcher::registerMessageQueue(argv[1]);
}

ConsoleFunction(unregisterMessageQueue, void, 2, 2, "(queueName)")
{
   Dispatcher::unregisterMessageQueue(argv[1]);
}

ConsoleFunction(registerMessageListener, bool, 3, 3, "(queueName, listener)")
{
   Dispatcher::IMessageListener* listener = findListener(argv[2]);
   if (!listener)
   {
      Con::errorf("registerMessageListener - Unable to find listener object, not an IMessageListener ?!");
      return false;
   }
   return Dispatcher::registerMessageListener(argv[1], listener);
}

ConsoleFunction(unregisterMessageListener, void, 3, 3, "(queueName, listener)")
{
   Dispatcher::IMessageListener* listener = findListener(argv[2]);
   if (!listener)
   {
      Con::errorf("unregisterMessageListener - Unable to find listener object, not an IMessageListener ?!");
      return;
   }
   Dispatcher::unregisterMessageListener(argv[1], listener);
}

ConsoleFunction(dispatchMessage, bool, 3, 4, "(queueName, event, data)")
{
   return Dispatcher::dispatchMessage(argv[1], argv[2], argc > 3 ? argv[3] : "");
}

ConsoleFunction(dispatchMessageObject, bool, 3, 3, "(queueName, message)")
{
   Message* msg = dynamic_cast<Message*>(Sim::findObject(argv[2]));
   if (!msg)
   {
      Con::errorf("dispatchMessageObject - Unable to find message object");
      return false;
   }
   return Dispatcher::dispatchMessageObject(argv[1], msg);
}
