// Unicode strings: lengths, positions, case mapping with umlauts, replacing, converting.
var s, t: String;
    i: Integer;
begin
  s := 'Straße Öl';
  WriteLn(IntToStr(Length(s)) + ' ' + Copy(s, 1, 6) + '|' + Copy(s, 8, 100) + '|' + Copy(s, 0, 2) + '|' + Copy(s, 20, 2) + '|');
  WriteLn(IntToStr(Pos('ß', s)) + ' ' + IntToStr(Pos('x', s)) + ' ' + IntToStr(Pos('l', s)));
  WriteLn(UpperCase('äbc') + ' ' + LowerCase('ÄÖÜ') + ' ' + AnsiUpperCase('straße öl') + ' ' + AnsiLowerCase('EINHEITÄNDERN'));
  WriteLn('[' + Trim('  a b  ') + '][' + TrimLeft('  a ') + '][' + TrimRight(' a  ') + ']');
  t := 'Hallo Welt';
  Delete(t, 1, 6);
  Insert('schöne ', t, 1);
  WriteLn(t);
  t := 'abcdef';
  Delete(t, 3, 100);
  Insert('XY', t, 100);
  WriteLn(t);
  WriteLn(StringReplace('a-b-c', '-', '+', []) + ' ' + StringReplace('a-b-c', '-', '+', [rfReplaceAll]) + ' ' + StringReplace('Ab ab AB', 'ab', 'x', [rfReplaceAll, rfIgnoreCase]));
  WriteLn(IntToStr(StrToInt('-42') + 1) + ' ' + IntToStr(StrToIntDef('x', 7)) + ' ' + IntToStr(StrToIntDef(' 12', 0)));
  WriteLn(QuotedStr('it''s') + ' ' + StringOfChar('*', 5) + ' ' + IntToStr(Length(#13#10)) + ' ' + IntToStr(Ord(#9)));
  WriteLn(IntToStr(CompareText('abc', 'ABD')) + ' ' + IntToStr(CompareText('b', 'A')) + ' ' + BoolToStr(SameText('Öl', 'Öl'), True) + ' ' + BoolToStr('a' < 'b', True));
  s := 'Müller';
  t := '';
  for i := Length(s) downto 1 do t := t + s[i];
  WriteLn(t);
  s[1] := 'N';
  WriteLn(s + ' ' + IntToStr(Ord(s[2])));
  WriteLn(LeftStr('Rauchfang', 5) + ' ' + RightStr('Rauchfang', 4) + ' ' + IntToStr(Length('')) + ' ' + 'Ä' + #196);
end.
