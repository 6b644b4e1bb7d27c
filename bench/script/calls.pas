// Calls: two small functions with value parameters, one calling the other, per round.
function Mix(a, b: Integer): Integer;
begin
  Result := (a * 31 + b) mod 65521;
end;

function Twice(x: Integer): Integer;
begin
  Result := Mix(x, x);
end;

var
  i, h: Integer;
begin
  h := 1;
  for i := 1 to N do
    h := Mix(h, i) + Twice(i) mod 7;
  WriteLn(IntToStr(h));
end.
