// MoveManager: the script-bound input variables ("$mvForwardAction", "$mvYaw", "$mvTriggerCount0" ...)
// from which the client builds one move per tick. Action maps and scripts write them; MoveList::collectMove
// reads them, and resets the rotation deltas, once per tick. Main thread only.
#pragma once

#include "V3D/move.h"

class MoveManager
{
public:
   static bool mDeviceIsKeyboardMouse;
   static F32 mForwardAction;
   static F32 mBackwardAction;
   static F32 mUpAction;
   static F32 mDownAction;
   static F32 mLeftAction;
   static F32 mRightAction;

   static bool mFreeLook;
   static F32 mPitch;
   static F32 mYaw;
   static F32 mRoll;

   static F32 mPitchUpSpeed;
   static F32 mPitchDownSpeed;
   static F32 mYawLeftSpeed;
   static F32 mYawRightSpeed;
   static F32 mRollLeftSpeed;
   static F32 mRollRightSpeed;

   static F32 mXAxis_L;
   static F32 mYAxis_L;
   /// Bound for scripts; no move reads the right stick.
   static F32 mXAxis_R;
   static F32 mYAxis_R;

   /// Scripts count every press and every release, so an odd count means held.
   static S32 mTriggerCount[Move::MaxTriggerKeys];
   /// The counts the last collected move saw.
   static S32 mPrevTriggerCount[Move::MaxTriggerKeys];

   /// Binds the variables to the console; once, at game start.
   static void init();
};
