// Components: the component list and its refusals, interface lookup up the owner chain, registering and
// deleting whole trees, the text form, and method routing through DynamicConsoleMethodComponent.
#include "console/components/dynamicConsoleMethodComponent.h"
#include "console/components/simpleComponent.h"
#include "console/consoleCapture.h"
#include "core/stream/memStream.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace simtest;

namespace
{
   // Unnamed objects appear in the log under their id, so every log line still identifies its
   // object.
   std::string nameOf(SimObject* object)
   {
      return object->getName() ? object->getName() : std::to_string(object->getId());
   }

   // Shared body for all the script callbacks below. It logs object, method and arguments joined
   // by colons, as in "CompRouteSecond:act:x". Arguments start at index 2, because argv[0] is the
   // method name and argv[1] is skipped. It then deletes the object named in the "action" field,
   // if there is one, which lets a test delete something in the middle of a call.
   void logCall(SimObject* object, S32 argc, const char** argv)
   {
      std::string line = nameOf(object) + ":" + argv[0];
      for (S32 i = 2; i < argc; ++i)
         line += std::string(":") + argv[i];
      eventLog().push_back(line);
      const char* field = object->getDataField(ste("action"), nullptr);
      // Copied into a string because the field is overwritten before the name is used.
      const std::string action = field ? field : "";
      if (!action.empty())
      {
         // Cleared before the deletion so the action fires once. The order also matters because
         // the deletion may take this object with it, so nothing may touch object afterwards.
         object->setDataField(ste("action"), nullptr, "");
         // A name that finds no object is ignored.
         if (SimObject* doomed = Sim::findObject(action.c_str()))
            doomed->deleteObject();
      }
   }

   // Returns the object's text form as a string. The length comes from the stream size, because
   // the buffer is not assumed to end in a zero byte.
   std::string written(SimObject* object, U32 tabStop = 0, U32 flags = 0)
   {
      MemStream stream(1024);
      object->write(stream, tabStop, flags);
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
   }

   class SimComponentTest : public SimTest
   {
   protected:
      void SetUp() override
      {
         SimTest::SetUp();
         // Each entry ties a method name in a script namespace to logCall. CompRouteOwner has
         // "act" but not "onlyInBehaviors", and the routing test depends on that difference.
         addScriptCallbacks({
            {"CompTestBehavior", "onComponentAdd", logCall},
            {"CompTestBehavior", "onComponentRemove", logCall},
            {"CompRouteBehavior", "act", logCall},
            {"CompRouteOwner", "act", logCall},
            {"CompRouteBehavior", "onlyInBehaviors", logCall},
         });
      }
   };
}

TEST_F(SimComponentTest, MoreAdvancedComponentFindsTheSimpleInterface)
{
   auto* parent = new SimComponent;
   auto* simple = new SimpleComponent;
   auto* advanced = new MoreAdvancedComponent;
   // Both components are added before anything is registered, then registered themselves, and the
   // parent comes last. The next test registers its component before adding it, so both orders are
   // covered.
   EXPECT_TRUE(parent->addComponent(simple));
   EXPECT_TRUE(parent->addComponent(advanced));
   EXPECT_TRUE(simple->registerObject());
   EXPECT_TRUE(advanced->registerObject());
   ASSERT_TRUE(parent->registerObject()) << "Parent component not properly added!";
   EXPECT_TRUE(advanced->testDependentInterface()) << "Dependent interface test failed.";
   EXPECT_EQ(simple->getOwner(), parent);
   EXPECT_EQ(advanced->getOwner(), parent);

   // Removal clears the owner link but leaves the component alive, so the test has to delete each
   // component itself.
   EXPECT_TRUE(parent->removeComponent(simple));
   EXPECT_TRUE(parent->removeComponent(advanced));
   EXPECT_EQ(simple->getOwner(), nullptr);
   simple->deleteObject();
   // The interface went with its component.
   EXPECT_FALSE(advanced->testDependentInterface());
   // The parent's directory must drop the interface too, or it would hand out a pointer into the
   // deleted component.
   EXPECT_EQ(parent->getInterface<SimpleComponentInterface>(), nullptr);
   advanced->deleteObject();
   parent->deleteObject();
}

TEST_F(SimComponentTest, SimpleComponentsInterfaceIsFoundThroughTheParent)
{
   auto* simple = new SimpleComponent;
   ASSERT_TRUE(simple->registerObject());
   auto* parent = new SimComponent;
   parent->addComponent(simple);
   ASSERT_TRUE(parent->registerObject());

   ComponentInterfaceList own;
   ASSERT_TRUE(simple->getInterfaces(&own));
   // The list holds pointers to the interface base class, so the concrete interface has to be
   // recovered with a cast.
   SimpleComponentInterface* first = dynamic_cast<SimpleComponentInterface*>(own[0]);
   EXPECT_EQ(first, simple->getSimpleInterface());
   EXPECT_EQ(parent->getInterface<SimpleComponentInterface>(), first)
      << "This really shouldn't be possible to fail given the setup of the test";
   EXPECT_TRUE(first->isValid());
   // The interface's owner is the component that published it, not the parent through which it was
   // found.
   EXPECT_EQ(first->getOwner(), simple);

   parent->removeComponent(simple);
   simple->deleteObject();
   parent->deleteObject();
}

TEST_F(SimComponentTest, InterfaceLookupByPatternAndOwner)
{
   auto* root = new SimComponent;
   auto* child = new SimpleComponent;
   root->addComponent(child);
   ASSERT_TRUE(root->registerObject());
   // The local variable hides the fixture's member of the same name, hence the explicit this.
   this->root->addObject(root);

   // One lookup and the number of interfaces it should find. A null type, name or owner places no
   // restriction on the search, and notOwner turns the owner test round.
   struct Case
   {
      const char* type;
      const char* name;
      SimComponent* owner;
      bool notOwner;
      U32 found;
   };
   // The only interface is example/isfortytwo, owned by child. Patterns ignore case, accept * and
   // ?, and must match the whole name, so "isforty" finds nothing. Excluding child as owner leaves
   // no result, while excluding root still leaves one.
   const Case cases[] = {
      {"ex*", "isfortytwo", nullptr, false, 1},
      {"EXAMPLE", "IsFortyTwo", nullptr, false, 1},
      {"ex?mple", nullptr, nullptr, false, 1},
      {nullptr, nullptr, child, false, 1},
      {"ex*", "isfortytwo", child, true, 0},
      {"ex*", "isfortytwo", root, true, 1},
      {"other", nullptr, nullptr, false, 0},
      {"example", "isforty", nullptr, false, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.type ? c.type : "null") + "/" + (c.name ? c.name : "null"));
      ComponentInterfaceList found;
      // The return value only says whether anything was found; the number comes from the list.
      EXPECT_EQ(root->getInterfaces(&found, c.type, c.name, c.owner, c.notOwner), c.found > 0);
      EXPECT_EQ(found.size(), c.found);
   }
}

TEST_F(SimComponentTest, InterfacesArePublishedUpTheOwnerChain)
{
   // root -> middle -> leaf; registering the root makes it every component's owner.
   auto* root = new SimComponent;
   auto* middle = new SimComponent;
   auto* leaf = new SimpleComponent;
   middle->addComponent(leaf);
   root->addComponent(middle);
   ASSERT_TRUE(root->registerObject());
   this->root->addObject(root);
   // leaf was added to middle, yet after registration its owner is the root, not the component
   // whose list holds it.
   EXPECT_EQ(leaf->getOwner(), root);
   EXPECT_EQ(middle->getOwner(), root);
   EXPECT_EQ(root->getInterface<SimpleComponentInterface>("example", "isfortytwo"), leaf->getSimpleInterface());
   // Published in the root's directory, not in the middle one's.
   EXPECT_EQ(middle->getInterface<SimpleComponentInterface>(), nullptr);

   // Published later from a component: its own directory and every owner's above.
   SimpleComponentInterface extra;
   // middle is named as the owner of this interface, and that ties the interface's lifetime in the
   // directories to middle.
   EXPECT_TRUE(middle->registerCachedInterface("extra", "one", middle, &extra));
   EXPECT_EQ(middle->getInterface<SimpleComponentInterface>("extra"), &extra);
   EXPECT_EQ(root->getInterface<SimpleComponentInterface>("extra"), &extra);
   EXPECT_EQ(extra.getOwner(), middle);
   // Publishing the same interface again under the same type and name is refused.
   EXPECT_FALSE(middle->registerCachedInterface("extra", "one", middle, &extra));
   // The middle one owns that interface: it leaves the directories with it.
   middle->unregisterObject();
   // middle is already unregistered at this point, so it is taken out of the root's list and
   // destroyed with plain delete, not deleteObject().
   root->removeComponent(middle);
   delete middle;
   EXPECT_EQ(root->getInterface<SimpleComponentInterface>("extra"), nullptr);
   // extra is a local variable and still exists here. It turns invalid because its owner is gone.
   EXPECT_FALSE(extra.isValid());
}

TEST_F(SimComponentTest, AddingAndRemovingThroughScript)
{
   auto* owner = make<SimComponent>("CompOwner");
   auto* behavior = makeScripted<SimComponent>("CompBehavior", "CompTestBehavior");
   // Drops whatever creating the objects may have logged, so the comparison below sees only the
   // calls made by addComponents.
   eventLog().clear();
   // Naming the same component twice still returns 1, but it is listed once and onComponentAdd
   // runs once.
   EXPECT_EQ(call(owner, {"addComponents", "CompBehavior", "CompBehavior"}), "1");
   EXPECT_EQ(call(owner, {"getComponentCount"}), "1");
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"CompBehavior:onComponentAdd:" + std::to_string(owner->getId())}));
   EXPECT_EQ(call(owner, {"getComponent", "0"}), std::to_string(behavior->getId()));

   ConsoleCapture capture;
   // With one component the only valid index is 0, so these are the values just below and just
   // above the range.
   for (const char* index : {"-1", "1"})
   {
      EXPECT_EQ(call(owner, {"getComponent", index}), "0");
      EXPECT_TRUE(capture.contains(std::string("SimComponent::getComponent - Invalid index ") + index));
   }
   // An unknown name gives a console message but does not make the call fail, and removeComponents
   // behaves the same way. A script cannot detect a misspelt name from the result.
   EXPECT_EQ(call(owner, {"addComponents", "CompNobody"}), "1");
   EXPECT_TRUE(capture.contains("SimComponent::addComponents - Invalid Component Object \"CompNobody\""));
   EXPECT_EQ(call(owner, {"removeComponents", "CompNobody"}), "1");
   EXPECT_TRUE(capture.contains("SimComponent::removeComponents - Invalid Component Object \"CompNobody\""));

   eventLog().clear();
   EXPECT_EQ(call(owner, {"removeComponents", "CompBehavior"}), "1");
   EXPECT_EQ(eventLog(),
             (std::vector<std::string>{"CompBehavior:onComponentRemove:" + std::to_string(owner->getId())}));
   EXPECT_EQ(owner->getComponentCount(), 0u);
   // Removing a component that is no longer in the list returns false, and here that is checked on
   // the native method.
   EXPECT_FALSE(owner->removeComponent(behavior));
}

TEST_F(SimComponentTest, CyclesAndSecondOwnersAreRefused)
{
   auto* a = make<SimComponent>("CompA");
   auto* b = make<SimComponent>("CompB");
   auto* c = make<SimComponent>("CompC");
   auto* d = make<SimComponent>("CompD");
   ConsoleCapture capture;
   EXPECT_FALSE(a->addComponent(a));
   EXPECT_TRUE(a->addComponent(b));
   EXPECT_TRUE(b->addComponent(c));
   // a holds b and b holds c, so adding a to c would close a loop. The check has to look further
   // than the direct parent: a is two levels above c.
   EXPECT_FALSE(c->addComponent(a));
   EXPECT_FALSE(b->addComponent(a));
   EXPECT_TRUE(capture.contains("SimComponent::addComponent - CompA(" + std::to_string(a->getId()) +
                                ") cannot be added to CompC(" + std::to_string(c->getId()) +
                                "): it would become a component of itself"));
   // c still belongs to b. A component has one owner at a time and must be removed before it can
   // be added elsewhere.
   EXPECT_FALSE(d->addComponent(c));
   EXPECT_TRUE(capture.mentions("it belongs to another component"));
   EXPECT_EQ(c->getComponentCount(), 0u);
   EXPECT_EQ(d->getComponentCount(), 0u);

   // Once removed, it may move.
   b->removeComponent(c);
   // Succeeds now because removal cleared the link to b.
   EXPECT_TRUE(d->addComponent(c));
   // A deleted component leaves the list it was in.
   c->deleteObject();
   // Deletion alone is enough: d must not keep a pointer to the deleted component in its list.
   EXPECT_EQ(d->getComponentCount(), 0u);
}

TEST_F(SimComponentTest, RemovingTheRootDeletesTheTree)
{
   auto* registeredChild = make<SimComponent>("CompRegisteredChild");
   auto* unregisteredChild = new SimComponent;
   auto* grandchild = new SimComponent;
   unregisteredChild->addComponent(grandchild);
   auto* rootComponent = new SimComponent;
   rootComponent->addComponent(registeredChild);
   rootComponent->addComponent(unregisteredChild);
   ASSERT_TRUE(rootComponent->registerObject());

   // A SimObjectPtr becomes null when its object is deleted. The raw pointers would dangle, so
   // they cannot be used to check for deletion.
   SimObjectPtr<SimComponent> watchUnregistered(unregisteredChild);
   SimObjectPtr<SimComponent> watchGrandchild(grandchild);
   rootComponent->deleteObject();
   // The child that was registered on its own, before it joined the tree, is deleted with the root
   // as well.
   EXPECT_EQ(Sim::findObject("CompRegisteredChild"), nullptr);
   EXPECT_TRUE(watchUnregistered.isNull());
   EXPECT_TRUE(watchGrandchild.isNull());

   // So does destroying a root that was never registered.
   auto* loose = new SimComponent;
   auto* looseChild = new SimComponent;
   SimObjectPtr<SimComponent> watchLoose(looseChild);
   loose->addComponent(looseChild);
   // Plain delete, because this root was never registered. Its destructor must still take the
   // child with it.
   delete loose;
   EXPECT_TRUE(watchLoose.isNull());
}

TEST_F(SimComponentTest, ARefusingComponentFailsTheRootsRegistration)
{
   auto* rootComponent = new SimComponent;
   auto* advanced = new MoreAdvancedComponent;
   SimObjectPtr<MoreAdvancedComponent> watch(advanced);
   rootComponent->addComponent(advanced);
   // The component is added without the SimpleComponent that accompanies it in the first test, and
   // its refusal makes the registration of the whole tree fail.
   EXPECT_FALSE(rootComponent->registerObject());
   EXPECT_FALSE(rootComponent->isProperlyAdded());
   // The failed registration took the tree down with it.
   EXPECT_TRUE(watch.isNull());
   // The root itself survives the failed registration and is still the caller's to destroy,
   // although its component is already gone.
   delete rootComponent;
}

TEST_F(SimComponentTest, CreationArgumentsNameComponents)
{
   make<SimComponent>("CompArgA");
   make<SimComponent>("CompArgB");
   auto* owner = new SimComponent;
   ConsoleCapture capture;
   const char* args[] = {"CompArgA", "CompNobody", "CompArgB"};
   // An unknown name is reported and skipped, and the result is still true.
   EXPECT_TRUE(owner->processArguments(3, args));
   EXPECT_TRUE(capture.contains("SimComponent::processArguments - Invalid Component Object \"CompNobody\""));
   // The skipped name leaves no gap: CompArgA is at index 0 and CompArgB at index 1, in the order
   // of the arguments.
   ASSERT_EQ(owner->getComponentCount(), 2u);
   EXPECT_EQ(owner->getComponent(0), Sim::findObject("CompArgA"));
   EXPECT_EQ(owner->getComponent(1), Sim::findObject("CompArgB"));
   // Created by name through the class registry: the example classes are plain console classes.
   EXPECT_EQ(AbstractClassRep::findClassRep("SimComponent")->getClassGroupMask(), 1u);
   EXPECT_EQ(AbstractClassRep::findClassRep("SimComponent")->getClassType(), 0);
   EXPECT_EQ(AbstractClassRep::findClassRep("SimpleComponent")->getClassType(),
             S32(AbstractClassRep::NetClassTypeNone));
   // The owner was never registered, so it is destroyed directly.
   delete owner;
}

TEST_F(SimComponentTest, TemplateAndEnabledFlags)
{
   auto* component = make<SimComponent>();
   EXPECT_EQ(call(component, {"getIsTemplate"}), "0");
   call(component, {"setIsTemplate", "true"});
   EXPECT_TRUE(component->getIsTemplate());
   // The Template field and the setIsTemplate method work on the same flag: "true" set through the
   // method is undone by "0" written to the field, and both ways of reading then agree.
   component->setDataField(ste("Template"), nullptr, "0");
   EXPECT_EQ(call(component, {"getIsTemplate"}), "0");
   EXPECT_EQ(std::string(component->getDataField(ste("Template"), nullptr)), "0");

   // Components start enabled, so a test that needs a disabled one has to switch it off
   // explicitly.
   EXPECT_EQ(call(component, {"isEnabled"}), "1");
   call(component, {"setEnabled", "0"});
   EXPECT_EQ(call(component, {"isEnabled"}), "0");
}

TEST_F(SimComponentTest, TextFormListsTheBehaviorsInside)
{
   auto* owner = make<SimComponent>("CompWritten");
   auto* first = new SimComponent;
   auto* second = new SimComponent;
   owner->addComponent(first);
   owner->addComponent(second);
   second->assignName("CompSecond");

   // The component's own field comes before the inherited ones.
   const std::string fields = "   Template = \"0\";\r\n   canSaveDynamicFields = \"1\";\r\n   Enabled = \"1\";\r\n";
   // The same three fields as above, indented by three more spaces because each level of nesting
   // adds three.
   const std::string inner =
       "      Template = \"0\";\r\n      canSaveDynamicFields = \"1\";\r\n      Enabled = \"1\";\r\n";
   // The owner's fields come first, then the note, then the components in the order they were
   // added. The first component has no name, so its parentheses are empty.
   const std::string expected =
      "new SimComponent(CompWritten) {\r\n" + fields + "\r\n" +
      "   // Note: This is a list of behaviors, not arbitrary SimObjects as in a SimGroup or SimSet.\r\n\r\n" +
      "   new SimComponent() {\r\n" + inner + "   };\r\n" + "   new SimComponent(CompSecond) {\r\n" + inner +
      "   };\r\n" + "};\r\n";
   EXPECT_EQ(written(owner), expected);

   // Selected-only writing of an unselected owner writes its selected behaviors only.
   second->setSelected(true);
   // The selected component is written as if it stood alone, without the owner's braces or the
   // note. That is why its fields have the outer indentation here.
   EXPECT_EQ(written(owner, 0, SimObject::SelectedOnly),
             "new SimComponent(CompSecond) {\r\n" + fields + "};\r\n");
}

TEST_F(SimComponentTest, MethodsRouteThroughEnabledComponents)
{
   auto* owner = makeScripted<DynamicConsoleMethodComponent>("CompRouteOwnerObj", "CompRouteOwner");
   auto* first = makeScripted<DynamicConsoleMethodComponent>("CompRouteFirst", "CompRouteBehavior");
   auto* second = makeScripted<DynamicConsoleMethodComponent>("CompRouteSecond", "CompRouteBehavior");
   auto* disabled = makeScripted<DynamicConsoleMethodComponent>("CompRouteDisabled", "CompRouteBehavior");
   // A plain SimComponent has the script methods but does not forward calls. It must stay out of
   // the log just like the disabled component, though for a different reason.
   auto* plain = makeScripted<SimComponent>("CompRoutePlain", "CompRouteBehavior");
   disabled->setEnabled(false);
   // The element type is spelled out because the list mixes two pointer types, and C++ cannot
   // deduce a common one from the braces.
   for (SimComponent* component : std::initializer_list<SimComponent*>{first, second, disabled, plain})
      owner->addComponent(component);

   S32 routing = 0;
   EXPECT_TRUE(owner->handlesConsoleMethod("act", &routing));
   // -1 means the owner's own namespace has the method; -2, below, means that only its components
   // have it. For an unknown method the result is false.
   EXPECT_EQ(routing, -1);
   EXPECT_TRUE(owner->handlesConsoleMethod("onlyInBehaviors", &routing));
   EXPECT_EQ(routing, -2);
   EXPECT_FALSE(owner->handlesConsoleMethod("nowhere", &routing));

   // Enabled components of the forwarding class, last added first, then the owner itself.
   eventLog().clear();
   call(owner, {"act", "x"});
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"CompRouteSecond:act:x", "CompRouteFirst:act:x",
                                                   "CompRouteOwnerObj:act:x"}));
   eventLog().clear();
   // The owner has no such method itself, so the log ends with the components and has no line for
   // the owner.
   call(owner, {"onlyInBehaviors", "y"});
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"CompRouteSecond:onlyInBehaviors:y",
                                                   "CompRouteFirst:onlyInBehaviors:y"}));
   // The forwarding interface called natively.
   eventLog().clear();
   // The count covers only the arguments after the method name, unlike the argc passed to logCall.
   // The order of calls is the same as for a call from script.
   EXPECT_EQ(std::string(owner->callMethod("act", 1, "z")), "");
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"CompRouteSecond:act:z", "CompRouteFirst:act:z",
                                                   "CompRouteOwnerObj:act:z"}));

   // A component may delete another while the call goes round.
   second->setDataField(ste("action"), nullptr, "CompRouteFirst");
   eventLog().clear();
   call(owner, {"act", "w"});
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"CompRouteSecond:act:w", "CompRouteOwnerObj:act:w"}));
   // ...or the owner itself.
   second->setDataField(ste("action"), nullptr, "CompRouteOwnerObj");
   eventLog().clear();
   call(owner, {"act", "v"});
   // Once the owner is deleted the routing stops, so the owner's own "act" is not logged.
   // Continuing would use the freed object.
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"CompRouteSecond:act:v"}));
   EXPECT_EQ(Sim::findObject("CompRouteOwnerObj"), nullptr);
}
