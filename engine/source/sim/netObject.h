// NetObject: the base of every simulation object that can be replicated to clients. It keeps the object's
// dirty mask (the state groups changed since they were last sent) on a process-wide dirty list, the flags
// that say whether it is a ghost, ghostable, always or only locally in scope, the links between a server
// object and its in-process client ghost, and the operations a replicated class overrides to prioritise,
// pack, unpack and scope its state.
//
// Each connection that ghosts the object holds one record for it (GhostInfo, see netConnection.h); the
// object keeps the head of that list, so a change, a removal or the end of scope-always reaches every
// connection. Main thread only; the dirty list is process-wide.
#pragma once

#include "console/objects/simObject.h"

#include "math/mPoint3.h"

class BitStream;
class NetConnection;
struct GhostInfo;

/// What a client can see, filled by its scope object each packet.
struct CameraScopeQuery
{
   class SimObject* camera = nullptr;
   Point3F pos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F orientation = Point3F(0.0f, 1.0f, 0.0f);
   F32 fov = 0.785375f;
   F32 sinFov = 0.7071f;
   F32 cosFov = 0.7071f;
   F32 visibleDistance = 1.0f;
};

class NetObject : public SimObject
{
   typedef SimObject Parent;

public:
   enum NetFlags : U32
   {
      IsGhost = 1 << 1,      ///< a client copy
      ScopeAlways = 1 << 6,  ///< ghosted to every client before normal ghosting ("GhostAlwaysSet")
      ScopeLocal = 1 << 7,   ///< scoped to in-process connections only
      Ghostable = 1 << 8,    ///< may be ghosted at all
      MaxNetFlagBit = 15,    ///< the low 16 bits are the base's; a ghost from a packet starts with them clear
   };

   NetObject();
   ~NetObject() override;

   /// Marks state groups changed; the first bits put the object on the dirty list.
   virtual void setMaskBits(U32 orMask);
   /// Forgets changes, leaving the dirty list when nothing is left.
   virtual void clearMaskBits(U32 orMask);
   /// The bits to mark on one connection; the base keeps them all.
   virtual U32 filterMaskBits(U32 mask, NetConnection* connection);
   /// The base's priority grows with the updates skipped: skips x 0.1.
   virtual F32 getUpdatePriority(CameraScopeQuery* focusObject, U32 updateMask, S32 updateSkips);
   /// Writes the masked state; returns the bits not sent. The base writes nothing.
   virtual U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream);
   virtual void unpackUpdate(NetConnection* connection, BitStream* stream);
   /// Scopes the objects a connection's client can see.
   virtual void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query);

   /// A ghostable server object becomes always in scope and joins "GhostAlwaysSet".
   void setScopeAlways();
   void clearScopeAlways();

   U32 getNetFlags() const { return mNetFlags; }
   bool isGhost() const { return (mNetFlags & IsGhost) != 0; }
   bool isServerObject() const { return !isGhost(); }
   bool isClientObject() const { return isGhost(); }
   bool isGhostable() const { return (mNetFlags & Ghostable) != 0; }
   bool isScopeLocal() const { return (mNetFlags & ScopeLocal) != 0; }
   bool isGhostAlways() const { return (mNetFlags & ScopeAlways) != 0; }
   U32 getDirtyMask() const { return mDirtyMaskBits; }
   /// The ghost index of a client ghost; -1 (all bits) otherwise.
   S32 getNetIndex() const { return S32(mNetIndex); }
   NetObject* getServerObject() const { return mServerObject; }
   NetObject* getClientObject() const { return mClientObject; }

   /// Takes every object off the dirty list, handing its changes to the ghost records of its connections.
   static void collapseDirtyList();
   /// Whether the object is on the dirty list.
   bool isDirty() const { return mDirtyMaskBits != 0; }

   String describeSelf() const override;
   bool onAdd() override;
   void onRemove() override;

   static void initPersistFields();

   /// The object's first ghost record (one per connection that ghosts it).
   GhostInfo* getFirstGhostRecord() const { return mFirstObjectRef; }
   /// Makes this a client ghost with a ghost index: the base's flags clear, the ghost flag set.
   void markAsGhost(U32 index);
   /// Joins an in-process ghost to the server object it copies.
   static void linkLocalPair(NetObject* serverObject, NetObject* ghost);

   DECLARE_CONOBJECT(NetObject);

protected:
   U32 mDirtyMaskBits = 0;
   NetObject* mPrevDirtyList = nullptr;
   NetObject* mNextDirtyList = nullptr;
   SimObjectPtr<NetObject> mServerObject; ///< on an in-process ghost: the server object it copies
   SimObjectPtr<NetObject> mClientObject; ///< on such a server object: its ghost
   U32 mNetFlags = 0;
   U32 mNetIndex = U32(-1);
   GhostInfo* mFirstObjectRef = nullptr; ///< this object's ghost records, one per connection ghosting it

private:
   friend class NetConnection;
   void linkDirty();
   void unlinkDirty();

   static NetObject* smDirtyList;
};
