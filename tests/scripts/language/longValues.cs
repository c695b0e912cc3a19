// Word lists and component writes longer than any fixed buffer keep every word.
%v = "";
for (%i = 0; %i < 400; %i++)
   %v = %v @ %i @ " ";
%v.y = "Y";
echo(getWordCount(%v));
echo(getWord(%v, 1));
echo(getWord(%v, 399));
%w = setWord(%v, 399, "last");
echo(getWord(%w, 399) SPC strlen(%w));
