var s: string; v: integer;
begin
  s := '12';
  if not CatStrToInt(s, v) then CatFail('bad')
  else if (v < 1) or (v > 4094) then begin WriteDebugLog('VLAN ' + IntToStr(v) + ' out of range'); end;
end.
