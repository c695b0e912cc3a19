// loadColladaLights: the lights a COLLADA scene instances, made as the game's light objects (by class
// name) at their nodes' world transforms and added to a group of the mission.
#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "sceneGraph/sceneObject.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/tsShapeLoader.h"

#include <cstdlib>

namespace
{
   // Gives the first number in the element's text, or the fallback when the text yields none.
   // Callers pass the result of firstChild straight in, so element may be null, and textNumbers
   // has to leave the list empty then.
   F32 firstNumber(ColladaDom::Element* element, F32 fallback)
   {
      Vector<F64> values;
      ColladaDom::textNumbers(element, values);
      return values.empty() ? fallback : F32(values[0]);
   }

   // Walks the node tree depth first: the node's own lights are made first, then its children are
   // visited with the same base and group. A light that cannot be made is skipped with continue,
   // so it stops neither the node's other lights nor the walk below it.
   void addLights(AppNode* appNode, const MatrixF& base, SimGroup* group)
   {
      // The cast is unchecked, so this must be called on trees made of ColladaAppNode alone;
      // loadColladaLights starts it from such a node.
      ColladaAppNode* node = static_cast<ColladaAppNode*>(appNode);
      for (ColladaDom::Element* instance : ColladaDom::childrenNamed(node->nodeElement, "instance_light"))
      {
         ColladaDom::Element* light = ColladaDom::resolveUri(instance, "url");
         if (!ColladaDom::isNamed(light, "light"))
         {
            Con::warnf("Failed to find light for URL \"%s\"", ColladaDom::attributeValue(instance, "url").utf8());
            continue;
         }
         // The name comes from the node, not from the light element, so two lights on one node
         // start from the same display name and getUniqueName has to tell them apart. It is asked
         // for again on each pass, after the previous light was registered.
         const String name = Sim::getUniqueName(colladaDisplayName(node->nodeElement).utf8());
         ColladaDom::Element* common = ColladaDom::firstChild(light, "technique_common");
         if (!common)
         {
            Con::warnf("No <technique_common> for light \"%s\"", name.utf8());
            continue;
         }

         struct Kind
         {
            const char* element;
            const char* className;
            bool attenuated;
         };
         static const Kind kinds[] = {{"ambient", "PointLight", false},
                                      {"directional", "SpotLight", false},
                                      {"point", "PointLight", true},
                                      {"spot", "SpotLight", true}};
         const Kind* kind = nullptr;
         ColladaDom::Element* shading = nullptr;
         // The order of the table decides, not the order in the document: with both a <point> and
         // a <spot> child, "point" is taken. Testing !kind first also keeps shading intact, since
         // a further lookup that found nothing would overwrite it with null.
         for (const Kind& k : kinds)
            if (!kind && (shading = ColladaDom::firstChild(common, k.element)))
               kind = &k;
         if (!kind)
            continue;
         // The object is created from its class name at run time, so a class that does not exist,
         // or is no SceneObject, shows up here as null and not as a build error.
         SceneObject* object = dynamic_cast<SceneObject*>(ConsoleObject::create(kind->className));
         if (!object)
         {
            Con::errorf("Failed to register light for \"%s\"", name.utf8());
            continue;
         }
         Con::printf("Adding <%s> light \"%s\" as a %s", kind->element, name.utf8(), kind->className);

         // The base is multiplied from the left, so the node's transform is taken relative to the
         // base object. With the identity base the light lands exactly at the node's own
         // transform.
         MatrixF transform = base;
         transform.mul(node->getTransform(0.0f));

         ColorF color(1.0f, 1.0f, 1.0f, 1.0f);
         Vector<F64> rgb;
         ColladaDom::textNumbers(ColladaDom::firstChild(shading, "color"), rgb);
         // Indexing from &color.red relies on red, green and blue lying next to each other in
         // ColorF. Both bounds matter: a list of four numbers must not touch alpha, and a short
         // list leaves the remaining channels at 1, so "0.5 0.2" gives 0.5 0.2 1 1.
         for (U32 i = 0; i < 3 && i < rgb.size(); ++i)
            (&color.red)[i] = F32(rgb[i]);
         F32 constant = 0.0f, linear = 1.0f, quadratic = 1.0f;
         // Ambient and directional lights skip the lookup and keep 0, 1, 1. For the other two
         // kinds an element that is absent keeps its starting value, so a point light with just a
         // constant of 1 is written as "1 1 1".
         if (kind->attenuated)
         {
            constant = firstNumber(ColladaDom::firstChild(shading, "constant_attenuation"), constant);
            linear = firstNumber(ColladaDom::firstChild(shading, "linear_attenuation"), linear);
            quadratic = firstNumber(ColladaDom::firstChild(shading, "quadratic_attenuation"), quadratic);
         }
         // The values go in as text through the console field interface, because the class is
         // known here by name alone. Fields and transform are set before registration, so the
         // object already has them when it is registered.
         object->setDataField(StringTable::insert("color"), nullptr,
                              String::ToString("%f %f %f %f", color.red, color.green, color.blue, color.alpha).utf8());
         object->setDataField(StringTable::insert("attenuationRatio"), nullptr,
                              String::ToString("%f %f %f", constant, linear, quadratic).utf8());
         object->setTransform(transform);

         // Until registration succeeds the object belongs to this function, which is why the
         // failure path deletes it directly.
         if (!object->registerObjectNamed(name.utf8()))
         {
            Con::errorf("Failed to register light for \"%s\"", name.utf8());
            delete object;
            continue;
         }
         // Without a group the light is still created and registered; it is just not added
         // anywhere here.
         if (group)
            group->addObject(object);
      }
      for (S32 i = 0; i < appNode->getChildCount(); ++i)
         addLights(appNode->getChild(i), base, group);
   }
}

ConsoleFunction(loadColladaLights, bool, 2, 4, "(string filename, [parentGroup], [baseObject])")
{
   SimGroup* mission = dynamic_cast<SimGroup*>(Sim::findObject("MissionGroup"));
   SimGroup* group = mission;
   // An empty second argument counts as not given, which lets a script name a base object and
   // still use the mission group.
   if (argc > 2 && argv[2][0])
   {
      // The lookup also gives null when the name belongs to an object that is not a SimGroup. A
      // new group is then tried under that name, and if it cannot be registered the lights go to
      // the mission group instead.
      group = dynamic_cast<SimGroup*>(Sim::findObject(argv[2]));
      if (!group)
      {
         group = new SimGroup;
         if (group->registerObjectNamed(argv[2]))
         {
            if (mission)
               mission->addObject(group);
         }
         else
         {
            delete group;
            group = mission;
         }
      }
   }
   MatrixF base(true);
   // A name that finds nothing, or finds something without a transform, leaves the base as the
   // identity.
   if (argc > 3)
      if (SceneObject* object = dynamic_cast<SceneObject*>(Sim::findObject(argv[3])))
         base = object->getTransform();

   ColladaDom::Element* root = ColladaShapeLoader::readColladaFile(Varnok::Path(argv[1]));
   if (!root)
   {
      TSShapeLoader::updateProgress(10, "Load complete");
      return false;
   }

   // These options are shared with the shape import, and both values are overwritten whatever they
   // held before. The ColladaShapeLoader constructor differs: it keeps a unit or axis that was
   // already chosen. This has to happen before the nodes below are built and asked for transforms.
   ColladaUtils::ImportOptions& options = ColladaUtils::getOptions();
   options.unit = 1.0f;
   options.upAxis = ColladaUtils::ImportOptions::ZAxis;
   if (ColladaDom::Element* asset = ColladaDom::firstChild(root, "asset"))
   {
      if (ColladaDom::Element* unit = ColladaDom::firstChild(asset, "unit"))
         options.unit = F32(std::strtod(ColladaDom::attributeValue(unit, "meter").utf8(), nullptr));
      if (ColladaDom::Element* up = ColladaDom::firstChild(asset, "up_axis"))
      {
         const String text = ColladaDom::charData(up);
         // The match is exact, and text other than "X_UP" or "Y_UP" falls through to Z.
         options.upAxis = text.equal("X_UP") ? ColladaUtils::ImportOptions::XAxis
                                             : (text.equal("Y_UP") ? ColladaUtils::ImportOptions::YAxis
                                                                   : ColladaUtils::ImportOptions::ZAxis);
      }
   }

   for (ColladaDom::Element* library : ColladaDom::childrenNamed(root, "library_visual_scenes"))
      for (ColladaDom::Element* scene : ColladaDom::childrenNamed(library, "visual_scene"))
         for (ColladaDom::Element* element : ColladaDom::childrenNamed(scene, "node"))
         {
            // The null parent makes this a root. It can live on the stack because addLights copies
            // what it needs into the light objects and keeps no pointer to the node.
            ColladaAppNode node(element, nullptr);
            addLights(&node, base, group);
         }
   TSShapeLoader::updateProgress(10, "Load complete");
   return true;
}
