// RenderPassStateToken and RenderPassStateBin: a bin placed in a pass's render order that lets a token
// change render state at that point of every frame (a render format token switches targets there).
#pragma once

#include "console/objects/simObject.h"
#include "sceneGraph/renderInstance/renderBinManager.h"

class RenderPassStateBin;
class SceneState;

/// The base token does nothing and reports itself disabled; subclasses hold the state they toggle.
class RenderPassStateToken : public SimObject
{
   typedef SimObject Parent;

public:
   static void initPersistFields();

   /// Called where the token's bin renders.
   virtual void process(SceneState* state, RenderPassStateBin* callingBin) {}
   /// Called where the token's bin is cleared, once a frame.
   virtual void reset() {}
   virtual void enable(bool enabled) {}
   virtual bool isEnabled() const { return false; }

   DECLARE_CONOBJECT(RenderPassStateToken);

protected:
   /// The "enabled" field's accessors, shared with subclasses that declare the field again.
   static bool setEnabled(ConsoleObject* object, const char* data);
   static const char* getEnabled(ConsoleObject* object, const char* data);

private:

   /// The "enabled" field reads and writes through enable and isEnabled; this is only its slot.
   bool mEnabledFieldStorage = false;
};

/// Never offered instances (processAddOrder -1e30); renders and clears by calling its token.
class RenderPassStateBin : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   RenderPassStateBin();
   static void initPersistFields();

   S32 addElement(RenderInst*) override { return NotTaken; }
   void sort() override {}
   void render(SceneState* state) override;
   void clear() override;

   RenderPassStateToken* getStateToken() const;
   void setStateToken(SimObject* token);
   void onDeleteNotify(SimObject* object) override;

   DECLARE_CONOBJECT(RenderPassStateBin);

protected:
   /// Held with a delete notification, so a deleted token is let go rather than called.
   SimObject* mStateToken = nullptr;

private:
   static bool setStateTokenField(ConsoleObject* object, const char* data);
};
