// One character appended to a text, N times.
var
  i: Integer;
  s: String;
begin
  s := '';
  for i := 1 to N do
    s := s + 'x';
  WriteLn(IntToStr(Length(s)));
end.
