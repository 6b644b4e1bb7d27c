// Floating point: Round to even, Trunc, Int, Frac and the way FloatToStr, Format and FormatFloat print.
var x: Double;
    i: Integer;
    Werte: array[1..3] of Double;
begin
  Werte[1] := 0.5; Werte[2] := 1.5; Werte[3] := 2.5;
  WriteLn(IntToStr(Round(0.5)) + ' ' + IntToStr(Round(1.5)) + ' ' + IntToStr(Round(2.5)) + ' ' + IntToStr(Round(-2.5)) + ' ' + IntToStr(Round(3.5)));
  WriteLn(IntToStr(Round(2.4999)) + ' ' + IntToStr(Round(-0.6)) + ' ' + IntToStr(Round(1234.5)));
  WriteLn(IntToStr(Trunc(2.7)) + ' ' + IntToStr(Trunc(-2.5)) + ' ' + IntToStr(Trunc(-0.1)));
  WriteLn(FloatToStr(Int(-3.7)) + ' ' + FloatToStr(Frac(3.25)) + ' ' + FloatToStr(Frac(-3.25)));
  WriteLn(FloatToStr(0.1 + 0.2) + ' ' + FloatToStr(1 / 3) + ' ' + FloatToStr(2 / 3) + ' ' + FloatToStr(1E20) + ' ' + FloatToStr(1.5E-3));
  WriteLn(FloatToStr(100) + ' ' + FloatToStr(-12.5) + ' ' + FloatToStr(123456789012345) + ' ' + FloatToStr(0.001));
  WriteLn(FloatToStr(Sqrt(2)) + ' ' + FloatToStr(Power(2, 10)) + ' ' + FloatToStr(Exp(1)) + ' ' + FloatToStr(Ln(10)));
  WriteLn(Format('%.2f', [2.675]) + ' [' + Format('%5.2f', [1.005]) + '] ' + Format('%.0f', [0.5]) + ' ' + Format('%.3f', [-1.0005]));
  WriteLn(Format('%n', [1234567.891]) + ' ' + Format('%.1n', [-9876.55]) + ' ' + Format('%f', [3.0]) + ' ' + Format('%8.3f|', [3.14159]));
  WriteLn(Format('%d|%5d|%-5d|%.3d|%x|%s|%-6s|%3s', [42, 42, 42, 7, 255, 'abc', 'ab', 'abcdef']));
  WriteLn(FormatFloat('0.00', 0.125) + ' ' + FormatFloat('#,##0.00', 1234.5) + ' ' + FormatFloat('0', 2.5) + ' ' + FormatFloat('0.###', 1.5));
  WriteLn(FormatFloat('#,##0', 1234567) + ' ' + FormatFloat('000.0', 3.14159) + ' ' + FormatFloat('0.00;-0.00', -2.345) + ' ' + FormatFloat('#.##', 0));
  x := 0;
  for i := 1 to 10 do x := x + 0.1;
  WriteLn(FloatToStr(x) + ' ' + BoolToStr(x = 1, True));
  WriteLn(FloatToStr(StrToFloat('3,75') * 2) + ' ' + FloatToStr(Werte[2] + Werte[3]));
  WriteLn(FloatToStr(7 / 2) + ' ' + FloatToStr(-7 / 2) + ' ' + FloatToStr(1E15) + ' ' + FloatToStr(123.456E2));
end.
