// Word, field and record lists: words split at space, tab and newline, fields at tab and newline, records
// at newline. Edge cases at empty texts, indices past the end and separators side by side.

function show(%label, %value)
{
   // Separators are spelled out so that the output shows them.
   %value = strreplace(%value, "\t", "<TAB>");
   %value = strreplace(%value, "\n", "<NL>");
   echo(%label @ " = [" @ %value @ "]");
}

%words = "zero one" TAB "two" NL "three";
echo("-- words");
show("count", getWordCount(%words));
show("word 0", getWord(%words, 0));
show("word 2", getWord(%words, 2));
show("word 3", getWord(%words, 3));
show("word 4", getWord(%words, 4));
show("word -1", getWord(%words, -1));
show("words 1", getWords(%words, 1));
show("words 1..2", getWords(%words, 1, 2));
show("words 2..1", getWords(%words, 2, 1));
show("words 9", getWords(%words, 9));
show("setWord 1", setWord(%words, 1, "ONE"));
show("setWord past end", setWord("a b", 3, "d"));
show("setWord empty", setWord("", 0, "only"));
show("removeWord 0", removeWord(%words, 0));
show("removeWord last", removeWord("a b c", 2));
show("removeWord past end", removeWord("a b c", 5));
show("empty count", getWordCount(""));
show("empty word", getWord("", 0));
show("trailing separator count", getWordCount("a b "));
show("double space", getWord("a  b", 1) @ "|" @ getWord("a  b", 2));
show("double space count", getWordCount("a  b"));
show("firstWord", firstWord("a" TAB "b c"));
show("restWords", restWords("a b c"));
show("restWords one word", restWords("single"));

echo("-- fields");
%fields = "first field" TAB "second" NL "third";
show("count", getFieldCount(%fields));
show("field 0", getField(%fields, 0));
show("field 1", getField(%fields, 1));
show("field 2", getField(%fields, 2));
show("field 3", getField(%fields, 3));
show("fields 1", getFields(%fields, 1));
show("fields 0..0", getFields(%fields, 0, 0));
show("setField 0", setField(%fields, 0, "new first"));
show("setField past end", setField("a", 2, "c"));
show("removeField 1", removeField(%fields, 1));
show("empty fields", getFieldCount("" TAB ""));
show("spaces are no field separator", getFieldCount("a b c"));

echo("-- records");
%records = "r0 a" TAB "b" NL "r1" NL "" NL "r3";
show("count", getRecordCount(%records));
show("record 0", getRecord(%records, 0));
show("record 2", getRecord(%records, 2));
show("record 3", getRecord(%records, 3));
show("record 4", getRecord(%records, 4));
show("records 1..3", getRecords(%records, 1, 3));
show("setRecord 2", setRecord(%records, 2, "r2"));
show("removeRecord 0", removeRecord(%records, 0));
show("trailing newline count", getRecordCount("a" NL "b" NL ""));
