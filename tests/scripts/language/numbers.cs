// Numbers: the integer and float stacks, how texts become numbers, and how numbers print.

// Integers print as their low 32 bits; the integer stack keeps all 64.
echo("1 << 40 = " @ (1 << 40));
echo("(1 << 40) >> 38 = " @ ((1 << 40) >> 38));
// Numbers from variables are sign-extended, numbers read from a text zero-extended.
%v = -1;
echo("%v >> 1 = " @ (%v >> 1));
echo("(\"-\" @ \"1\") >> 1 = " @ (("-" @ "1") >> 1));

// Remainders: a zero divisor gives 0, and so does the smallest integer divided by -1.
echo("5 % 0 = " @ (5 % 0));
%a = -7;
%b = 2;
echo("-7 % 2 = " @ (%a % %b));
echo("(1 << 63) % -1 = " @ ((1 << 63) % -1));

// Shift counts are taken modulo 64.
echo("1 << 64 = " @ (1 << 64));
echo("1 << 65 = " @ (1 << 65));
echo("(1 << 63) >> 63 = " @ ((1 << 63) >> 63));
%minus = -1;
echo("1 << -1 >> 62 = " @ ((1 << %minus) >> 62));

echo("~0 = " @ ~0);
echo("6 & 3 = " @ (6 & 3) @ ", 6 | 3 = " @ (6 | 3) @ ", 6 ^ 3 = " @ (6 ^ 3));
echo("!0 = " @ !0 @ ", !5 = " @ !5);

// Floats: 64-bit arithmetic and variables; whole numbers below 2^53 print in integer form, others as "%g".
echo("7 / 2 = " @ 7 / 2);
echo("1 / 0 = " @ 1 / 0 @ ", -1 / 0 = " @ -1 / 0);
echo("1000000 * 10 = " @ 1000000 * 10);
echo("123456 + 0 = " @ 123456 + 0 @ ", 1234567 + 0 = " @ 1234567 + 0);
echo("0.1 + 0.2 = " @ 0.1 + 0.2);
%f = 0.1;
echo("%f * 3 = " @ %f * 3);
echo("2147483647 + 1 = " @ 2147483647 + 1);

// Floats become integers by truncation that saturates at the 64-bit limits; NaN becomes 0.
echo("2.9 | 0 = " @ (2.9 | 0) @ ", -2.9 | 0 = " @ (-2.9 | 0));
echo("(1e30 * 1) >> 62 = " @ ((1e30 * 1) >> 62));
echo("(-1e30 * 1) >> 62 = " @ ((-1e30 * 1) >> 62));
echo("(0 / 0) | 0 = " @ ((0 / 0) | 0));

// Integers read from a text are 32-bit and clamped.
echo("\"99999999999\" | 0 = " @ ("99999999999" | 0));
echo("\"-99999999999\" | 0 = " @ ("-99999999999" | 0));
echo("\"-99999999999\" >> 31 = " @ ("-99999999999" >> 31));
%big = "3000000000";
echo("%big | 0 = " @ (%big | 0) @ ", %big + 0 = " @ %big + 0);

// Assignment operators.
%n = 10;
%n += 5;
%n -= 3;
%n *= 2;
%n /= 8;
echo("%n = " @ %n);
%m = 7;
%m %= 4;
%m <<= 3;
%m |= 1;
%m ^= 2;
%m &= 27;
%m >>= 1;
echo("%m = " @ %m);
%k = 5;
%k++;
%k++;
%k--;
echo("%k = " @ %k);

// Comparisons of floats.
echo((1.5 < 2) @ (2 <= 2) @ (3 > 4) @ (4 >= 4) @ (0.1 == 0.1) @ (1 != 1));
