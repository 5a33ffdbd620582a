// TQtTranslations: Qt's own texts (the standard buttons of message boxes,
// the choosers) in the window's language. The window's texts come from its
// language files; Qt's come from the translations Qt ships for a locale.
#pragma once

#include <QString>
#include <memory>

class QTranslator;

namespace zkv::app {

class TQtTranslations {
 public:
  TQtTranslations();
  ~TQtTranslations();
  TQtTranslations(const TQtTranslations&) = delete;
  TQtTranslations& operator=(const TQtTranslations&) = delete;

  // Replaces the installed translations by those for `locale` ("ru", "en").
  // English is Qt's own language; a locale without translations leaves
  // Qt's texts English too. False when translations were wanted but not found.
  bool Use(const QString& locale);
  const QString& Locale() const { return locale_; }

 private:
  void Remove();

  std::unique_ptr<QTranslator> translator_;
  QString locale_;
};

}  // namespace zkv::app
