// GuiMessageVectorCtrl: shows a message vector inside a scroll control, each message word-wrapped to the
// control's width (later lines indented), words that start with an allowed scheme and "://" highlighted
// and clickable ("urlClickCallback"), following new lines while scrolled to the bottom.
#pragma once

#include "gui/core/guiControl.h"
#include "gui/utility/messageVector.h"

class GFont;

#include <utility>
#include <vector>

class GuiMessageVectorCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum
   {
      MaxAllowedMatches = 16,
   };

   /// A highlighted word of a message: which "allowedMatches" entry, and its bytes (inclusive).
   struct Special
   {
      S32 matchIndex;
      S32 start;
      S32 end;
   };
   /// A physical line of a message: its bytes (inclusive; an empty one has end = start - 1).
   struct Wrap
   {
      S32 start;
      S32 end;
   };
   /// A piece of a physical line, plain (specialRef -1) or one highlighted word.
   struct TextElement
   {
      S32 specialRef;
      S32 start;
      S32 end;
   };
   struct LineElement
   {
      U32 physicalLineStart;
      std::vector<std::vector<TextElement>> physicalLines;
   };

   GuiMessageVectorCtrl();
   ~GuiMessageVectorCtrl() override;

   static void initPersistFields();

   /// Shows the vector (only while awake); a vector already shown is let go first, with a warning.
   bool attach(MessageVector* vector);
   void detach();
   MessageVector* getAttached() const { return mMessageVector; }

   // --- what the spectator is told
   virtual void lineInserted(U32 index);
   virtual void lineDeleted(U32 index);
   virtual void vectorDeleted();

   /// The message and highlighted word under a local point, (-1, -1) for none.
   std::pair<S32, S32> findSpecial(const Point2I& local);

   const std::vector<std::vector<Special>>& getSpecials() const { return mSpecials; }
   const std::vector<std::vector<Wrap>>& getWraps() const { return mWraps; }
   const std::vector<LineElement>& getElements() const { return mElements; }

   /// Splits a message into physical lines no wider than width, later ones width - continuedIndent (in
   /// bytes of the UTF-8 text, never inside a character).
   static std::vector<Wrap> wrapText(GFont* font, const char* text, S32 width, S32 continuedIndent);
   /// The highlighted words of a message for the allowed scheme words (empty entries are skipped).
   static std::vector<Special> findSpecials(const char* text, const StringTableEntry* matches, U32 count);
   /// The text elements of each physical line: the wrapped ranges cut where highlighted words begin and end.
   static std::vector<std::vector<TextElement>> buildElements(const std::vector<Wrap>& wraps,
                                                              const std::vector<Special>& specials);

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void parentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiMessageVectorCtrl);
   DECLARE_CATEGORY("Gui Game");

private:
   static void spectatorCallback(void* key, MessageVector::MessageCode message, U32 argument);
   void updatePhysicalLines();
   S32 lineHeight() const;
   /// True when the parent is a scroll control showing the bottom of this control.
   bool parentAtBottom() const;

   S32 mLineSpacing = 0;
   S32 mLineContinuedIndex = 10;
   StringTableEntry mAllowedMatches[MaxAllowedMatches];
   ColorI mSpecialColor;
   S32 mMaxColorIndex = 9;

   MessageVector* mMessageVector = nullptr;
   std::vector<std::vector<Special>> mSpecials;
   std::vector<std::vector<Wrap>> mWraps;
   std::vector<LineElement> mElements;

   bool mMouseDown = false;
   S32 mMouseLine = -1;
   S32 mMouseSpecial = -1;
};
