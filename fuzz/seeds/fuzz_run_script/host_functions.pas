var N: integer; S: string;
begin
  S := CatGetSubObjectsNames('interfaces:eth0', 'network.yaml');
  N := CatGetSubObjectsCount('interfaces:eth0', 'network.yaml');
  if CatValueExists('interfaces:$GTTP:mtu', '1500') then CatReturn(S);
  CatAddObject('interfaces:eth0', 'gateway', '10.0.0.1', False);
  CatEditObject('interfaces:eth0:mtu', 'size', '9000');
  CatDeleteObject('servers');
  if CatStrToInt(CatGetParamValue('interfaces:eth0:ip'), N) then CatReturnErrorCode(N);
  CatReturn(CatGetCurrentPath + CatGetCurrentParentPath + CatGetCurrentName + CatGetLastCaptionInNode('') + CatGetFirstCaptionInNode(':'));
  CatNeedComponentsRedraw;
  WriteDebugLog(CatGetExecutor + CatGetCheckingValue + CatIntToStr(N));
end.
