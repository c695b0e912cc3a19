// JournaledSignal: a Signal whose triggers are recorded into and played back from the journal.
#pragma once

#include "core/util/journal/journal.h"
#include "core/util/tSignal.h"

template <class Signature>
class JournaledSignal;

template <class... Args>
class JournaledSignal<void(Args...)> : public Signal<void(Args...)>
{
public:
   JournaledSignal() { Journal::DeclareFunction(this, &JournaledSignal::journaledTrigger); }
   ~JournaledSignal() { Journal::removeFunction(this, &JournaledSignal::journaledTrigger); }

   /// Triggers through the journal: recorded while recording, ignored while a journal plays (the
   /// journal triggers it instead).
   void trigger(Args... args) { Journal::Call(this, &JournaledSignal::journaledTrigger, args...); }

private:
   void journaledTrigger(Args... args) { Signal<void(Args...)>::trigger(args...); }
};
