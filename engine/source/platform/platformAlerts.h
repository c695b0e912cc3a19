// The three standard alert boxes, and the control of their stand-in on this host: boxes never block; a
// box that asks a question takes its answer from a scripted answer queue, and counts as Cancel when the
// queue is empty (a box that cannot be shown counts as Cancel too).
#pragma once

#include "core/util/str.h"
#include "platform/types.h"

namespace Platform
{
   /// An information box with an OK button.
   void AlertOK(const char* title, const char* message);
   /// The same box with OK and Cancel; true when OK was pressed.
   bool alertOKCancel(const char* title, const char* message);
   /// The same box with Retry and Cancel; true when Retry was pressed.
   bool AlertRetry(const char* title, const char* message);

   /// The stand-in's answer queue and a record of the boxes shown. Any thread may use it.
   namespace AlertStandIn
   {
      enum Kind
      {
         OK,
         OKCancel,
         RetryCancel,
      };

      /// Queues the answer for the next box that asks a question: true is OK or Retry, false is Cancel.
      void queueAnswer(bool accept);
      /// Forgets every queued answer.
      void clearAnswers();
      /// Answers still queued.
      U32 getQueuedAnswerCount();

      /// Boxes shown since the process started.
      U32 getShownCount();
      /// The last box shown: its kind, title and message as the box held them (cut to its buffers).
      Kind getLastKind();
      String getLastTitle();
      String getLastMessage();
   }
}
