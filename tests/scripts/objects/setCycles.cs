// A set never ends up inside itself: counts and recursive searches always end.
%a = new SimSet();
%b = new SimSet();
%a.add(%a);
%b.add(%a);
%a.add(%b);
%c = new SimSet() { internalName = "leaf"; };
%b.add(%c);
echo(%a.getCount() SPC %b.getCount());
echo(%b.getFullCount());
echo(%b-->leaf == %c);
%g = new SimGroup();
%g.add(%b);
%b.add(%g);
echo(%g.getCount() SPC %b.getCount());
