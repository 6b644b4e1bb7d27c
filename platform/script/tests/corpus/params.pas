// Parameters: by value, const and var; function results through Result and the function name.
var a, b, total: Integer;
    s: String;
    d: Double;

procedure Swap(var x, y: Integer);
var t: Integer;
begin
  t := x;
  x := y;
  y := t;
end;

procedure AddTo(var acc: Integer; const amount: Integer);
begin
  acc := acc + amount;
end;

procedure Modify(v: Integer; var r: String);
begin
  v := v * 2;
  r := r + IntToStr(v);
end;

function Twice(const s: String): String;
begin
  Twice := s + s;
end;

function Sum3(a, b, c: Integer): Integer;
begin
  Result := a;
  Result := Result + b;
  Result := Result + c;
end;

procedure Split(value: Double; var whole: Integer; var rest: Double);
begin
  whole := Trunc(value);
  rest := value - whole;
end;

procedure Bump;
begin
  total := total + 1;
end;

begin
  a := 1; b := 2;
  Swap(a, b);
  WriteLn(IntToStr(a) + IntToStr(b));
  total := 0;
  AddTo(total, 5);
  AddTo(total, a);
  WriteLn(IntToStr(total));
  a := 21; s := 'x';
  Modify(a, s);
  WriteLn(IntToStr(a) + ' ' + s);
  WriteLn(Twice('ab') + ' ' + IntToStr(Sum3(1, 2, 3)));
  Split(7.25, a, d);
  WriteLn(IntToStr(a) + ' ' + FloatToStr(d));
  Bump; Bump;
  WriteLn(IntToStr(total));
  AddTo(total, Sum3(total, 1, 1));
  WriteLn(IntToStr(total));
end.
