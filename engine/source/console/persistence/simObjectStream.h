// Object streams: a compact binary record of an object (class name, object name, field values) and, for
// sets, of every member in turn, written to any Stream and read back into a new registered object. The
// console functions saveObject and loadObject keep one record in a file.
//
// Record layout (integers little-endian; a string is one length byte and at most 255 bytes, longer texts
// are cut): class name, object name, U32 field count, that many (name, value) string pairs (the declared
// fields in field-list order, then the dynamic fields), and for sets a U32 member count followed by each
// member's class name and record. There is no header or version: writer and reader must agree on the
// class's field list.
#pragma once

#include "platform/platform.h"

class SimObject;
class Stream;

namespace Sim
{
   /// Sets nested deeper than this are refused when a stream is read, so a hostile stream cannot exhaust
   /// the call stack.
   constexpr U32 MaxObjectStreamDepth = 64;

   /// Reads a class name and that class's record, creates the object and registers it (a set's members
   /// are registered before the set). Null, with an error on the console, when the class is unknown, is no
   /// SimObject, the record is cut short or nested too deep, or registration fails.
   SimObject* restoreObjectStream(Stream* stream);
}
