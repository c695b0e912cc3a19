// Tagged strings: a text in single quotes is entered once in the network string table and travels as the
// byte 1 followed by its id.

function tagOf(%which)
{
   if (%which)
      return 'first tag';
   return 'second tag';
}

%a = tagOf(true);
%b = tagOf(false);
echo("first is byte 1 and id 1: " @ (%a $= "\x011"));
echo("second has id 2: " @ (%b $= "\x012"));
// Running a tag constant again gives the same tag; so does the same text elsewhere.
echo("same again: " @ (tagOf(true) $= %a));
echo("same text, same tag: " @ ('first tag' $= %a));
echo("different texts differ: " @ (%a !$= %b));
echo("not the text itself: " @ (%a !$= "first tag"));

// A loop runs one tag constant many times; it is entered once.
for (%i = 0; %i < 100; %i++)
   %last = 'looped';
echo("looped tag: " @ (%last $= "\x013"));
echo("a new text after the loop gets the next id: " @ ('after loop' $= "\x014"));
