// The shape object's ghost update per dirty bit, decoded by an outside reader (shapeBaseUpdate.py) and
// applied to a client object: team, damage, appearance, shield, invincibility and the mount, with the
// packets a server cannot have sent refused.
#include "pythonReference.h"

#include "../../fuzz/shapeBaseUpdateTarget.h"
#include "support/fuzzReplay.h"

#include "V3D/gameConnection.h"
#include "V3D/shapeBase.h"
#include "console/console.h"
#include "core/stream/bitStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
   /// Opens the state and counts blow-ups.
   class NetProbe : public ShapeBase
   {
   public:
      using ShapeBase::mCloaked;
      using ShapeBase::mFadeDelay;
      using ShapeBase::mFadeElapsedTime;
      using ShapeBase::mFadeOut;
      using ShapeBase::mFadeTime;
      using ShapeBase::mFading;
      using ShapeBase::mInvincibleOn;
      using ShapeBase::mIsControlled;
      // Writes the mount fields directly, past mountObject: no loop check, no callback and no
      // entry in the mount's list. A test that uses it has to clear the fields itself.
      void rideOn(SceneObject* mount, S32 node)
      {
         mMount.object = mount;
         mMount.node = node;
      }
      // Replaces the real explosion, so a test can tell how often an update asked for one.
      void blowUp() override { blowUps++; }
      void setFadeValue(F32 value) { mFadeVal = value; }
      S32 blowUps = 0;
   };

   // One packed update. returned is the mask packUpdate gives back, the bits that still have to be
   // sent in a later update.
   struct Update
   {
      std::vector<U8> bytes = std::vector<U8>(256);
      U32 bits = 0;
      U32 returned = 0;
   };

   // A server object packs, the outside reader decodes the bytes, and a client object unpacks the
   // same bytes. Both objects are plain members that are never registered, so a test that needs an
   // added object makes its own.
   class ShapeBaseNet : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         Con::evaluate("datablock ShapeBaseData(SbNetData) { mass = 1; };");
         ASSERT_TRUE(Sim::findObject("SbNetData", data));
         ASSERT_TRUE(server.onNewDataBlock(data));
         client.markAsGhost(1);
         ASSERT_TRUE(client.onNewDataBlock(data));
         NetConnection::clearLastError();
      }
      void TearDown() override
      {
         NetConnection::clearLastError();
         Con::evaluate("SbNetData.delete();");
      }
      Update pack(U32 mask)
      {
         Update out;
         BitStream stream(out.bytes.data(), S32(out.bytes.size()));
         out.returned = server.packUpdate(&connection, mask, &stream);
         out.bits = stream.getCurPos();
         // Cut to whole bytes, 13 bits to 2, so the reader gets no spare bytes after the update.
         out.bytes.resize((out.bits + 7) / 8);
         return out;
      }
      std::string decoded(const Update& update)
      {
         const auto lines =
            reference::run("shapeBaseUpdate.py", reference::hex(update.bytes.data(), update.bytes.size()) + "\n");
         // No output becomes an empty line, so that a failed reader shows up as a missing item and
         // not as an index past the end.
         return lines.empty() ? "" : lines[0];
      }
      void apply(Update& update, NetProbe& to)
      {
         BitStream stream(update.bytes.data(), S32(update.bytes.size()));
         to.unpackUpdate(&connection, &stream);
      }
      // Matches a whole item between spaces: "team=4" is not found in "team=40", and "name="
      // matches just an empty name.
      static bool has(const std::string& line, const std::string& item)
      {
         return (" " + line + " ").find(" " + item + " ") != std::string::npos;
      }

      ShapeBaseData* data = nullptr;
      GameConnection connection;
      NetProbe server, client;
   };
} // namespace

TEST_F(ShapeBaseNet, ATeamChangeAloneArrivesNextTime)
{
   server.setTeamId(4.0f);
   Update update = pack(ShapeBase::TeamMask);
   const std::string line = decoded(update);
   EXPECT_TRUE(has(line, "team=4")) << line;
   EXPECT_FALSE(has(line, "damage=0")) << line;
   // The reader reports how many bits it used. Equal counts show that both sides agree on the
   // layout up to the last bit, even where no value is checked.
   EXPECT_TRUE(has(line, "bits=" + std::to_string(update.bits))) << line;
   apply(update, client);
   EXPECT_EQ(client.getTeamId(), 4.0f);

   // Nothing dirty: the shape's part is one clear flag.
   const std::string quiet = decoded(pack(0));
   EXPECT_TRUE(has(quiet, "shape=0")) << quiet;
}

TEST_F(ShapeBaseNet, DamageGoesAsAClampedFractionOfTheMaximum)
{
   server.setInvincible(false);
   // The level is set under a maximum of 200 and the maximum then lowered to 100. 150 / 100 would
   // be 1.5, but the fraction sent stops at 1.
   server.setMaxDamage(200.0f);
   server.setDamageLevel(150.0f);
   server.setMaxDamage(100.0f);
   server.setDamageDirection(Point3F(0, 1, 0));
   server.setDamageState(ShapeBase::Disabled);
   Update update = pack(ShapeBase::DamageMask | ShapeBase::RecoilModMask);
   const std::string line = decoded(update);
   EXPECT_TRUE(has(line, "damage=1")) << line;
   EXPECT_TRUE(has(line, "state=1")) << line;
   Point3F sent;
   const size_t at = line.find("damageDir=");
   ASSERT_NE(at, std::string::npos) << line;
   ASSERT_EQ(sscanf(line.c_str() + at, "damageDir=%f,%f,%f", &sent.x, &sent.y, &sent.z), 3);
   // The direction is packed into few bits, so it comes back near (0, 1, 0) and not exactly on it.
   // The client is compared with the decoded vector further down, which takes this rounding out
   // and allows a much tighter bound.
   EXPECT_LT((sent - Point3F(0, 1, 0)).len(), 0.02f) << line;
   EXPECT_TRUE(has(line, "recoilMod=0")) << line;
   apply(update, client);
   // The packet holds a fraction and no maximum; the client multiplies it by its own maximum, 1 *
   // 100.
   EXPECT_EQ(client.getDamageLevel(), 100.0f);
   EXPECT_EQ(client.getDamageState(), ShapeBase::Disabled);
   EXPECT_LT((client.getDamageDirection() - sent).len(), 1e-3f);
}

TEST_F(ShapeBaseNet, OnlyAnObjectAlreadyAddedBlowsUp)
{
   // Destroyed when first ghosted: the client object is not added yet.
   server.setDamageState(ShapeBase::Destroyed);
   // A full mask, as for an object sent for the first time. The packet is kept and applied again
   // below; each apply reads it from its first bit.
   Update destroyed = pack(0xFFFFFFFF);
   apply(destroyed, client);
   EXPECT_EQ(client.getDamageState(), ShapeBase::Destroyed);
   EXPECT_EQ(client.blowUps, 0);

   // Registered, unlike the fixture's client, so a change to Destroyed counts as something that
   // happens in view.
   auto* added = new NetProbe;
   added->markAsGhost(2);
   ASSERT_TRUE(added->setDataBlock(data));
   ASSERT_TRUE(added->registerObject());
   // The added object is first brought to Enabled, so the next packet is a real change from
   // Enabled to Destroyed.
   server.setDamageState(ShapeBase::Enabled);
   Update enabled = pack(ShapeBase::DamageMask);
   apply(enabled, *added);
   EXPECT_EQ(added->blowUps, 0);
   apply(destroyed, *added);
   EXPECT_EQ(added->blowUps, 1);
   apply(destroyed, *added);
   EXPECT_EQ(added->blowUps, 1) << "Destroyed to Destroyed does not blow up again";
   added->deleteObject();
}

TEST_F(ShapeBaseNet, TheFirstUpdateCarriesEveryGroupButUnusedSlots)
{
   // Full visibility is what the "visible=1" item below stands for.
   server.setFadeValue(1.0f);
   Update update = pack(0xFFFFFFFF);
   const std::string line = decoded(update);
   // The empty list in meshHidden=[] comes from a datablock without a shape file: there are no
   // mesh objects to send bits for.
   for (const char* item : {"team=0", "recoilMod=0", "animTimeScale=3", "damage=0", "state=0", "threads=0", "sounds=0",
                            "images=0", "hidden=0", "cloaked=0", "controlled=0", "visible=1", "name=", "energy=0",
                            "invincible=0,0", "meshHidden=[]", "skin="})
      EXPECT_TRUE(has(line, item)) << item << ": " << line;
   EXPECT_FALSE(has(line, "unmount")) << "an unmounted object says nothing of it at first";
   EXPECT_TRUE(has(line, "bits=" + std::to_string(update.bits))) << line;

   // Later, an unmounted object says so.
   const std::string later = decoded(pack(ShapeBase::MountedMask));
   // The object has not changed since the first packet; just the mask differs. A client that
   // already knows the object may still show it mounted, so here the absence of a mount has to be
   // sent.
   EXPECT_TRUE(has(later, "unmount")) << later;
}

TEST_F(ShapeBaseNet, AFadeInProgressAndTheInvincibilityEffectReachTheClient)
{
   server.mFading = true;
   server.mFadeOut = false;
   server.mFadeTime = 2.5f;
   server.mFadeDelay = 0.5f;
   // 0.75 seconds are past the delay of 0.5, so the fade has begun and is sent as a fade.
   server.mFadeElapsedTime = 0.75f;
   server.mCloaked = true;
   server.setupInvincibleEffect(3.0f, 0.1f);
   Update update = pack(ShapeBase::CloakMask | ShapeBase::InvincibleMask);
   const std::string line = decoded(update);
   EXPECT_TRUE(has(line, "cloaked=1")) << line;
   EXPECT_TRUE(has(line, "fadeOut=0")) << line;
   EXPECT_TRUE(has(line, "fadeTime=2.5")) << line;
   // 0.1f has no exact binary form; with nine significant digits it prints as 0.100000001.
   EXPECT_TRUE(has(line, "invincible=3,0.100000001")) << line;
   apply(update, client);
   EXPECT_TRUE(client.mCloaked);
   EXPECT_TRUE(client.mFading);
   EXPECT_FALSE(client.mFadeOut);
   EXPECT_EQ(client.getFadeVal(), 0.0f) << "fading in starts invisible";
   EXPECT_EQ(client.mFadeTime, 2.5f);
   // The delay is over by the time a fade is sent, so the client gets none. Its clock also starts
   // at 0 and not at the server's progress: it plays the full 2.5 seconds from the beginning.
   EXPECT_EQ(client.mFadeDelay, 0.0f);
   EXPECT_EQ(client.mFadeElapsedTime, 0.0f);
   EXPECT_TRUE(client.mInvincibleOn);

   // Before its delay a fade is not sent: the client shows the current visibility.
   server.mFadeElapsedTime = 0.25f;
   // With 0.25 of the 0.5 seconds of delay gone, just a visible flag is sent. A half visible
   // object counts as not visible, so the client goes to 0, and the fade it was running from the
   // packet before is ended.
   server.setFadeValue(0.5f);
   Update waiting = pack(ShapeBase::CloakMask);
   EXPECT_TRUE(has(decoded(waiting), "visible=0"));
   apply(waiting, client);
   EXPECT_FALSE(client.mFading);
   EXPECT_EQ(client.getFadeVal(), 0.0f);
}

TEST_F(ShapeBaseNet, AMountNotYetGhostedIsSentAgainLater)
{
   // Never ghosted to this connection, so the update has no way to name it.
   ShapeBase mount;
   server.rideOn(&mount, 3);
   Update update = pack(ShapeBase::MountedMask);
   // The bit comes back as unsent, which makes a later update try again. The packet itself must
   // say neither "mount" nor "unmount", since a client told "unmount" would take the object for
   // free.
   EXPECT_NE(update.returned & ShapeBase::MountedMask, 0u);
   const std::string line = decoded(update);
   EXPECT_FALSE(has(line, "unmount")) << line;
   EXPECT_EQ(line.find("mount="), std::string::npos) << line;
   // The server object outlives this local mount, so the reference is taken back before the mount
   // is destroyed.
   server.rideOn(nullptr, -1);
}

TEST_F(ShapeBaseNet, PacketsAServerCannotHaveSentAreRefused)
{
   // A damage state of 3, and an image slot naming a datablock that is not an image.
   struct Case
   {
      const char* what;
      S32 state;
      S32 group; ///< which of the thread, sound and image flags is set, or -1
      const char* error;
   };
   // The first case fails at the damage state with no later group set. The second has a valid
   // state, so reading gets as far as the image slots.
   for (const Case& c : {Case{"state 3", 3, -1, "Invalid packet from server."},
                         Case{"images", 0, 2, "Invalid packet (mounted images)."}})
   {
      SCOPED_TRACE(c.what);
      // Written by hand, because packUpdate would not produce these values. The buffer starts
      // zeroed, so bits past the last write read as clear flags.
      std::vector<U8> bytes(64);
      BitStream out(bytes.data(), S32(bytes.size()));
      out.writeFlag(false); // scale
      out.writeFlag(false); // datablock
      out.writeFlag(false); // control
      out.writeFlag(true);  // the shape's part
      out.writeFlag(false);
      out.writeFlag(false);
      out.writeFlag(false);
      out.writeFlag(true); // damage
      // Six bits hold 0 to 63: 0.5 * 63 = 31.5 is cut to 31, so the client reads 31 / 63 and, with
      // a maximum of 100, a damage level of about 49.2.
      out.writeFloat(0.5f, 6);
      // Two bits have room for 3, which is not a damage state, so the receiver has to check the
      // value itself.
      out.writeInt(c.state, 2);
      out.writeNormalVector(Point3F(0, 0, 1), 8);
      // One flag each for threads, sounds and images. A group of -1 matches none of them and
      // leaves all three clear.
      for (S32 g = 0; g < 3; g++)
         out.writeFlag(g == c.group);
      if (c.group == 2)
      {
         out.writeFlag(true); // slot 0
         out.writeFlag(true); // holds an image
         // Datablock ids are sent relative to the first one. This id is valid, but it belongs to
         // the ShapeBaseData of the fixture, so looking it up as an image must fail.
         out.writeInt(S32(data->getId() - DataBlockObjectIdFirst), 10);
      }
      out.writeFlag(false);
      out.writeFlag(false);

      NetConnection::clearLastError();
      // A new object for each case, so the state and level checked below can come from this packet
      // alone.
      NetProbe target;
      target.markAsGhost(3);
      ASSERT_TRUE(target.onNewDataBlock(data));
      BitStream in(bytes.data(), S32(bytes.size()));
      target.unpackUpdate(&connection, &in);
      EXPECT_STREQ(NetConnection::getLastError(), c.error);
      // Holds in both cases for different reasons: state 3 is refused, while the image packet
      // carries state 0, which is Enabled.
      EXPECT_EQ(target.getDamageState(), ShapeBase::Enabled);
      // A bad state keeps the damage that came with it out too.
      EXPECT_FLOAT_EQ(target.getDamageLevel(), c.state == 3 ? 0.0f : 100.0f * 31.0f / 63.0f);
   }
}

// Passes the fuzz target for shape updates to the shared replay helper, so the code a fuzzer
// drives also runs as an ordinary test.
TEST(FuzzReplay, ShapeUpdates)
{
   fuzzReplay::replay("shapebaseupdate", fuzzShapeBaseUpdateTarget, 5);
}
