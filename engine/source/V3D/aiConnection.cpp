// AIConnection: the move script writes, the move hand-out of the server tick, and aiConnect.
#include "V3D/aiConnection.h"

#include "console/console.h"
#include "console/objects/simSet.h"
#include "core/strings/stringFunctions.h"
#include "math/mMathFn.h"

#include <vector>

// Lets script play a client by writing into the one move the connection owns, which getMoveList
// hands out by pointer. Nothing here resets that move after a hand-out, so a field, trigger or
// free look setting stays in force until it is written again. aiConnect registers a new connection
// first and then calls joinClients, which puts it in the client group before script hears
// "onConnect".
IMPLEMENT_CONOBJECT(AIConnection);

namespace
{
   /// The field of a move a name picks, or null.
   template <class M>
   auto* moveField(M& move, const char* field)
   {
      // The pointer type follows the constness of the move passed in, so the setter gets a
      // writable pointer and the const getter a read-only one from the same table.
      struct Named
      {
         const char* name;
         decltype(&move.x) value;
      };
      const Named fields[] = {{"x", &move.x},     {"y", &move.y},         {"z", &move.z},
                              {"yaw", &move.yaw}, {"pitch", &move.pitch}, {"roll", &move.roll}};
      for (const Named& named : fields)
         if (dStricmp(field, named.name) == 0)
            return named.value;
      // The typed null keeps both return statements deducing the same pointer type; a bare nullptr
      // would not compile here.
      return decltype(&move.x)(nullptr);
   }

   bool isRotation(const char* field)
   {
      return dStricmp(field, "yaw") == 0 || dStricmp(field, "pitch") == 0 || dStricmp(field, "roll") == 0;
   }

   // "true" in any case or a non-zero number counts as true, so "0.5" is true, while "yes" reads
   // as 0 and is false.
   bool scriptBool(const char* text)
   {
      return dStricmp(text, "true") == 0 || dAtof(text) != 0.0;
   }
}

AIConnection::AIConnection()
{
   mAIControlled = true;
}

void AIConnection::getMoveList(Move** moves, U32* count)
{
   *moves = &mMove;
   *count = 1;
}

void AIConnection::setMoveField(const char* field, F32 value)
{
   F32* target = moveField(mMove, field);
   if (!target)
      return;
   if (isRotation(field))
   {
      // Only negative angles are shifted after the clamp: -1 becomes about 5.28, while -7 is first
      // clamped to -2pi and so ends at 0.
      value = mClampF(value, -M_2PI_F, M_2PI_F);
      if (value < 0.0f)
         value += M_2PI_F;
   }
   else
      value = mClampF(value, -1.0f, 1.0f);
   *target = value;
}

F32 AIConnection::getMoveField(const char* field) const
{
   const F32* source = moveField(mMove, field);
   return source ? *source : 0.0f;
}

void AIConnection::setMoveTrigger(S32 index, bool set)
{
   // The index comes straight from script text, so the range test is what keeps the write inside
   // the trigger array.
   if (index >= 0 && index < S32(Move::MaxTriggerKeys))
      mMove.trigger[index] = set;
}

bool AIConnection::getMoveTrigger(S32 index) const
{
   return index >= 0 && index < S32(Move::MaxTriggerKeys) && mMove.trigger[index];
}

void AIConnection::joinClients(S32 argc, const char** argv)
{
   if (SimGroup* clients = Sim::getClientGroup())
      clients->addObject(this);
   mConnectedToScript = true;
   // The null second slot is reserved for the connection's id, which script receives ahead of the
   // caller's arguments.
   std::vector<const char*> call = {"onConnect", nullptr};
   call.insert(call.end(), argv, argv + argc);
   Con::execute(this, S32(call.size()), call.data());
}

// --- script methods --------------------------------------------------------------------------------------

ConsoleFunction(aiConnect, S32, 2, 20,
                "(...)Make a new AIConnection, and pass arguments to the onConnect script callback.")
{
   auto* connection = new AIConnection;
   if (!connection->registerObject())
   {
      delete connection;
      return 0;
   }
   // Skips the function's own name, so "onConnect" gets just the arguments that were given to
   // aiConnect.
   connection->joinClients(argc - 1, argv + 1);
   return connection->isRemoved() ? 0 : S32(connection->getId());
}

ConsoleMethod(AIConnection, setMove, void, 4, 4,
              "(string field, float value)Set a field on the current move.\n\n@param   field One of "
              "{'x','y','z','yaw','pitch','roll'}\n@param   value Value to set field to.")
{
   object->setMoveField(argv[2], F32(dAtof(argv[3])));
}

ConsoleMethod(AIConnection, getMove, F32, 3, 3,
              "(string field)Get the given field of a move.\n\n@param field One of "
              "{'x','y','z','yaw','pitch','roll'}\n@returns The requested field on the current move.")
{
   return object->getMoveField(argv[2]);
}

ConsoleMethod(AIConnection, setFreeLook, void, 3, 3, "(bool isFreeLook)Enable/disable freelook on the current move.")
{
   object->getMove().freeLook = scriptBool(argv[2]);
}

ConsoleMethod(AIConnection, getFreeLook, bool, 2, 2, "getFreeLook()Is freelook on for the current move?")
{
   return object->getMove().freeLook;
}

ConsoleMethod(AIConnection, setTrigger, void, 4, 4, "(int trigger, bool set)Set a trigger.")
{
   object->setMoveTrigger(dAtoi(argv[2]), scriptBool(argv[3]));
}

ConsoleMethod(AIConnection, getTrigger, bool, 4, 4, "(int trigger)Is the given trigger set?")
{
   return object->getMoveTrigger(dAtoi(argv[2]));
}

ConsoleMethod(AIConnection, getAddress, const char*, 2, 2, "")
{
   return "ai:local";
}
