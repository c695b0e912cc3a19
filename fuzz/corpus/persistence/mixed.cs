new SimObject(A);
%x = new SimGroup(G) { new ScriptObject() { a = 1; b = "q\"x"; c[2] = 3; }; };
/* new SimObject(C) {}; */ new SimSet(S) { count = 1 + 2; };
