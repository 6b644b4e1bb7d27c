// Dates: a day count from 30.12.1899 with the time as the fraction, German texts.
var d, t: TDateTime;
    y, m, dd: Word;
begin
  d := EncodeDate(2024, 2, 29);
  WriteLn(DateToStr(d) + ' ' + FloatToStr(d) + ' ' + IntToStr(DayOfWeek(d)));
  WriteLn(DateToStr(d + 1) + ' ' + DateToStr(IncMonth(d, 12)) + ' ' + DateToStr(IncMonth(EncodeDate(2024, 1, 31), 1)) + ' ' + DateToStr(IncMonth(d, -3)));
  DecodeDate(EncodeDate(1999, 12, 31) + 1, y, m, dd);
  WriteLn(IntToStr(y) + '-' + IntToStr(m) + '-' + IntToStr(dd));
  WriteLn(FloatToStr(EncodeDate(1899, 12, 30)) + ' ' + FloatToStr(EncodeDate(1900, 1, 1)));
  t := d + EncodeTime(13, 45, 30, 0);
  WriteLn(FormatDateTime('dd.mm.yyyy hh:nn:ss', t) + ' ' + FormatDateTime('d.m.yy', t) + ' ' + DateTimeToStr(t));
  WriteLn(DateToStr(StrToDate('01.03.2023')) + ' ' + FloatToStr(StrToDate('1.3.2023') - EncodeDate(2023, 1, 1)));
  WriteLn(IntToStr(YearOf(d)) + ' ' + IntToStr(MonthOf(d)) + ' ' + IntToStr(DayOf(d)) + ' ' + BoolToStr(IsLeapYear(2100), True));
  WriteLn(IntToStr(Trunc(EncodeDate(2025, 1, 1) - EncodeDate(2024, 1, 1))) + ' ' + TimeToStr(EncodeTime(8, 5, 0, 0)));
end.
