begin
  X := ;
end
