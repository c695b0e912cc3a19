// MoveManager: the input variables and their console names.
#include "V3D/moveManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"

// Holds the input state from which client moves are built and opens it to scripts by name. init
// gives the console the address of each bound variable, so a script's assignment lands directly in
// the value that MoveList::collectMove reads. A value stays as it is from tick to tick until a
// script or collectMove changes it.
bool MoveManager::mDeviceIsKeyboardMouse = false;
F32 MoveManager::mForwardAction = 0.0f;
F32 MoveManager::mBackwardAction = 0.0f;
F32 MoveManager::mUpAction = 0.0f;
F32 MoveManager::mDownAction = 0.0f;
F32 MoveManager::mLeftAction = 0.0f;
F32 MoveManager::mRightAction = 0.0f;

bool MoveManager::mFreeLook = false;
// Rotation gathered since the last move; collectMove adds it once and sets it back to zero.
F32 MoveManager::mPitch = 0.0f;
F32 MoveManager::mYaw = 0.0f;
F32 MoveManager::mRoll = 0.0f;

// Turn per move while held: collectMove adds these to every move without resetting them.
F32 MoveManager::mPitchUpSpeed = 0.0f;
F32 MoveManager::mPitchDownSpeed = 0.0f;
F32 MoveManager::mYawLeftSpeed = 0.0f;
F32 MoveManager::mYawRightSpeed = 0.0f;
F32 MoveManager::mRollLeftSpeed = 0.0f;
F32 MoveManager::mRollRightSpeed = 0.0f;

// Added to the digital actions, so key and stick input sum before the move is clamped.
F32 MoveManager::mXAxis_L = 0.0f;
F32 MoveManager::mYAxis_L = 0.0f;
F32 MoveManager::mXAxis_R = 0.0f;
F32 MoveManager::mYAxis_R = 0.0f;

// Both arrays start equal and even, so the first move has no trigger down unless a script has
// counted a press.
S32 MoveManager::mTriggerCount[Move::MaxTriggerKeys] = {};
S32 MoveManager::mPrevTriggerCount[Move::MaxTriggerKeys] = {};

void MoveManager::init()
{
   Con::addVariable("mvForwardAction", TypeF32, &mForwardAction);
   Con::addVariable("mvBackwardAction", TypeF32, &mBackwardAction);
   Con::addVariable("mvUpAction", TypeF32, &mUpAction);
   Con::addVariable("mvDownAction", TypeF32, &mDownAction);
   Con::addVariable("mvLeftAction", TypeF32, &mLeftAction);
   Con::addVariable("mvRightAction", TypeF32, &mRightAction);

   Con::addVariable("mvFreeLook", TypeBool, &mFreeLook);
   Con::addVariable("mvDeviceIsKeyboardMouse", TypeBool, &mDeviceIsKeyboardMouse);
   Con::addVariable("mvPitch", TypeF32, &mPitch);
   Con::addVariable("mvYaw", TypeF32, &mYaw);
   Con::addVariable("mvRoll", TypeF32, &mRoll);
   Con::addVariable("mvPitchUpSpeed", TypeF32, &mPitchUpSpeed);
   Con::addVariable("mvPitchDownSpeed", TypeF32, &mPitchDownSpeed);
   Con::addVariable("mvYawLeftSpeed", TypeF32, &mYawLeftSpeed);
   Con::addVariable("mvYawRightSpeed", TypeF32, &mYawRightSpeed);
   Con::addVariable("mvRollLeftSpeed", TypeF32, &mRollLeftSpeed);
   Con::addVariable("mvRollRightSpeed", TypeF32, &mRollRightSpeed);

   Con::addVariable("mvXAxis_L", TypeF32, &mXAxis_L);
   Con::addVariable("mvYAxis_L", TypeF32, &mYAxis_L);
   Con::addVariable("mvXAxis_R", TypeF32, &mXAxis_R);
   Con::addVariable("mvYAxis_R", TypeF32, &mYAxis_R);

   static const char* const triggerNames[Move::MaxTriggerKeys] = {
      "mvTriggerCount0", "mvTriggerCount1", "mvTriggerCount2", "mvTriggerCount3", "mvTriggerCount4",
      "mvTriggerCount5", "mvTriggerCount6", "mvTriggerCount7", "mvTriggerCount8"};
   // Only the running counts are bound. The previous counts belong to collectMove, which compares
   // the two to find presses.
   for (U32 i = 0; i < Move::MaxTriggerKeys; ++i)
      Con::addVariable(triggerNames[i], TypeS32, &mTriggerCount[i]);
}
