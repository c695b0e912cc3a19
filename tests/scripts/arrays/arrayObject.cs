// ArrayObject from script: the sorts, the current position, the insert rule and operations between arrays.
function show(%array)
{
   %line = "";
   for (%i = 0; %i < %array.count(); %i++)
      %line = %line @ " " @ %array.getKey(%i) @ "=" @ %array.getValue(%i);
   echo(%array.getName() @ ":" @ %line);
}

new ArrayObject(Numbers);
Numbers.add("a", 3);
Numbers.add("b", 10);
Numbers.add("c", 2);
Numbers.sortn();
show(Numbers);
Numbers.sortnd();
show(Numbers);
// Alphabetically, "ascending" runs from Z to A.
Numbers.sort();
show(Numbers);
Numbers.sortd();
show(Numbers);
Numbers.sortk(true);
show(Numbers);
Numbers.sortka();
show(Numbers);

echo("last " @ Numbers.moveLast() @ "; search for the first key from there " @ Numbers.getIndexFromKey("c"));
echo("first " @ Numbers.moveFirst() @ "; now " @ Numbers.getIndexFromKey("c"));
Numbers.setCurrent(3);
echo("next " @ Numbers.moveNext() SPC Numbers.moveNext() SPC Numbers.moveNext());

// An index at or past the end lands before the last element.
Numbers.insert("n", 99, 5);
show(Numbers);
Numbers.erase(-1);
Numbers.erase(4);
Numbers.erase(0);
show(Numbers);

new ArrayObject(Words) { caseSensitive = false; };
Words.add("Key", "One");
Words.add("KEY", "one");
echo("counts " @ Words.countKey("key") SPC Words.countValue("ONE"));
Words.uniqueKey();
show(Words);
Words.append(Words);
show(Words);
Words.crop(Numbers);
Words.duplicate(Numbers);
show(Words);
echo("duplicate of nothing " @ Words.duplicate(NoArray));
Words.empty();
echo("empty " @ Words.count() SPC Words.getCurrent());
Numbers.echo();
