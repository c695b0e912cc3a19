// Test helpers of the shader generator: what language elements and components print, as text, uniforms,
// and a fixture that keeps the element list empty around each test.
#pragma once

#include "core/stream/memStream.h"
#include "shaderGen/langElement.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

/// The bytes a print call writes into a stream.
inline std::string printed(const std::function<void(Stream&)>& print)
{
   MemStream stream(256);
   print(stream);
   if (!stream.getBuffer())
      return std::string();
   return std::string(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
}

inline std::string printed(const LangElement& element)
{
   return printed([&](Stream& s) { element.print(s); });
}

/// A uniform constant of a group.
inline Var* uniform(const char* name, const char* type, U32 group, S32 arraySize = 1)
{
   Var* var = new Var(name, type);
   var->isUniform = true;
   var->constantGroup = group;
   var->arraySize = arraySize;
   return var;
}

/// Every test starts and ends with an empty element list.
class ElementListTest : public ::testing::Test
{
protected:
   void SetUp() override { LangElement::deleteElements(); }
   void TearDown() override { LangElement::deleteElements(); }
};
