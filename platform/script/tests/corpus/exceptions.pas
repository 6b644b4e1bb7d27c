// Exceptions: the first matching handler wins, finally blocks run on every way out, re-raising.
var i, z: Integer;
    log: String;

procedure Check(n: Integer);
begin
  if n < 0 then
    raise EConvertError.Create('negativ: ' + IntToStr(n));
  if n = 0 then
    raise Exception.Create('null');
end;

function Guarded(n: Integer): String;
begin
  Result := 'ok';
  try
    try
      Check(n);
    finally
      log := log + 'F' + IntToStr(n) + ' ';
    end;
  except
    on E: EConvertError do Result := 'Konvertierung: ' + E.Message;
    on E: Exception do Result := 'allgemein: ' + E.Message;
  end;
end;

function Early(n: Integer): Integer;
begin
  Result := 0;
  try
    if n > 0 then Exit(n * 10);
    Result := -1;
  finally
    log := log + 'E' + IntToStr(n) + ' ';
  end;
end;

begin
  log := '';
  WriteLn(Guarded(1));
  WriteLn(Guarded(-3));
  WriteLn(Guarded(0));
  WriteLn(log);
  z := 0;
  try
    i := 5 div z;
    WriteLn('nie');
  except
    on E: EZeroDivide do WriteLn('float');
    on E: EDivByZero do WriteLn('int ' + E.ClassName);
  end;
  try
    WriteLn(FloatToStr(1 / z));
  except
    on E: EIntError do WriteLn('int');
    on E: EMathError do WriteLn('math ' + E.ClassName);
  end;
  try
    i := StrToInt('12x');
  except
    on E: Exception do WriteLn(E.ClassName);
  end;
  try
    try
      raise EConvertError.Create('innen');
    except
      on E: EConvertError do
      begin
        WriteLn('gefangen ' + E.Message);
        raise;
      end;
    end;
  except
    on E: Exception do WriteLn('weiter ' + E.ClassName + ' ' + E.Message);
  end;
  try
    raise Exception.Create('ohne on');
  except
    WriteLn('bare except');
  end;
  log := '';
  WriteLn(IntToStr(Early(4)) + ' ' + IntToStr(Early(0)) + ' ' + log);
  log := '';
  for i := 1 to 5 do
  begin
    try
      if i = 3 then Break;
      log := log + IntToStr(i);
    finally
      log := log + '.';
    end;
  end;
  WriteLn(log);
  try
    try
      Check(-1);
    except
      on E: EDivByZero do WriteLn('falsch');
    end;
  except
    on E: EConvertError do WriteLn('äußerer Handler ' + E.Message);
  end;
end.
