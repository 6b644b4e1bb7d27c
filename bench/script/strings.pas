// String building: a line of text, a number and a piece of another text per round, appended to a text
// that is started anew when it passes 16,000 characters, the size of a long letter.
var
  i, total, done: Integer;
  line, s: String;
begin
  total := 0;
  done := 0;
  s := '';
  for i := 1 to N do
  begin
    line := 'Nr. ' + IntToStr(i) + ': ' + Copy('abcdefghij', i mod 10 + 1, 3) + #10;
    s := s + line;
    total := total + Length(line);
    if Length(s) > 16000 then
    begin
      done := done + Length(s);
      s := '';
    end;
  end;
  WriteLn(IntToStr(total) + ' ' + IntToStr(done + Length(s)));
end.
