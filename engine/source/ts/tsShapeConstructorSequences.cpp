// Shape constructor console methods, third part: sequences, where they came from, and their triggers.
#include "ts/tsShapeConstructorCalls.h"

#include <cstdio>

using namespace ShapeConstructorCalls;

namespace
{
   typedef TSShapeConstructor::SequenceSourceInfo SequenceSourceInfo;

   /// The source record of sequence index; a default one when the records do not cover it (sequences
   /// added behind the constructor's back).
   SequenceSourceInfo sourceInfoOf(const TSShapeConstructor* constructor, S32 index)
   {
      return index >= 0 && U32(index) < constructor->sequenceInfos.size() ? constructor->sequenceInfos[index]
                                                                          : SequenceSourceInfo();
   }

   /// "x y z": components the text does not give are 0.
   Point3F parseVector(const char* text)
   {
      Point3F v(0, 0, 0);
      // The scan writes only the components it reaches, so the zeros set above remain for the
      // rest: "1 2" gives (1, 2, 0), "1 x 3" gives (1, 0, 0) and an empty text gives (0, 0, 0).
      std::sscanf(text, "%g %g %g", &v.x, &v.y, &v.z);
      return v;
   }
}

ConsoleMethod(TSShapeConstructor, getSequenceCount, S32, 2, 2, "()")
{
   TSShape* shape = boundShape(object, "getSequenceCount");
   return shape ? S32(shape->sequences.size()) : 0;
}

// No bound shape gives -1; otherwise the shape's lookup result is passed on as it is.
ConsoleMethod(TSShapeConstructor, getSequenceIndex, S32, 3, 3, "(string sequence_name)")
{
   TSShape* shape = boundShape(object, "getSequenceIndex");
   return shape ? shape->findSequence(argv[2]) : -1;
}

ConsoleMethod(TSShapeConstructor, getSequenceName, const char*, 3, 3, "(int index)")
{
   TSShape* shape = boundShape(object, "getSequenceName");
   if (!shape)
      return "";
   const S32 index = toInt(argv[2]);
   if (index < 0 || U32(index) >= shape->sequences.size())
   {
      Con::errorf("getSequenceName: index out of range (0-%d)", S32(shape->sequences.size()) - 1);
      return "";
   }
   const S32 nameIndex = shape->sequences[index].nameIndex;
   // A sequence without a name has a negative name index, which must not reach getName.
   return nameIndex < 0 ? "" : Con::getReturnBuffer(shape->getName(nameIndex).utf8());
}

ConsoleMethod(TSShapeConstructor, getSequenceSource, const char*, 3, 3, "(string sequence_name)")
{
   const SequenceCall call = sequenceCall(object, "getSequenceSource", argv);
   if (!call)
      return "";
   const SequenceSourceInfo info = sourceInfoOf(object, call.index);
   char* buffer = Con::getReturnBuffer(512);
   // The fields are split by tabs. For sequences added through addSequence the source already
   // holds a tab between file and sequence name, so the script sees five fields, for instance
   // "a.dts", "walk", 0, 29 and 30.
   dSprintf(buffer, 512, "%s\t%d\t%d\t%d", info.source.utf8(), info.start, info.end, info.total);
   return buffer;
}

ConsoleMethod(TSShapeConstructor, getSequenceFrameCount, S32, 3, 3, "(string sequence_name)")
{
   const SequenceCall call = sequenceCall(object, "getSequenceFrameCount", argv);
   return call ? call.seq().keyframeCount : 0;
}

ConsoleMethod(TSShapeConstructor, getSequencePriority, F32, 3, 3, "(string sequence_name)")
{
   const SequenceCall call = sequenceCall(object, "getSequencePriority", argv);
   // A failed call can still carry a shape: the sequence name was then not found, and the priority
   // is 0. Only a missing shape gives -1.
   if (!call)
      return call.shape ? 0.0f : -1.0f;
   return F32(call.seq().priority);
}

ConsoleMethod(TSShapeConstructor, setSequencePriority, bool, 4, 4, "(string sequence_name, float priority)")
{
   const SequenceCall call = sequenceCall(object, "setSequencePriority", argv);
   if (!call)
      return false;
   // Priorities are kept as whole numbers, so "5.9" is stored as 5 and getSequencePriority then
   // returns 5.
   call.seq().priority = TSShape::truncate(toFloat(argv[3]));
   record(object, argc, argv);
   return true;
}

ConsoleMethod(TSShapeConstructor, getSequenceGroundSpeed, const char*, 3, 3, "(string sequence_name)")
{
   const SequenceCall call = sequenceCall(object, "getSequenceGroundSpeed", argv);
   if (!call)
      return "";
   const TSShape* shape = call.shape;
   const TSShape::Sequence& seq = call.seq();
   Point3F translation(0, 0, 0);
   // The index is held in 64 bits so that adding 1 cannot overflow and the comparison with the
   // array sizes stays signed.
   Point3F rotation(0, 0, 0);
   // A speed is the step between two ground frames: with fewer there is none.
   const S64 first = seq.firstGroundFrame;
   // Both ground arrays are checked, because the translation and the rotation are read at the same
   // two indices. With a first ground frame of 4 and a count of 3, frames 4 and 5 are read and the
   // third is not used.
   if (seq.groundFrameCount > 1 && first >= 0 && first + 1 < S64(shape->groundTranslations.size()) &&
       first + 1 < S64(shape->groundRotations.size()))
   {
      translation = shape->groundTranslations[U32(first + 1)] - shape->groundTranslations[U32(first)];
      QuatF delta = shape->groundRotations[U32(first + 1)].toFloatQuat();
      delta.subEquals(shape->groundRotations[U32(first)].toFloatQuat());
      MatrixF m;
      delta.setMatrix(&m);
      m.toEuler(rotation);
   }
   char* buffer = Con::getReturnBuffer(256);
   // Translation and rotation come back as six numbers in one string, whereas
   // setSequenceGroundSpeed takes them as two separate strings of three.
   dSprintf(buffer, 256, "%g %g %g %g %g %g", translation.x, translation.y, translation.z, rotation.x, rotation.y,
            rotation.z);
   return buffer;
}

ConsoleMethod(TSShapeConstructor, setSequenceGroundSpeed, bool, 4, 5,
              "(string sequence_name, string trans.x trans.y trans.z, [string rot.x rot.y rot.z)")
{
   // Only the shape is resolved here; finding the sequence by name is left to the shape's method,
   // whose false result ends the call unrecorded. Without a rotation argument a zero rotation is
   // passed on.
   TSShape* shape = boundShape(object, "setSequenceGroundSpeed");
   if (!shape)
      return false;
   const Point3F translation = parseVector(argv[3]);
   const Point3F rotation = argc > 4 ? parseVector(argv[4]) : Point3F(0, 0, 0);
   if (!shape->setSequenceGroundSpeed(argv[2], translation, rotation))
      return false;
   record(object, argc, argv);
   return true;
}

ConsoleMethod(TSShapeConstructor, getSequenceCyclic, bool, 3, 3, "(string sequence_name)")
{
   const SequenceCall call = sequenceCall(object, "getSequenceCyclic", argv);
   return call && (call.seq().flags & TSShape::Sequence::Cyclic);
}

ConsoleMethod(TSShapeConstructor, setSequenceCyclic, bool, 4, 4, "(string sequence_name, bool cyclic)")
{
   const SequenceCall call = sequenceCall(object, "setSequencCyclic", argv);
   if (!call)
      return false;
   // This is a reference into the sequence, so the assignment below changes the shape directly.
   U32& flags = call.seq().flags;
   const bool cyclic = stringToBool(argv[3]);
   // The mask result is compared with 0 to turn it into a bool before it is set against the wanted
   // value. Asking for the state the sequence already has succeeds without adding a record.
   if (cyclic != ((flags & TSShape::Sequence::Cyclic) != 0))
   {
      flags = cyclic ? (flags | TSShape::Sequence::Cyclic) : (flags & ~TSShape::Sequence::Cyclic);
      record(object, argc, argv);
   }
   return true;
}

ConsoleMethod(TSShapeConstructor, getSequenceBlend, const char*, 3, 3, "(string sequence_name)")
{
   const SequenceCall call = sequenceCall(object, "getSequenceBlend", argv);
   // An unknown sequence answers "0", for not blended, while a missing shape answers "".
   if (!call)
      return call.shape ? "0" : "";
   const SequenceSourceInfo info = sourceInfoOf(object, call.index);
   char* buffer = Con::getReturnBuffer(512);
   // The blend bit comes from the shape, but the reference sequence and frame come from the
   // constructor's own source record. A sequence without such a record can therefore report 1
   // together with the default reference values.
   dSprintf(buffer, 512, "%d\t%s\t%d", (call.seq().flags & TSShape::Sequence::Blend) ? 1 : 0,
            info.blendSequence.utf8(), info.blendFrame);
   return buffer;
}

ConsoleMethod(TSShapeConstructor, setSequenceBlend, bool, 6, 6,
              "(string sequence_name, string blend_seq_name, int blend_ref_frame)")
{
   const SequenceCall call = sequenceCall(object, "setSequenceBlend", argv);
   // The arguments after the sequence name are the blend flag, the reference sequence and the
   // reference frame, in that order.
   if (!call || !call.shape->setSequenceBlend(argv[2], stringToBool(argv[3]), argv[4], toInt(argv[5])))
      return false;
   record(object, argc, argv);
   // The shape has taken the change by now; the source record is updated as well because
   // getSequenceBlend reads the reference from there. A sequence the records do not cover is left
   // without one.
   if (U32(call.index) < object->sequenceInfos.size())
   {
      object->sequenceInfos[call.index].blendSequence = argv[4];
      object->sequenceInfos[call.index].blendFrame = toInt(argv[5]);
   }
   return true;
}

// The source records are found by sequence index and not by name, so a rename leaves them as they
// are.
ConsoleMethod(TSShapeConstructor, renameSequence, bool, 4, 4, "(string old_name, string new_name)")
{
   const SequenceCall call = sequenceCall(object, "renameSequence", argv);
   if (!call || !call.shape->renameSequence(argv[2], argv[3]))
      return false;
   record(object, argc, argv);
   return true;
}

ConsoleMethod(TSShapeConstructor, addSequence, bool, 4, 6,
              "(string sequence_or_shape_file, string new_name, [int start_frame, [int end_frame]])")
{
   TSShape* shape = boundShape(object, "addSequence");
   if (!shape)
      return false;
   // "file" or "file sequence": split at the last blank, within the first 256 characters.
   const String text = String(argv[2]).substr(0, 256);
   // The loop keeps the position of the last blank, so "art/my walk.dts run" splits into "art/my
   // walk.dts" and "run". A path that contains blanks stays whole only when a sequence name
   // follows it. Without a blank, split stays -1, the whole text is the file and the sequence name
   // is empty.
   S32 split = -1;
   for (S32 i = 0; i < S32(text.length()); ++i)
      if (text.utf8()[i] == ' ' || text.utf8()[i] == '\t')
         split = i;
   String file = text;
   String from;
   if (split >= 0)
   {
      file = text.substr(0, U32(split));
      const char* rest = text.utf8() + split + 1;
      while (*rest == ' ' || *rest == '\t')
         ++rest;
      from = rest;
   }
   // The defaults ask for the whole range: 0 is the first frame, and an end of -1 is recorded
   // below as the last one.
   const S32 start = argc > 4 ? toInt(argv[4]) : 0;
   const S32 end = argc > 5 ? toInt(argv[5]) : -1;
   S32 total = 0;
   // The count has to be taken before the shape adds anything, because it is the index at which
   // the new sequences begin, and addSequenceInfos needs it.
   const U32 before = shape->sequences.size();
   if (!shape->addSequence(Varnok::Path(file), from, argv[3], start, end, &total))
      return false;
   record(object, argc, argv);
   SequenceSourceInfo info;
   // The tab is written even when no sequence name was given, which keeps the later fields of
   // getSequenceSource in their places.
   info.source = file + "\t" + from;
   info.total = total;
   // The requested range is fitted to the total that addSequence reported. With 30 frames, a start
   // of 40 is recorded as 0, an end of 12 stays 12, and an end of -1 or 30 becomes 29.
   info.start = start >= 0 && start < total ? start : 0;
   info.end = end >= 0 && end < total ? end : total - 1;
   object->addSequenceInfos(before, info);
   return true;
}

ConsoleMethod(TSShapeConstructor, removeSequence, bool, 3, 3, "(string sequence_name)")
{
   const SequenceCall call = sequenceCall(object, "removeSequence", argv);
   if (!call || !call.shape->removeSequence(argv[2]))
      return false;
   record(object, argc, argv);
   // The index was resolved before the removal, while the name still existed, and is used here as
   // a plain number. Erasing the record moves the later ones down by one, so they keep matching
   // the sequences by index.
   if (U32(call.index) < object->sequenceInfos.size())
      object->sequenceInfos.erase(U32(call.index));
   return true;
}

ConsoleMethod(TSShapeConstructor, getTriggerCount, S32, 3, 3, "(string sequence_name)")
{
   const SequenceCall call = sequenceCall(object, "getTriggerCount", argv);
   return call ? call.seq().triggerCount : 0;
}

ConsoleMethod(TSShapeConstructor, getTrigger, const char*, 4, 4, "(string sequence_name, int trigger_index)")
{
   const SequenceCall call = sequenceCall(object, "getTrigger", argv);
   if (!call)
      return "";
   const TSShape* shape = call.shape;
   const TSShape::Sequence& seq = call.seq();
   const S32 t = toInt(argv[3]);
   // The sequences share one trigger list, and each owns a run of it starting at firstTrigger. The
   // index must lie within the sequence's run, and the resulting place must also lie within the
   // list.
   if (t < 0 || t >= seq.triggerCount || U32(seq.firstTrigger + t) >= shape->triggers.size())
   {
      Con::errorf("getTrigger: index out of range (0-%d)", seq.triggerCount - 1);
      return "";
   }
   const TSShape::Trigger& trigger = shape->triggers[seq.firstTrigger + t];
   // The position is a fraction of the sequence, so a trigger at 0.25 in a sequence of 20
   // keyframes is reported at keyframe 5. Fractions of a keyframe are cut off.
   const S32 keyframe = TSShape::truncate(F32(seq.keyframeCount) * trigger.pos);
   // The highest state bit names the state; a trigger without state bits has state 0.
   const U32 bits = trigger.state & TSShape::Trigger::StateMask;
   S32 state = 0;
   // The builtin has no defined result for 0, so the state is worked out only when a bit is set.
   // For bits of binary 100 there are 29 leading zeros, which gives state 3, or -3 when the
   // trigger switches the state off.
   if (bits)
   {
      state = 32 - __builtin_clz(bits);
      if (!(trigger.state & TSShape::Trigger::TriggerOn))
         state = -state;
   }
   // Two 32-bit numbers of at most 11 characters each, the blank and the terminator need 24 bytes,
   // so 32 are enough.
   char* buffer = Con::getReturnBuffer(32);
   dSprintf(buffer, 32, "%d %d", keyframe, state);
   return buffer;
}

// The keyframe and state are converted from text and handed to the shape, which also looks up the
// sequence by name. A false result leaves the call unrecorded.
ConsoleMethod(TSShapeConstructor, addTrigger, bool, 5, 5, "(string sequence_name, int keyframe, int state)")
{
   TSShape* shape = boundShape(object, "addTrigger");
   if (!shape || !shape->addTrigger(argv[2], toInt(argv[3]), toInt(argv[4])))
      return false;
   record(object, argc, argv);
   return true;
}

ConsoleMethod(TSShapeConstructor, removeTrigger, bool, 5, 5, "(string sequence_name, int keyframe, int state)")
{
   TSShape* shape = boundShape(object, "removeTrigger");
   // The trigger is identified by its keyframe and state, not by the index that getTrigger takes.
   if (!shape || !shape->removeTrigger(argv[2], toInt(argv[3]), toInt(argv[4])))
      return false;
   record(object, argc, argv);
   return true;
}
