// The rider's language: which of the program's translations the session asks
// for, installed together with Qt's own catalogue for the same language. With
// none of them wanted, every text stays the program's own English.
#pragma once

#include <QString>
#include <QStringList>

namespace brisolo::language {

// The translation for these languages, most wanted first as
// QLocale::uiLanguages() names them ("de-DE", "pt-BR", "ja"), among those the
// program has ("de", "pt_BR"): the first language that is English or has a
// translation decides, a regional one before the language alone. Empty for
// English: the source texts.
QString pick(const QStringList& wanted, const QStringList& available);

// The languages the program carries translations for, from its resources.
QStringList available();

// Installs the translation the session's languages (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG, as Qt reads them) pick; needs the application object.
// The language installed, empty for English. Later calls change nothing.
QString install();

// Puts this language's translation (one of available(); empty for English) in
// place of the one installed, with Qt's own for the same language where the
// system has it. False, leaving English, when it cannot be loaded.
bool use(const QString& lang);

// Counts the changes of language, so that texts kept across drawings know
// when to ask again.
int revision();

} // namespace brisolo::language
