/* open comment
%a = 1;