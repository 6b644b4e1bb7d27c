// Declarations: constants, static arrays with their bounds, globals shared by routines, characters.
const
  Anzahl = 5;
  Titel = 'Kehrbuch';
  Faktor = 2.5;
  Zeilenende = #13#10;
var
  Werte: array[1..5] of Integer;
  Namen: array[0..2] of String;
  i, Summe: Integer;
  c: Char;
  s: String;

function Quersumme(n: Integer): Integer;
const Basis = 10;
begin
  Result := 0;
  while n > 0 do
  begin
    Result := Result + n mod Basis;
    n := n div Basis;
  end;
end;

procedure Fuellen;
var k: Integer;
begin
  for k := Low(Werte) to High(Werte) do
    Werte[k] := k * k;
end;

begin
  Fuellen;
  Summe := 0;
  for i := 1 to Anzahl do Summe := Summe + Werte[i];
  WriteLn(Titel + ': ' + IntToStr(Summe) + ' ' + IntToStr(Low(Werte)) + '..' + IntToStr(High(Werte)) + ' ' + IntToStr(Length(Werte)));
  Namen[0] := 'Ofen'; Namen[1] := 'Herd'; Namen[2] := 'Kamin';
  s := '';
  for i := High(Namen) downto Low(Namen) do s := s + Namen[i] + ',';
  WriteLn(s + ' ' + FloatToStr(Faktor * Anzahl) + ' ' + IntToStr(Length(Zeilenende)));
  WriteLn(IntToStr(Quersumme(98765)) + ' ' + IntToStr(Quersumme(0)));
  s := '';
  for c := 'a' to 'e' do s := s + c;
  WriteLn(s);
  c := 'x';
  case c of
    'a'..'m': WriteLn('vorne');
    'n'..'z': WriteLn('hinten');
  end;
  Werte[2] := Werte[2] + Werte[3];
  WriteLn(IntToStr(Werte[2]));
end.
