// The status texts of the device exchange (language file section
// "Messages"), with the defaults the tool shows without a language file.
#pragma once

#include <string>

namespace zkv::protocol {

struct TExchangeTexts {
  std::string StatusWaitParams = "Получение данных";
  std::string StatusNeedAuth = "Введите логин и пароль";
  std::string StatusWaitApply = "Ожидание проверки и применения конфигурации";
  std::string StatusWaitReboot = "Ожидание перезагрузки устройства";
  // Read from the language file and held, though no device answer shows them.
  std::string StatusWaitServiceRestart = "Ожидание перезапуска сервиса";
  std::string StatusErrOccured = "Произошла ошибка во время применения параметров";
  std::string StatusAuthErrOccured = "Ошибка авторизации";
  std::string StatusRestServiceErrOccured = "Ошибка при перезапуске сервиса";
  std::string StatusTimeOutErrOccured = "Превышено время ожидания";
  // The login travels inside "%"-separated fields, so a "%" would shift them.
  std::string LoginPercentRefused = "Логин и пароль не могут содержать символ \"%\"";
};

}  // namespace zkv::protocol
