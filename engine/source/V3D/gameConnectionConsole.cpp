// GameConnection's script methods.
#include "V3D/gameBase.h"
#include "V3D/gameConnection.h"
#include "V3D/gameConnectionEvents.h"
#include "console/console.h"
#include "math/mAngAxis.h"
#include "sfx/sfxProfile.h"

#include <cstdio>
#include <cstdlib>

namespace
{
   // Gives script its handle on a connection through thin wrappers: each converts its string
   // arguments to numbers, flags or objects and calls the matching member. Script's first argument
   // is argv[2], so a declared count of 3 means one argument. Object arguments are looked up by
   // name or id, and the dynamic_cast here turns both an unknown name and an object of another
   // class into null. Failed lookups come back as false or 0 before the connection is touched, and
   // objects are returned as ids.
   GameBase* findGameBase(const char* name)
   {
      return dynamic_cast<GameBase*>(Sim::findObject(name));
   }
}

//-----------------------------------------------------------------------------
// Joining and leaving

ConsoleMethod(GameConnection, setJoinPassword, void, 3, 3, "")
{
   // Kept in the argument object that writeConnectRequest sends, so it must be set before the
   // request is written.
   object->getConnectArguments().setJoinPassword(argv[2]);
}

ConsoleMethod(GameConnection, setConnectArgs, void, 3, 0, "")
{
   // A maximum of 0 leaves the count open. Two script arguments make argc 4, so 2 is passed along
   // with the address of the first one.
   object->getConnectArguments().setConnectArgs(argc - 2, argv + 2);
}

ConsoleMethod(GameConnection, delete, void, 2, 3,
              "(string reason=NULL) Disconnect a client; reason is sent as part of the disconnect packet.")
{
   // The reason must be in place before deleteObject, because onRemove sends it to the client and
   // passes it to onDrop. Without an argument, a reason stored earlier stands.
   if (argc == 3)
      object->setDisconnectReason(argv[2]);
   object->deleteObject();
}

ConsoleMethod(GameConnection, isAIControlled, bool, 2, 2, "")
{
   return object->isAIControlled();
}

ConsoleStaticMethod(GameConnection, getServerConnection, S32, 1, 1, "() Get the server connection if any.")
{
   if (GameConnection* connection = GameConnection::getConnectionToServer())
      return S32(connection->getId());
   // Not a quiet test: each call without a connection logs an error. The result is then -1, not
   // the 0 the object getters below use for none.
   Con::errorf("GameConnection::getServerConnection - no connection available.");
   return -1;
}

//-----------------------------------------------------------------------------
// Control and camera objects, the view

ConsoleMethod(GameConnection, setControlObject, bool, 3, 3, "(ShapeBase object)")
{
   GameBase* target = findGameBase(argv[2]);
   // An unknown name leaves the present control object in place, so this method cannot be used to
   // clear it.
   if (!target)
      return false;
   object->setControlObject(target);
   return true;
}

ConsoleMethod(GameConnection, getControlObject, S32, 2, 2, "")
{
   GameBase* control = object->getControlObject();
   return control ? S32(control->getId()) : 0;
}

ConsoleMethod(GameConnection, setCameraObject, S32, 3, 3, "")
{
   NetObject* target = dynamic_cast<NetObject*>(Sim::findObject(argv[2]));
   if (!target)
      return 0;
   // A network object that is not a GameBase arrives here as null, which acts like
   // clearCameraObject, and the result is still 1. Only a failed lookup leaves the camera as it
   // was.
   object->setCameraObject(dynamic_cast<GameBase*>(target));
   return 1;
}

ConsoleMethod(GameConnection, getCameraObject, S32, 2, 2, "")
{
   // Gives the object actually viewed through, not the one last set: with a control object and
   // first person on, that is the control object even if a camera object is set.
   GameBase* camera = object->getCameraObject();
   return camera ? S32(camera->getId()) : 0;
}

ConsoleMethod(GameConnection, clearCameraObject, void, 2, 2, "")
{
   object->setCameraObject(nullptr);
}

ConsoleMethod(GameConnection, isControlObjectRotDampedCamera, bool, 2, 2, "")
{
   // Only the free camera damps its rotation, and no camera class is part of the game yet.
   return false;
}

ConsoleMethod(GameConnection, setControlCameraFov, void, 3, 3, "(int newFOV)Set new FOV in degrees.")
{
   // The member clamps to [1, 179], so 200 from script becomes 179.
   object->setControlCameraFov(F32(dAtof(argv[2])));
}

ConsoleMethod(GameConnection, getControlCameraFov, F32, 2, 2, "")
{
   F32 fov = 0.0f;
   // 0 lies outside the range the setter clamps to, so script can read it as having nothing to
   // view through.
   return object->getControlCameraFov(&fov) ? fov : 0.0f;
}

ConsoleMethod(GameConnection, isFirstPerson, bool, 2, 2, "() True if this connection is in first person mode.")
{
   // Reports the blend, not the last request: partway through a change, at 0.4 say, the answer is
   // false.
   return object->isFirstPerson();
}

ConsoleMethod(GameConnection, setFirstPerson, void, 3, 3,
              "(bool firstPerson) Sets this connection into or out of first person mode.")
{
   object->setFirstPerson(stringToBool(argv[2]));
}

ConsoleMethod(GameConnection, chaseCam, bool, 3, 3, "(int size)")
{
   // The ring is shared by the whole process, so it does not matter which connection is asked. A
   // size of 0 turns the delay off and returns false, which is not a failure.
   return GameConnection::setChaseCamSize(dAtoi(argv[2]));
}

ConsoleMethod(GameConnection, setBlackOut, void, 4, 4, "(bool doFade, int timeMS)")
{
   object->setBlackOut(stringToBool(argv[2]), dAtoi(argv[3]));
}

ConsoleMethod(GameConnection, play2D, bool, 3, 3, "(SFXProfile ap)")
{
   SFXProfile* profile = dynamic_cast<SFXProfile*>(Sim::findObject(argv[2]));
   // A profile outside the datablock ids cannot be named to the client.
   if (!isSendableProfile(profile))
      return false;
   object->play2D(profile);
   return true;
}

ConsoleMethod(GameConnection, play3D, bool, 4, 4, "(SFXProfile ap, Transform pos)")
{
   SFXProfile* profile = dynamic_cast<SFXProfile*>(Sim::findObject(argv[2]));
   if (!isSendableProfile(profile))
      return false;
   // These defaults stand for whatever sscanf does not reach: "10 20 5" sets the position and
   // keeps the z axis with angle 0, which means no rotation.
   Point3F position(0.0f, 0.0f, 0.0f);
   Point3F axis(0.0f, 0.0f, 1.0f);
   F32 angle = 0.0f;
   std::sscanf(argv[3], "%g %g %g %g %g %g %g", &position.x, &position.y, &position.z, &axis.x, &axis.y, &axis.z,
               &angle);
   MatrixF transform;
   AngAxisF(axis, angle).setMatrix(&transform);
   // Written after the rotation, so it holds whatever setMatrix leaves in the translation part.
   transform.setPosition(position);
   object->play3D(profile, &transform);
   return true;
}

ConsoleMethod(GameConnection, activateGhosting, void, 2, 2, "")
{
   object->activateGhosting();
}

ConsoleMethod(GameConnection, resetGhosting, void, 2, 2, "")
{
   object->resetGhosting();
}

ConsoleMethod(GameConnection, listClassIDs, void, 2, 2,
              "() List all of the classes that this connection knows about, and what their IDs are. Useful for "
              "debugging network problems.")
{
   Con::printf("--------------- Class ID Listing ----------------");
   Con::printf(" id    |   name");
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
   {
      const S32 id = rep->getClassId(object->getNetClassGroup());
      // A negative id marks a class without a number in this connection's class group. The format
      // pads with zeros, so id 12 prints as 0000012.
      if (id >= 0)
         Con::printf("%7.7d| %s", id, rep->getClassName());
   }
}

//-----------------------------------------------------------------------------
// Datablocks and the mission

ConsoleMethod(GameConnection, transmitDataBlocks, void, 3, 3, "(int sequence)")
{
   // The number comes back in onDataBlocksDone, but only while it is the latest: after a call with
   // 3 and then 4, the client's answer to 3 is ignored.
   object->transmitDataBlocks(dAtoi(argv[2]));
}

ConsoleMethod(GameConnection, setMissionCRC, void, 3, 3, "(int CRC)")
{
   // The CRC travels from server to client only, so the call does nothing on the client's end.
   if (object->isConnectionToServer())
      return;
   // Parsed in 64 bits because an unsigned CRC can exceed 2147483647; "4294967295" and "-1" both
   // end up as the same 32 bits.
   object->postNetEvent(new SetMissionCRCEvent(U32(std::strtoll(argv[2], nullptr, 10))));
}

//-----------------------------------------------------------------------------
// Demos

ConsoleMethod(GameConnection, startRecording, void, 3, 3, "(string fileName)records the network connection to a demo file.")
{
   char fileName[1024];
   // If the name cannot be expanded, no recording starts and script gets no result to tell it so.
   if (Con::expandScriptFilename(fileName, sizeof(fileName), argv[2]))
      object->startDemoRecord(fileName);
}

ConsoleMethod(GameConnection, stopRecording, void, 2, 2, "()stops the demo recording.")
{
   object->stopRecording();
}

ConsoleMethod(GameConnection, playDemo, bool, 3, 3, "(string demoFileName)plays a previously recorded demo.")
{
   char fileName[1024];
   // A name that cannot be expanded still goes to playDemo, as an empty one, so failure takes a
   // single path. That path deletes the connection, so script must not use the object after a
   // false result.
   if (!Con::expandScriptFilename(fileName, sizeof(fileName), argv[2]))
      fileName[0] = 0;
   return object->playDemo(fileName);
}

ConsoleMethod(GameConnection, isDemoPlaying, bool, 2, 2, "isDemoPlaying();")
{
   return object->isPlayingBack();
}

ConsoleMethod(GameConnection, isDemoRecording, bool, 2, 2, "()")
{
   return object->isRecording();
}
