/*
 * Owns at most one installed translator: Use removes the old one before it loads another, so
 * repeated calls do not stack them.
 */
#include "QtStandardTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

// Defined here, where QTranslator is complete, as the unique_ptr needs for deleting it.
QtStandardTranslation::QtStandardTranslation() = default;

QtStandardTranslation::~QtStandardTranslation()
{
    // The program's application object outlives Qt's; Qt's then took its translators along.
    if (m_translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
}

bool QtStandardTranslation::Use(bool chinese)
{
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    if (!chinese)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // Qt keeps just the pointer, so the member must hold the translator while it is installed.
    m_translator = std::move(translator);
    return true;
}
