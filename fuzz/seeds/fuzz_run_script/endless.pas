function F(N: integer): integer; begin Result := F(N + 1); end;
var S: string;
begin
  S := 'x';
  while True do S := S + S;
  F(1);
end.
