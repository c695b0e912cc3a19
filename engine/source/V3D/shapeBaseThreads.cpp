// ShapeBase's script threads: four animations of the shape that script plays, stops, pauses and turns
// round, replayed on clients from the ghost update, with their script methods.
#include "V3D/shapeBase.h"

#include "console/console.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

namespace
{
   // A sequence out of range counts as not cyclic.
   bool isCyclic(const TSShape* shape, S32 sequence)
   {
      return sequence >= 0 && sequence < S32(shape->sequences.size()) &&
             (shape->sequences[sequence].flags & TSShape::Sequence::Cyclic) != 0;
   }

   // Leaves the thread running at scale 1. updateThread, its one user, sets the wanted scale after
   // each jump, and has to, or a held thread would start to move.
   void jumpTo(TSShapeInstance* instance, TSThread* thread, F32 position)
   {
      thread->setTimeScale(1.0f);
      instance->setPos(thread, position);
   }
} // namespace

// Puts a sequence on a slot. With reset it plays from the start at normal speed; without it the
// slot's state, scale and position are kept, as readThreads needs after storing what the server
// sent. The slot must be below MaxScriptThreads, since it indexes the array directly.
bool ShapeBase::setThreadSequence(U32 slot, S32 sequence, bool reset)
{
   Thread& st = mScriptThread[slot];
   // A sequence already playing carries on from where it is, even when a reset is asked for.
   if (st.thread && st.sequence == sequence && st.state == Thread::Play)
      return true;
   if (sequence < 0 || sequence > MaxThreadSequence)
      return false;

   setMaskBits(ThreadMaskN << slot);
   st.sequence = sequence;
   if (reset)
   {
      st.state = Thread::Play;
      st.timescale = 1.0f;
      st.atEnd = false;
      st.position = 0.0f;
   }
   // A sequence the shape does not have is still stored and marked to send, but no thread is set
   // to it.
   if (mShapeInstance && sequence < S32(mShapeInstance->getShape()->sequences.size()))
   {
      if (!st.thread)
         st.thread = mShapeInstance->addThread();
      if (st.thread)
      {
         // The thread starts at 0, and updateThread then moves it to the stored position, if there
         // is one, and sets its speed.
         mShapeInstance->setSequence(st.thread, sequence, 0.0f);
         updateThread(st);
      }
   }
   return true;
}

// Brings the instance's thread into line with the slot's fields. A position of -1 means no jump,
// so the thread stays where it is, except that Stop rewinds it.
void ShapeBase::updateThread(Thread& st)
{
   if (!st.thread || !mShapeInstance)
      return;
   switch (st.state)
   {
   case Thread::Play:
      if (st.atEnd)
      {
         // Held at whichever end it ran into.
         jumpTo(mShapeInstance, st.thread, st.timescale > 0.0f ? 1.0f : 0.0f);
         st.thread->setTimeScale(0.0f);
         // Having run into its end, the slot becomes stopped, so a later playThread is a change of
         // state and not refused as already playing.
         st.state = Thread::Stop;
      }
      else
      {
         if (st.position != -1.0f)
            jumpTo(mShapeInstance, st.thread, st.position);
         st.thread->setTimeScale(st.timescale);
      }
      break;
   case Thread::Stop:
      // Stop rewinds to the start, then shares Pause's steps. With a stored position of 0.5 it
      // therefore ends up held at 0.5 and not at 0.
      jumpTo(mShapeInstance, st.thread, 0.0f);
      [[fallthrough]];
   case Thread::Pause:
      if (st.position != -1.0f)
         jumpTo(mShapeInstance, st.thread, st.position);
      st.thread->setTimeScale(0.0f);
      break;
   }
}

namespace
{
   /// playThread, stopThread and pauseThread: a slot with a sequence enters the state.
   bool enterState(ShapeBase* object, ShapeBase::Thread& st, U32 state, U32 mask)
   {
      if (st.sequence == -1 || st.state == state)
         return false;
      // The bit is set only for a real change, so asking again for the same state sends nothing
      // and returns false.
      object->setMaskBits(mask);
      st.state = state;
      object->updateThread(st);
      return true;
   }
} // namespace

bool ShapeBase::playThread(U32 slot)
{
   return enterState(this, mScriptThread[slot], Thread::Play, ThreadMaskN << slot);
}

bool ShapeBase::stopThread(U32 slot)
{
   return enterState(this, mScriptThread[slot], Thread::Stop, ThreadMaskN << slot);
}

bool ShapeBase::pauseThread(U32 slot)
{
   return enterState(this, mScriptThread[slot], Thread::Pause, ThreadMaskN << slot);
}

// Turns the animation round by the sign of its scale and keeps its speed: 2 becomes -2. A scale of
// 0 counts as forward.
bool ShapeBase::setThreadDir(U32 slot, bool forward)
{
   Thread& st = mScriptThread[slot];
   if (st.sequence == -1)
      return false;
   if (forward == (st.timescale >= 0.0f))
      return true;
   setMaskBits(ThreadMaskN << slot);
   st.timescale = -st.timescale;
   // The end it reached lies behind it once the direction is turned, so the mark is dropped.
   st.atEnd = false;
   updateThread(st);
   return true;
}

bool ShapeBase::setThreadTimeScale(U32 slot, F32 timeScale)
{
   Thread& st = mScriptThread[slot];
   if (st.sequence == -1)
      return false;
   if (st.timescale == timeScale)
      return true;
   setMaskBits(ThreadMaskN << slot);
   st.timescale = timeScale;
   updateThread(st);
   return true;
}

// Looks for threads that have reached their end, then moves each one on by dt. The test comes
// before the move, so an end reached in this call is reported in the next one.
void ShapeBase::advanceThreads(F32 dt)
{
   if (!mShapeInstance)
      return;
   for (U32 slot = 0; slot < MaxScriptThreads; slot++)
   {
      Thread& st = mScriptThread[slot];
      if (!st.thread)
         continue;
      // A scale of 1 ends at position 1, a scale of -1 at position 0. Cyclic sequences have no
      // end, and atEnd keeps the end from being reported twice.
      if (!isCyclic(mShapeInstance->getShape(), st.sequence) && !st.atEnd &&
          (st.timescale > 0.0f ? st.thread->getPos() >= 1.0f : st.thread->getPos() <= 0.0f))
      {
         // The slot is settled before script hears of it, so whatever onEndSequence sets on the
         // slot is not overwritten afterwards.
         st.atEnd = true;
         updateThread(st);
         if (isServerObject() && mDataBlock)
         {
            char slotText[16];
            dSprintf(slotText, sizeof(slotText), "%d", S32(slot));
            Con::executef4(mDataBlock, "onEndSequence", getIdString(), slotText);
         }
      }
      // The script may have changed the datablock, and with it the instance and its threads.
      if (st.thread && mShapeInstance)
         mShapeInstance->advanceTime(dt, st.thread);
   }
}

// Carries the slots over to a new shape by sequence name, since the numbers may differ: a "run"
// that was 3 may now be 5. A name the new shape lacks empties the slot.
void ShapeBase::rebindThreads(const TSShape* previousShape, bool hadThread[MaxScriptThreads])
{
   const TSShape* shape = getShape();
   for (U32 slot = 0; slot < MaxScriptThreads; slot++)
   {
      Thread& st = mScriptThread[slot];
      st.thread = nullptr; // it lived on the instance just replaced
      if (st.sequence == -1)
         continue;
      const bool named = previousShape && st.sequence < S32(previousShape->sequences.size());
      const S32 nameIndex = named ? previousShape->sequences[st.sequence].nameIndex : -1;
      st.sequence = nameIndex >= 0 && nameIndex < S32(previousShape->names.size())
                       ? shape->findSequence(previousShape->getName(nameIndex))
                       : -1;
      // A slot that had a thread starts its sequence again from the beginning, while one without
      // keeps its stored state.
      if (st.sequence != -1)
         setThreadSequence(slot, st.sequence, hadThread[slot]);
   }
}

// --- script methods ------------------------------------------------------------------------------------


ConsoleMethod(ShapeBase, playThread, bool, 3, 4, "(int slot, string sequenceName)")
{
   U32 slot;
   if (!ShapeBase::scriptSlot(argv[2], ShapeBase::MaxScriptThreads, &slot))
      return false;
   // Without a name the slot's present sequence is played, which gives false if the slot is empty
   // or already playing.
   if (argc == 3)
      return object->playThread(slot);
   const TSShape* shape = object->getShape();
   if (!shape)
      return false;
   const S32 sequence = shape->findSequence(String(argv[3]));
   if (sequence == -1)
      return false;
   return object->setThreadSequence(slot, sequence, true);
}

ConsoleMethod(ShapeBase, setThreadDir, bool, 4, 4, "(int slot, bool isForward)")
{
   U32 slot;
   // The slot number is checked first, and && keeps the unset variable from being used when that
   // check fails.
   return ShapeBase::scriptSlot(argv[2], ShapeBase::MaxScriptThreads, &slot) &&
          object->setThreadDir(slot, stringToBool(argv[3]));
}

ConsoleMethod(ShapeBase, setThreadTimeScale, bool, 4, 4, "( int pSlot, float pTimeScale )")
{
   U32 slot;
   return ShapeBase::scriptSlot(argv[2], ShapeBase::MaxScriptThreads, &slot) &&
          object->setThreadTimeScale(slot, dAtof(argv[3]));
}

ConsoleMethod(ShapeBase, stopThread, bool, 3, 3, "(int slot)")
{
   U32 slot;
   return ShapeBase::scriptSlot(argv[2], ShapeBase::MaxScriptThreads, &slot) && object->stopThread(slot);
}

ConsoleMethod(ShapeBase, pauseThread, bool, 3, 3, "(int slot)")
{
   U32 slot;
   return ShapeBase::scriptSlot(argv[2], ShapeBase::MaxScriptThreads, &slot) && object->pauseThread(slot);
}
