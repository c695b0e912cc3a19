// The console methods the road-type editors share, written once for each editor class: the mode methods,
// the selected-node fields of an editor whose nodes carry a width, a depth, a position and a normal, and
// the selected road by object id. An editor expands the ones it offers in its own source file.
#pragma once

#include "console/console.h"
#include "console/objects/sim.h"
#include "worldEditor/roadEditorDrawing.h"

// Generates console methods that forward script calls to the editor object, with one macro for
// each group. Node getters fill a local record through getSelectedNodeRecord and return 0 or a
// zero point when it fails. Node setters convert the text first, then hand changeSelectedNode a
// lambda that captures the value and applies it to the road and node it is given. A position or
// normal goes through parsePoint, so "1 2" prints the parse message and changes nothing.
// setSelected without an argument clears the selection, while an id that finds no object of type
// Road leaves it as it was.
#define ROAD_EDITOR_MODE_METHODS(Editor)                                                                       \
   ConsoleMethod(Editor, getMode, const char*, 2, 2, "")                                                       \
   {                                                                                                           \
      return Con::getReturnBuffer(object->getMode().utf8());                                                   \
   }                                                                                                           \
   ConsoleMethod(Editor, setMode, void, 3, 3, "setMode( String mode )")                                        \
   {                                                                                                           \
      object->setMode(argv[2], false);                                                                         \
   }                                                                                                           \
   ConsoleMethod(Editor, deleteNode, void, 2, 2, "deleteNode()")                                               \
   {                                                                                                           \
      object->deleteSelectedNode();                                                                            \
   }

/// `positionField` names the node record's position member.
#define ROAD_EDITOR_NODE_METHODS(Editor, Road, Node, positionField)                                            \
   ConsoleMethod(Editor, getNodeWidth, F32, 2, 2, "")                                                          \
   {                                                                                                           \
      Node node;                                                                                               \
      return object->getSelectedNodeRecord(node) ? node.width : 0.0f;                                          \
   }                                                                                                           \
   ConsoleMethod(Editor, setNodeWidth, void, 3, 3, "")                                                         \
   {                                                                                                           \
      const F32 width = F32(dAtof(argv[2]));                                                                   \
      object->changeSelectedNode([width](Road& road, U32 node) { road.setNodeWidth(node, width); });           \
   }                                                                                                           \
   ConsoleMethod(Editor, getNodeDepth, F32, 2, 2, "")                                                          \
   {                                                                                                           \
      Node node;                                                                                               \
      return object->getSelectedNodeRecord(node) ? node.depth : 0.0f;                                          \
   }                                                                                                           \
   ConsoleMethod(Editor, setNodeDepth, void, 3, 3, "")                                                         \
   {                                                                                                           \
      const F32 depth = F32(dAtof(argv[2]));                                                                   \
      object->changeSelectedNode([depth](Road& road, U32 node) { road.setNodeDepth(node, depth); });           \
   }                                                                                                           \
   ConsoleMethod(Editor, getNodePosition, const char*, 2, 2, "")                                               \
   {                                                                                                           \
      Node node;                                                                                               \
      return RoadEditor::formatPoint(object->getSelectedNodeRecord(node) ? node.positionField                 \
                                                                         : Point3F(0.0f, 0.0f, 0.0f));        \
   }                                                                                                           \
   ConsoleMethod(Editor, setNodePosition, void, 3, 3, "")                                                      \
   {                                                                                                           \
      Point3F p;                                                                                               \
      if (RoadEditor::parsePoint(argv[2], p))                                                                  \
         object->changeSelectedNode([p](Road& road, U32 node) { road.setNodePosition(node, p); });             \
   }                                                                                                           \
   ConsoleMethod(Editor, getNodeNormal, const char*, 2, 2, "")                                                 \
   {                                                                                                           \
      Node node;                                                                                               \
      return RoadEditor::formatPoint(object->getSelectedNodeRecord(node) ? node.normal                         \
                                                                         : Point3F(0.0f, 0.0f, 0.0f));        \
   }                                                                                                           \
   ConsoleMethod(Editor, setNodeNormal, void, 3, 3, "")                                                        \
   {                                                                                                           \
      Point3F n;                                                                                               \
      if (RoadEditor::parsePoint(argv[2], n))                                                                  \
         object->changeSelectedNode([n](Road& road, U32 node) { road.setNodeNormal(node, n); });               \
   }

/// `setSelected` and `getSelected` name both the console methods and the editor's own functions.
#define ROAD_EDITOR_SELECTION_METHODS(Editor, Road, setSelected, getSelected)                                  \
   ConsoleMethod(Editor, setSelected, void, 2, 3, "")                                                          \
   {                                                                                                           \
      if (argc == 2)                                                                                           \
      {                                                                                                        \
         object->setSelected(nullptr);                                                                         \
         return;                                                                                               \
      }                                                                                                        \
      if (auto* road = dynamic_cast<Road*>(Sim::findObject(argv[2])))                                         \
         object->setSelected(road);                                                                            \
   }                                                                                                           \
   ConsoleMethod(Editor, getSelected, const char*, 2, 2, "")                                                   \
   {                                                                                                           \
      Road* road = object->getSelected();                                                                      \
      return road ? Con::getIntArg(S32(road->getId())) : "";                                                   \
   }
