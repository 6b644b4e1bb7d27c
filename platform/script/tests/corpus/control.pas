// Control flow: branches, loops with break and continue, Exit with a value, short-circuit evaluation.
var i, j, n: Integer;
    s: String;
    calls: Integer;

function Touch(b: Boolean): Boolean;
begin
  calls := calls + 1;
  Result := b;
end;

function FirstMultiple(f, limit: Integer): Integer;
var k: Integer;
begin
  Result := -1;
  for k := 1 to limit do
    if k mod f = 0 then
      Exit(k);
end;

function Classify(n: Integer): String;
begin
  case n of
    0: Result := 'null';
    1, 2, 3: Result := 'klein';
    4..9: Result := 'mittel';
  else
    Result := 'groß';
  end;
end;

function Fib(n: Integer): Integer;
begin
  if n < 2 then
    Result := n
  else
    Result := Fib(n - 1) + Fib(n - 2);
end;

begin
  s := '';
  for i := 1 to 10 do
  begin
    if i = 3 then Continue;
    if i = 7 then Break;
    s := s + IntToStr(i);
  end;
  WriteLn(s + ' ' + IntToStr(i));
  s := '';
  for i := 5 downto 1 do s := s + IntToStr(i);
  WriteLn(s);
  n := 0; i := 0;
  while i < 100 do
  begin
    i := i + 7;
    if i mod 2 = 0 then Continue;
    n := n + 1;
  end;
  WriteLn(IntToStr(n) + ' ' + IntToStr(i));
  n := 1;
  repeat
    n := n * 3;
    if n > 50 then Break;
  until n > 1000;
  WriteLn(IntToStr(n));
  s := '';
  for i := 1 to 3 do
    for j := 1 to 3 do
    begin
      if j > i then Break;
      s := s + IntToStr(i * j) + ',';
    end;
  WriteLn(s);
  WriteLn(IntToStr(FirstMultiple(7, 100)) + ' ' + IntToStr(FirstMultiple(70, 50)));
  WriteLn(Classify(0) + ' ' + Classify(2) + ' ' + Classify(9) + ' ' + Classify(10) + ' ' + Classify(-1));
  calls := 0;
  if Touch(False) and Touch(True) then WriteLn('falsch');
  if Touch(True) or Touch(False) then WriteLn('oder ' + IntToStr(calls));
  if not (Touch(False) or Touch(False)) then WriteLn('nicht ' + IntToStr(calls));
  WriteLn(IntToStr(Fib(20)));
  if 5 in [1, 3..6, 9] then WriteLn('in');
  if not ('c' in ['a'..'b']) then WriteLn('nicht in');
  for i := 1 to 0 do WriteLn('nie');
  i := 0;
  while False do i := 1;
  WriteLn('Ende ' + IntToStr(i));
end.
