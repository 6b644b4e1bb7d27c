// Variants: Null propagates through arithmetic, compares below every value, arrays of variants.
var v, w, a: Variant;
    s: String;
    i: Integer;
begin
  v := Null;
  WriteLn(BoolToStr(VarIsNull(v + 1), True) + ' ' + BoolToStr(VarIsNull(v * 2.5), True) + ' ' + BoolToStr(VarIsNull(v + 'x'), True) + ' ' + BoolToStr(VarIsNull(-v), True));
  WriteLn(BoolToStr(v = Null, True) + ' ' + BoolToStr(v = 1, True) + ' ' + BoolToStr(v <> 1, True) + ' ' + BoolToStr(v < 1, True) + ' ' + BoolToStr(v > 1, True));
  WriteLn('[' + VarToStr(v) + '] ' + BoolToStr(VarIsNull(v), True) + ' ' + BoolToStr(VarIsEmpty(w), True));
  v := 1; w := '2';
  WriteLn(VarToStr(v + w) + ' ' + VarToStr(w + w) + ' ' + VarToStr(v / 4));
  v := 2147483647;
  v := v + 1;
  WriteLn(VarToStr(v));
  v := 'Text';
  v := 12;
  WriteLn(VarToStr(v * 2));
  v := 2.5;
  WriteLn(VarToStr(v) + ' ' + IntToStr(Round(v)));
  a := VarArrayOf([1, 'zwei', 3.5, Null]);
  WriteLn(IntToStr(VarArrayLowBound(a, 1)) + ' ' + IntToStr(VarArrayHighBound(a, 1)) + ' ' + VarToStr(a[1]) + ' ' + VarToStr(a[2] * 2) + ' ' + BoolToStr(VarIsNull(a[3]), True));
  a[0] := 'eins';
  s := '';
  for i := VarArrayLowBound(a, 1) to VarArrayHighBound(a, 1) do s := s + VarToStr(a[i]) + ';';
  WriteLn(s);
  a := VarArrayCreate([1, 3], varVariant);
  a[1] := 10; a[2] := 20; a[3] := a[1] + a[2];
  WriteLn(VarToStr(a[3]) + ' ' + BoolToStr(VarIsArray(a), True));
  try
    v := Null;
    s := v;
    WriteLn('nie');
  except
    on E: EVariantError do WriteLn(E.ClassName);
  end;
  try
    v := 'abc';
    v := v + 1;
  except
    on E: Exception do WriteLn(E.ClassName);
  end;
  v := True;
  WriteLn(VarToStr(v));
end.
