// Integer arithmetic: precedence, div and mod with every sign, bit operators, helpers.
var a, b, i: Integer;
    big: Int64;
begin
  WriteLn(IntToStr(2 + 3 * 4) + ' ' + IntToStr((2 + 3) * 4) + ' ' + IntToStr(-2 * 3 + 10));
  WriteLn(IntToStr(7 div 2) + ' ' + IntToStr(-7 div 2) + ' ' + IntToStr(7 div -2) + ' ' + IntToStr(-7 div -2));
  WriteLn(IntToStr(7 mod 2) + ' ' + IntToStr(-7 mod 2) + ' ' + IntToStr(7 mod -2) + ' ' + IntToStr(-7 mod -2));
  WriteLn(IntToStr(17 mod 5) + ' ' + IntToStr(-17 mod 5) + ' ' + IntToStr(0 mod 3));
  WriteLn(IntToStr(1 shl 10) + ' ' + IntToStr(1024 shr 3) + ' ' + IntToStr($FF and $0F) + ' ' + IntToStr($F0 or $0F) + ' ' + IntToStr(5 xor 3));
  WriteLn(IntToStr(Abs(-12)) + ' ' + IntToStr(Sqr(9)) + ' ' + BoolToStr(Odd(7), True) + ' ' + BoolToStr(Odd(-4), True));
  WriteLn(IntToStr(Min(3, -4)) + ' ' + IntToStr(Max(3, -4)));
  a := 10; Inc(a); Inc(a, 5); Dec(a, 2); Dec(a);
  WriteLn(IntToStr(a));
  b := 0;
  for i := 1 to 100 do
    if i mod 3 = 0 then b := b + i;
  WriteLn(IntToStr(b));
  big := 3000000000;
  big := big * 3;
  WriteLn(IntToStr(big));
  WriteLn(IntToStr(Ord('A')) + ' ' + Chr(66) + ' ' + IntToStr(Ord(True)));
  WriteLn(IntToHex(255, 4) + ' ' + IntToHex(48879, 1));
  WriteLn(BoolToStr(3 < 4, True) + ' ' + BoolToStr(3 >= 4, True) + ' ' + BoolToStr(3 <> 4, True));
end.
