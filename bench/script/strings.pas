// String building: a line of text, a number and a piece of another text per round, appended to one
// growing text.
var
  i, total: Integer;
  line, s: String;
begin
  total := 0;
  s := '';
  for i := 1 to N do
  begin
    line := 'Nr. ' + IntToStr(i) + ': ' + Copy('abcdefghij', i mod 10 + 1, 3) + #10;
    s := s + line;
    total := total + Length(line);
  end;
  WriteLn(IntToStr(total) + ' ' + IntToStr(Length(s)));
end.
