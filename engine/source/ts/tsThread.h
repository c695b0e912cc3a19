// TSThread: one sequence playing on one shape instance: its position, rate, the keyframes around the
// position, the transition from the sequence played before, and the path of the last advance, along
// which triggers fire.
//
// Threads are made, changed and advanced through their instance (TSShapeInstance::addThread,
// setSequence, transitionToSequence, advanceTime...), which keeps its dirty words, transition lists and
// reference pose in step; game code reads the fields and sets only the time scale and blendDisabled.
#pragma once

#include "math/mMatrix.h"
#include "ts/indexSet.h"
#include "ts/tsShape.h"

class TSShapeInstance;

class TSThread
{
public:
   explicit TSThread(TSShapeInstance* owner);
   TSThread(const TSThread&) = delete;
   TSThread& operator=(const TSThread&) = delete;

   S32 getSequence() const { return sequence; }
   /// The position in the transition while in one, else in the sequence.
   F32 getPos() const { return inTransition ? transitionPos : pos; }
   F32 getTimeScale() const { return timeScale; }
   void setTimeScale(F32 scale) { timeScale = scale; }
   /// Seconds into the transition, or into the sequence.
   F32 getTime() const;
   /// Seconds the transition, or the sequence, lasts.
   F32 getDuration() const;
   F32 getScaledDuration() const { return getDuration() / mFabs(timeScale); }
   bool isInTransition() const { return inTransition; }
   const TSShape::Sequence& getSequenceRecord() const;

   /// Moves by a fraction of the sequence (of the transition while in one), recording the path and
   /// firing triggers for path sequences.
   void advancePos(F32 delta);
   /// Plays seq from pos without blending; any transition ends.
   void setSequenceInternal(S32 seq, F32 pos);
   /// Starts playing seq from pos, blending from the current pose over duration seconds; the sequence
   /// moves during the blend only with continuePlay.
   void startTransition(S32 seq, F32 pos, F32 duration, bool continuePlay);

   /// The ground transform of the sequence at a position: identity with translation zero at 0, the
   /// stored ground frames at equal steps up to 1. The identity for a sequence without ground frames.
   void getGround(F32 position, MatrixF* mat) const;

   /// The order threads are animated in: threads of non-blend sequences first, higher priority first.
   /// Negative when a comes before b, 0 when either may come first.
   static S32 comparePriority(const TSThread* a, const TSThread* b);

   /// The two keyframes around a position of a sequence, and where between them it lies; each output
   /// may be null. The keyframes stay within 0..keyframeCount-1 whatever the position.
   static void selectKeyframes(F32 position, const TSShape::Sequence& seq, S32* k1, S32* k2, F32* keyPos);

   /// Fires the triggers passed over by the last advance (pathStart, pathEnd, pathLoops).
   void processTriggers();
   /// Fires the triggers between two positions: forwards when b lies after a, backwards otherwise.
   void fireTriggers(F32 a, F32 b);

   S32 priority = 0;
   TSShapeInstance* owner;
   S32 sequence = 0;
   F32 pos = 0.0f;
   F32 timeScale = 1.0f;
   S32 keyNum1 = 0;
   S32 keyNum2 = 0;
   F32 keyPos = 0.0f;
   /// A blend thread with this set is left out of node animation.
   bool blendDisabled = false;
   bool inTransition = false;
   F32 transitionDuration = 0.0f;
   F32 transitionPos = 0.0f;
   /// +1 or -1: the sign of the time scale when the transition started.
   F32 transitionDirection = 1.0f;
   /// 1 when the new sequence plays on during the transition, 0 when it holds still.
   F32 transitionTargetScale = 1.0f;
   IndexSet oldRotationNodes;
   IndexSet oldTranslationNodes;
   IndexSet oldScaleNodes;
   S32 oldSequence = 0;
   F32 oldPos = 0.0f;
   F32 pathStart = 0.0f;
   F32 pathEnd = 0.0f;
   /// Times the last advance wrapped round a cyclic sequence; negative backwards.
   S32 pathLoops = 0;
   bool makePath = false;

private:
   /// sequence, priority, pos and makePath for a new sequence, and its keyframes.
   void enterSequence(S32 seq, F32 position);
   void updateKeyframes() { selectKeyframes(pos, getSequenceRecord(), &keyNum1, &keyNum2, &keyPos); }
};
