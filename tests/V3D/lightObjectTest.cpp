// Light objects: what the light manager collects from them (and with which owner), the dirty bits of the
// console methods, the update against lightUpdate.py and its refusals, and the light description's light
// and references.
#include "lightTestSupport.h"

#include "../console/consoleCapture.h"
#include "V3D/lightDescription.h"
#include "V3D/pointLight.h"
#include "V3D/spotLight.h"
#include "V3D/gameFrameworkHooks.h"
#include "lighting/lightInfo.h"

#include <memory>

namespace
{
   // The quarter turn about z gives the rotation quaternion a z part of sin(pi/4) = 0.707107,
   // which is the rot value expected in the spot light's decoded update.
   MatrixF placedAt(const Point3F& position)
   {
      MatrixF at(Point3F(0.0f, 0.0f, 1.5707964f));
      at.setPosition(position);
      return at;
   }

   /// The light's extension data in bits, which the outside decoder skips.
   U32 extensionBits(LightBase* light)
   {
      // The extension data is packed alone into a scratch stream to measure it. getCurPos() counts
      // bits, so the length handed to the decoder is exact even when the data ends inside a byte.
      U8 buffer[256] = {};
      BitStream out(buffer, sizeof(buffer));
      light->getLight()->packExtended(&out);
      return U32(out.getCurPos());
   }

   // Sends the decoder one line of kind, extension bit count and hex bytes, and cuts its answer
   // before " bits=". A missing answer fails the expectation and gives an empty string, so
   // answer[0] is not read from an empty list.
   std::string decoded(const char* kind, LightBase* light, const std::vector<U8>& bytes)
   {
      const std::string line = std::string(kind) + " " + std::to_string(extensionBits(light)) + " " +
                               reference::hex(bytes.data(), bytes.size()) + "\n";
      const std::vector<std::string> answer = reference::run("lightUpdate.py", line);
      EXPECT_EQ(answer.size(), 1u);
      return answer.empty() ? "" : answer[0].substr(0, answer[0].find(" bits="));
   }

   // The method text carries its own parentheses and arguments, so the script engine converts them
   // as it would for a console user. The leading return hands the result back as a string.
   std::string call(SimObject* object, const std::string& method)
   {
      return Con::evaluate(("return " + std::to_string(object->getId()) + "." + method + ";").c_str());
   }
}

TEST_F(LightTest, TheManagerCollectsEnabledLightsWithTheLightAsOwner)
{
   OwnerRecordingLightManager manager;
   manager.activate(gServerSceneGraph);
   PointLight* on = add(new PointLight);
   PointLight* off = new PointLight;
   // Switched off before add(), so the light is already disabled when it registers.
   off->setDataField(StringTable::insert("isEnabled"), nullptr, "0");
   add(off);

   manager.registerGlobalLights(nullptr, false);
   ASSERT_EQ(manager.registered.size(), 1u);
   EXPECT_EQ(manager.registered[0].first, on->getLight());
   EXPECT_EQ(manager.registered[0].second, on);

   // The recorder appends on every registration, so the list is emptied before the static pass is
   // judged alone.
   manager.registered.clear();
   manager.registerGlobalLights(nullptr, true);
   EXPECT_TRUE(manager.registered.empty()) << "placed lights are not static lights";
   // The manager is a local object activated on the global scene graph, so it is deactivated
   // before it goes out of scope.
   manager.deactivate();
}

TEST_F(LightTest, SubmittingAnimatesOnlyWhileAnimateIsSetAndADatablockIsThere)
{
   // With animEnabled false this datablock gives a steady light: while it plays, submitting sets
   // the brightness to the light's own full value, here 3.
   auto* steady = declare<LightAnimData>("LtSteady", "datablock LightAnimData(LtSteady) { animEnabled = false; };");
   OwnerRecordingLightManager manager;
   PointLight* light = new PointLight;
   light->setDataField(StringTable::insert("brightness"), nullptr, "3");
   add(light);
   // 0.5 is a marker unlike the field's 3. If it survives a submit, no animation ran; if it
   // becomes 3, one did.
   light->getLight()->brightness = 0.5f;

   light->submitLights(&manager, false);
   EXPECT_EQ(light->getLight()->brightness, 0.5f) << "no animation datablock: the light keeps its brightness";
   light->playAnimation(steady);
   light->submitLights(&manager, false);
   EXPECT_EQ(light->getLight()->brightness, 3.0f);
   // The marker is put back because the previous submit left 3, which would hide whether the
   // paused light was still animated.
   light->getLight()->brightness = 0.5f;
   light->pauseAnimation();
   light->submitLights(&manager, false);
   EXPECT_EQ(light->getLight()->brightness, 0.5f);
   // All three submits registered the light. Having no datablock or being paused affects its
   // brightness, not whether it is handed to the manager.
   EXPECT_EQ(manager.registered.size(), 3u);
}

TEST_F(LightTest, TheConsoleMethodsMarkTheirBitsOnlyOnAChange)
{
   auto* pulse = declare<LightAnimData>("LtPulse", "datablock LightAnimData(LtPulse) { animEnabled = true; };");
   PointLight* light = add(new PointLight);
   struct Case
   {
      const char* method;
      // The whole dirty mask expected after the call, compared for equality, so a stray extra bit
      // fails the row as well.
      U32 bits;
      // The state expected after the call, checked also in rows where the call changes nothing.
      bool enabled, animating;
   };
   // The rows run in order on one light, each starting from the state the row before left, so
   // moving one changes what the others should expect. For example, setLightEnabled(0) marks
   // nothing because "FALSE" had already switched the light off. The text "no" reads as false,
   // while 0.5 reads as true and is not cut down to 0.
   const Case cases[] = {
      {"setLightEnabled(true)", 0, true, true},
      {"setLightEnabled(\"FALSE\")", LightBase::EnabledMask, false, true},
      {"setLightEnabled(0)", 0, false, true},
      {"setLightEnabled(\"TRUE\")", LightBase::EnabledMask, true, true},
      {"setLightEnabled(\"no\")", LightBase::EnabledMask, false, true},
      {"setLightEnabled(0.5)", LightBase::EnabledMask, true, true},
      {"playAnimation()", 0, true, true},
      {"pauseAnimation()", LightBase::UpdateMask, true, false},
      {"pauseAnimation()", 0, true, false},
      {"playAnimation()", LightBase::UpdateMask, true, true},
      {"playAnimation(LtPulse)", LightBase::DatablockMask, true, true},
      {"playAnimation(LtPulse)", 0, true, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.method);
      // Bits from registration or from an earlier row are dropped, so the mask shows only what
      // this call marks.
      light->clearMaskBits(~0u);
      call(light, c.method);
      EXPECT_EQ(light->getDirtyMask(), c.bits);
      EXPECT_EQ(light->isLightEnabled(), c.enabled);
      EXPECT_EQ(light->isAnimating(), c.animating);
   }
   EXPECT_EQ(light->getAnimationData(), pulse);

   ConsoleCapture console;
   light->clearMaskBits(~0u);
   call(light, "playAnimation(LtNothing)");
   // The light's own id names an object that exists but is not a LightAnimData. It is refused like
   // an unknown name, and the message quotes the argument as it was given.
   call(light, "playAnimation(" + std::to_string(light->getId()) + ")");
   EXPECT_EQ(console.errors(), (std::vector<std::string>{
                                  "LightBase::playAnimation() - Invalid LightAnimData 'LtNothing'.",
                                  "LightBase::playAnimation() - Invalid LightAnimData '" +
                                     std::to_string(light->getId()) + "'."}));
   // A refused datablock leaves the light as it was: no bit is marked and LtPulse stays in place.
   EXPECT_EQ(light->getDirtyMask(), 0u);
   EXPECT_EQ(light->getAnimationData(), pulse);
}

TEST_F(LightTest, TheUpdateDecodesInPythonAndBuildsTheGhost)
{
   auto* pulse = declare<LightAnimData>("LtPulse2", "datablock LightAnimData(LtPulse2) { animEnabled = true; };");
   auto* flare = declare<LightFlareData>("LtFlare", "datablock LightFlareData(LtFlare) { elementDist[0] = 0.5; };");
   auto* spot = new SpotLight;
   // The values go in as text through setDataField, the way a script or mission file sets them,
   // and most differ from one another so that swapped fields show up.
   const std::pair<const char*, const char*> fields[] = {
      {"range", "7"},          {"innerAngle", "20"},       {"outerAngle", "30"},     {"color", "1 0.5 0 1"},
      {"brightness", "2.5"},   {"castShadows", "1"},       {"priority", "3"},        {"animate", "0"},
      {"animationPeriod", "4"}, {"animationPhase", "0.25"}, {"flareScale", "1.5"},
      {"animationType", "LtPulse2"}, {"flareType", "LtFlare"}};
   for (const auto& [name, value] : fields)
      spot->setDataField(StringTable::insert(name), nullptr, value);
   spot->setTransform(placedAt(Point3F(1, 2, 3)));
   add(spot);

   // A full mask writes every block the light has to send. These bytes are used twice: for the
   // outside decoder and later for the ghost.
   const std::vector<U8> all = packed(spot, ~0u);
   // Object ids depend on what was registered before, so this part of the expected text is built
   // at run time.
   const std::string ids = " anim=" + std::to_string(pulse->getId()) + " flare=" + std::to_string(flare->getId());
   // Colours travel as bytes: the 0.5 green becomes 127.5 and is rounded to 128. The light is not
   // mounted, hence mount=none.
   EXPECT_EQ(decoded("spot", spot, all),
             "range=7 inner=20 outer=30 enabled=1 pos=1 2 3 rot=0 0 0.707107 wneg=0 color=255 128 0 255 "
             "brightness=2.5 shadows=1 priority=3 animate=0 period=4 phase=0.25 flareScale=1.5" +
                ids + " mount=none");

   // A disabled light with nothing dirty still says that it is off.
   spot->setLightEnabled(false);
   EXPECT_EQ(decoded("spot", spot, packed(spot, 0)), "enabled=0 mount=none");
   spot->setLightEnabled(true);

   auto* ghost = new SpotLight;
   // The ghost is marked first, then unpacked, and registered last, so the light is added with its
   // received values already in place.
   ghost->markAsGhost(1);
   unpack(ghost, all);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   add(ghost);
   EXPECT_EQ(ghost->getRange(), 7.0f);
   EXPECT_EQ(ghost->getOuterAngle(), 30.0f);
   // The ids resolve to the very same datablocks because both ends of this test share one process
   // and one object table.
   EXPECT_EQ(ghost->getAnimationData(), pulse);
   EXPECT_EQ(ghost->getFlareData(), flare);
   EXPECT_FALSE(ghost->isAnimating());
   EXPECT_EQ(ghost->getTransform().getPosition(), Point3F(1, 2, 3));
   // From here the checks look at the LightInfo, which shows that the received fields were also
   // passed on to the light that is rendered.
   EXPECT_EQ(ghost->getLight()->type, LightInfo::Spot);
   EXPECT_EQ(ghost->getLight()->brightness, 2.5f);
   EXPECT_EQ(ghost->getLight()->outerConeAngle, 30.0f);
   EXPECT_EQ(ghost->getLight()->getPosition(), Point3F(1, 2, 3));

   // A point light's block carries its radius.
   auto* point = new PointLight;
   point->setDataField(StringTable::insert("radius"), nullptr, "9");
   add(point);
   // The first 20 characters end with the "c" of color. With UpdateMask alone the colour follows
   // the enabled flag directly, whereas the full update above has the position and rotation
   // between them.
   EXPECT_EQ(decoded("point", point, packed(point, LightBase::UpdateMask)).substr(0, 20), "radius=9 enabled=1 c");
}

TEST_F(LightTest, BadDatablockIdsAndAnUnknownMountAreRefused)
{
   auto* pulse = declare<LightAnimData>("LtPulse3", "datablock LightAnimData(LtPulse3) { animEnabled = true; };");
   auto* flare = declare<LightFlareData>("LtFlare3", "datablock LightFlareData(LtFlare3) { overallScale = 1; };");
   auto* light = new PointLight;
   light->playAnimation(pulse);
   light->setDataField(StringTable::insert("flareType"), nullptr, "LtFlare3");
   add(light);
   // Packed while both datablocks still exist, so the bytes hold two good ids. The loop reads
   // these same bytes again after deleting the objects behind them.
   const std::vector<U8> bytes = packed(light, LightBase::DatablockMask);

   struct Case
   {
      const char* what;
      // Deleted at the start of the row and not restored, so in the second row both datablocks are
      // gone.
      SimObject* removed;
      const char* error;
      // The animation the ghost should hold afterwards. In the first row it is still pulse: the
      // animation id is resolved before the flare id fails, and that result stays.
      LightAnimData* anim;
   };
   // The first bad id of an update is the one reported.
   const Case cases[] = {
      {"the flare datablock is gone", flare, "Light::unpackUpdate() - invalid LightCoronaData!", pulse},
      {"the animation datablock is gone too", pulse, "Light::unpackUpdate() - invalid LightAnimData!", nullptr},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      c.removed->deleteObject();
      // The last error stays set until it is overwritten, so it is emptied to keep one row's
      // message from satisfying the next.
      NetConnection::setLastError("%s", "");
      PointLight ghost;
      ghost.markAsGhost(1);
      unpack(&ghost, bytes);
      EXPECT_STREQ(NetConnection::getLastError(), c.error);
      EXPECT_EQ(ghost.getAnimationData(), c.anim);
      EXPECT_EQ(ghost.getFlareData(), nullptr);
   }

   // A mount on a ghost index the connection does not know.
   U8 buffer[64] = {};
   // The update is written by hand in the order unpackUpdate reads it. Every absent block still
   // costs its flag, so a changed block order in the light needs the same change here.
   BitStream out(buffer, sizeof(buffer));
   out.writeFlag(false); // no shape block
   out.writeFlag(true);  // enabled
   // These three flags mark as absent the blocks that lie between the enabled flag and the mount.
   out.writeFlag(false);
   out.writeFlag(false);
   out.writeFlag(false);
   out.writeFlag(true); // mount block
   out.writeFlag(true);
   // Ghost index 5, written in 12 bits. unpack() is given no connection below, so there is nothing
   // that could resolve it.
   out.writeInt(5, 12);
   out.write(U32(0));
   NetConnection::setLastError("%s", "");
   PointLight ghost;
   ghost.markAsGhost(1);
   // getPosition() counts whole bytes, including a partly filled last one, unlike getCurPos(),
   // which counts bits.
   unpack(&ghost, std::vector<U8>(buffer, buffer + out.getPosition()));
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet from server.");
   EXPECT_FALSE(ghost.isMounted());
}

TEST_F(LightTest, ALightDescriptionFillsTheCallersLightAndResolvesReceivedIds)
{
   auto* steady = declare<LightAnimData>("LtSteady4", "datablock LightAnimData(LtSteady4) { animEnabled = false; };");
   auto* flare = declare<LightFlareData>("LtFlare4", "datablock LightFlareData(LtFlare4) { elementDist[0] = 0; };");
   auto* desc = declare<LightDescription>(
      "LtDesc", "datablock LightDescription(LtDesc) { color = \"0 1 0 1\"; brightness = 4; range = 12; "
                "castShadows = true; animationType = LtSteady4; flareType = LtFlare4; flareScale = 2; };");
   // An assertion, not an expectation, because desc is dereferenced below and declare() returns
   // null when the script made no such object.
   ASSERT_NE(desc, nullptr);

   OwnerRecordingLightManager manager;
   // The caller owns this light; the description only fills it in and registers it, so it must
   // outlive the manager's use of it.
   std::unique_ptr<LightInfo> light(LightManager::createLightInfo());
   LightState state;
   state.lightInfo = light.get();
   // The animation state has its own pointer to the light, so both are set to the same one.
   state.animState.lightInfo = light.get();
   // Starting from zero makes sure that the 4 checked below was written during the submit.
   light->brightness = 0.0f;
   // The last argument is the owner recorded with the light. A datablock serves here because the
   // test only compares the pointer.
   desc->submitLight(&state, placedAt(Point3F(4, 5, 6)), &manager, steady);
   // The single range of 12 is spread over all three axes of the light.
   EXPECT_EQ(light->range, Point3F(12, 12, 12));
   EXPECT_EQ(light->color, ColorF(0, 1, 0, 1));
   EXPECT_TRUE(light->castShadows);
   EXPECT_EQ(light->getPosition(), Point3F(4, 5, 6));
   EXPECT_EQ(light->brightness, 4.0f) << "the animation gave it its full brightness";
   ASSERT_EQ(manager.registered.size(), 1u);
   EXPECT_EQ(manager.registered[0].second, steady);

   // The network form carries the ids; a client resolves them on preload.
   U8 buffer[256] = {};
   BitStream out(buffer, sizeof(buffer));
   desc->packData(&out);
   LightDescription received;
   BitStream in(buffer, sizeof(buffer));
   received.unpackData(&in);
   EXPECT_EQ(received.range, 12.0f);
   EXPECT_EQ(received.flareScale, 2.0f);
   // Unpacking yields only ids; the pointers are looked up by preload() further down, whose false
   // stands for the client side.
   EXPECT_EQ(received.animationDataId, steady->getId());
   EXPECT_EQ(received.flareDataId, flare->getId());
   String error;
   EXPECT_TRUE(received.preload(false, error));
   EXPECT_EQ(received.animationData, steady);
   EXPECT_EQ(received.flareData, flare);

   // Ids that name nothing only print; an edit resolves again from the received ids.
   ConsoleCapture console;
   received.animationDataId = 1000;
   // This id does exist but belongs to an animation datablock, so as a flare it counts as bad,
   // just as the unknown 1000 does.
   received.flareDataId = steady->getId();
   received.inspectPostApply();
   // Both pointers were valid after preload(), so null here shows that a failed lookup clears the
   // old reference and does not leave it standing.
   EXPECT_EQ(received.animationData, nullptr);
   EXPECT_EQ(received.flareData, nullptr);
   EXPECT_EQ(console.errors(),
             (std::vector<std::string>{"LightDescription::onAdd: Invalid packet, bad datablockId(animationData): 1000",
                                       "LightDescription::onAdd: Invalid packet, bad datablockId(flareData): " +
                                          std::to_string(steady->getId())}));
}

TEST_F(LightTest, TheDatablocksTravelAndAFlareOfMoreThanTenElementsIsRefused)
{
   auto* anim = declare<LightAnimData>(
      "LtFlicker", "datablock LightAnimData(LtFlicker) { flicker = true; chanceTurnOn = 0.4; minBrightness = 0.1; };");
   U8 buffer[512] = {};
   BitStream out(buffer, sizeof(buffer));
   anim->packData(&out);
   LightAnimData animCopy;
   BitStream in(buffer, sizeof(buffer));
   animCopy.unpackData(&in);
   EXPECT_TRUE(animCopy.flicker);
   EXPECT_EQ(animCopy.chanceTurnOn, 0.4f);
   EXPECT_EQ(animCopy.minBrightness, 0.1f);
   // Reader and writer must stop at the same bit. Datablock fields carry no names, so one field
   // too many or too few would shift everything read after it.
   EXPECT_EQ(in.getCurPos(), out.getCurPos());

   auto* flare = declare<LightFlareData>(
      "LtFlare5", "datablock LightFlareData(LtFlare5) { flareTexture = \"art/flare\"; elementDist[0] = 0; "
                  "elementDist[1] = 0.5; elementRect[1] = \"1 2 3 4\"; elementTint[1] = \"1 0 0 1\"; "
                  "elementRotate[1] = true; elementDist[3] = 1; };");
   // Elements 0, 1 and 3 have a distance but 2 has none. Counting stops at the first gap, giving
   // 2, and element 3 is left out.
   EXPECT_EQ(flare->getElementCount(), 2u) << "element 2 ends the list";
   U8 flareBuffer[512] = {};
   BitStream flareOut(flareBuffer, sizeof(flareBuffer));
   flare->packData(&flareOut);
   NetConnection::setLastError("%s", "");
   LightFlareData flareCopy;
   BitStream flareIn(flareBuffer, sizeof(flareBuffer));
   flareCopy.unpackData(&flareIn);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   EXPECT_EQ(flareCopy.flareTexture, String("art/flare"));
   EXPECT_EQ(flareCopy.elementRect[1], RectF(1, 2, 3, 4));
   EXPECT_EQ(flareCopy.elementTint[1], ColorF(1, 0, 0, 1));
   EXPECT_TRUE(flareCopy.elementRotate[1]);
   // The count must match on the receiving side too, since it tells how many of the ten slots are
   // in use.
   EXPECT_EQ(flareCopy.getElementCount(), 2u);

   // A count past the ten slots.
   U8 bad[64] = {};
   // Hand-written data with an empty texture name and two floats ahead of the count. The count is
   // 11, one more than the slots can hold.
   BitStream badOut(bad, sizeof(bad));
   badOut.writeFlag(true);
   badOut.write(String());
   badOut.write(1.0f);
   badOut.write(0.5f);
   badOut.write(U32(11));
   LightFlareData refused;
   BitStream badIn(bad, sizeof(bad));
   refused.unpackData(&badIn);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet in LightFlareData::unpackData()");
   // The refused count is not kept, so a loop over the elements runs zero times.
   EXPECT_EQ(refused.getElementCount(), 0u);

   // A texture from a server outside the game's files.
   U8 host[64] = {};
   BitStream hostOut(host, sizeof(host));
   // Only the flag and the texture path are written, because the path is what this case checks.
   hostOut.writeFlag(true);
   hostOut.write(String("/etc/passwd"));
   NetConnection::setLastError("%s", "");
   LightFlareData outside;
   {
      // The scope object marks the reading as server data for as long as it lives; the inner block
      // ends it before the checks.
      GameFramework::ServerDataScope reading;
      BitStream hostIn(host, sizeof(host));
      outside.unpackData(&hostIn);
   }
   // rfind with position 0 is a prefix test, so the wording after "Invalid packet." may change
   // freely.
   EXPECT_EQ(std::string(NetConnection::getLastError()).rfind("Invalid packet.", 0), 0u);
   EXPECT_TRUE(outside.flareTexture.isEmpty());
}
