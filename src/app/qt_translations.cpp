/*
 * Holds at most one installed Qt translator and swaps it when another locale is asked for.
 */
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zkv::app {

TQtTranslations::TQtTranslations() = default;

TQtTranslations::~TQtTranslations() { Remove(); }

void TQtTranslations::Remove() {
  // The application keeps only a pointer to the translator, so it is taken out before the object
  // is destroyed.
  if (translator_ != nullptr) QCoreApplication::removeTranslator(translator_.get());
  translator_.reset();
}

bool TQtTranslations::Use(const QString& locale) {
  const QString wanted = locale.trimmed();
  // After a failed load translator_ is null, so asking for the same locale again makes a new
  // attempt.
  if (translator_ != nullptr && wanted == locale_) return true;
  Remove();
  locale_ = wanted;
  // English needs no translator, "en_GB" included.
  if (wanted.isEmpty() || wanted.startsWith(QLatin1String("en"), Qt::CaseInsensitive)) return true;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QLocale(wanted), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  QCoreApplication::installTranslator(translator.get());
  translator_ = std::move(translator);
  return true;
}

}  // namespace zkv::app
