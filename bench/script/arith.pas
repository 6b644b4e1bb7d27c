// Arithmetic: integer and floating-point operations, a comparison and a branch per round.
var
  i, s: Integer;
  x: Double;
begin
  s := 0;
  x := 0;
  for i := 1 to N do
  begin
    s := (s + i * 3) mod 1000003;
    if s mod 2 = 0 then
      x := x + i / 4
    else
      x := x - 1.5;
  end;
  WriteLn(IntToStr(s) + ' ' + IntToStr(Trunc(x)));
end.
