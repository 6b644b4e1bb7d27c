// Currency: four exact decimals, sums without binary error, rounding to even when stored.
var c, d, sum: Currency;
    i: Integer;
begin
  sum := 0;
  for i := 1 to 10 do sum := sum + 0.1;
  WriteLn(CurrToStr(sum) + ' ' + BoolToStr(sum = 1, True));
  c := 19.99;
  d := c * 3;
  WriteLn(CurrToStr(d) + ' ' + CurrToStr(c + d) + ' ' + CurrToStr(d - 100));
  c := 1.23456;
  WriteLn(CurrToStr(c));
  c := 0.00005;
  WriteLn(CurrToStr(c));
  c := 0.00015;
  WriteLn(CurrToStr(c));
  c := 10;
  d := c / 3;
  WriteLn(CurrToStr(d) + ' ' + CurrToStr(d * 3));
  c := 1234.5;
  WriteLn(Format('%.2f', [c]) + ' ' + FloatToStr(c) + ' ' + FormatFloat('#,##0.00', c));
  WriteLn(IntToStr(Round(c)) + ' ' + IntToStr(Trunc(c)));
  c := -2.5;
  WriteLn(IntToStr(Round(c)) + ' ' + CurrToStr(Abs(c)));
end.
