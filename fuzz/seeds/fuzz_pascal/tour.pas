program Test;
var s: string; v, i: integer; r: Double;
function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n-1) + Fib(n-2);
end;
procedure Swap(var a, b: Integer);
var t: Integer;
begin t := a; a := b; b := t; end;
type TPoint = record x, y: Integer; end;
  TColor = (Red, Green, Blue);
var p: TPoint; c: TColor; arr: array of Integer; sa: array[1..3] of string; a, b: Integer;
  cs: set of Char;
begin
  WriteDebugLog('fib=' + IntToStr(Fib(20)));
  a := 1; b := 2; Swap(a, b); WriteDebugLog(IntToStr(a) + ',' + IntToStr(b));
  p.x := 3; with p do y := x * 2; WriteDebugLog(IntToStr(p.y));
  c := Green; c := Succ(c); WriteDebugLog(IntToStr(Ord(c)));
  SetLength(arr, 5); for i := 0 to High(arr) do arr[i] := i * i; WriteDebugLog(IntToStr(arr[4]) + ' len ' + IntToStr(Length(arr)));
  sa[2] := 'two'; WriteDebugLog(sa[2]);
  s := 'Hello'; s[1] := 'J'; WriteDebugLog(s + ' ' + Copy(s, 2, 3) + ' ' + IntToStr(Pos('ll', s)));
  case c of Red: WriteDebugLog('red'); Green..Blue: WriteDebugLog('gb'); end;
  case s of 'Jello': WriteDebugLog('jello!'); else WriteDebugLog('other'); end;
  try v := 0; v := 10 div v; except WriteDebugLog('caught ' + ExceptionParam); end;
  try RaiseException(erCustomError, 'boom'); except WriteDebugLog(ExceptionToString(ExceptionType, ExceptionParam)); end;
  cs := ['a'..'z']; if 'q' in cs then WriteDebugLog('in');
  r := 7 / 2; WriteDebugLog(FloatToStr(r) + ' ' + FloatToStr(7.0 / 2) + ' ' + FloatToStr(1e20) + ' ' + FloatToStr(0.1));
  i := 0; while True do begin Inc(i); if i > 10 then Break; end; WriteDebugLog(IntToStr(i));
  repeat Dec(i, 3) until i < 0; WriteDebugLog(IntToStr(i));
  WriteDebugLog(UpperCase('abc') + PadZ('42', 5) + '|' + PadL('x', 3) + '|' + Trim('  t  ') + '|');
  WriteDebugLog(IntToStr(StrToInt('12x')) + ' ' + IntToStr(StrToIntDef('$1F', 0)) + ' ' + IntToStr(MaxInt + 1));
  try
    WriteDebugLog('in try');
  finally
    WriteDebugLog('finally');
  end;
end.
