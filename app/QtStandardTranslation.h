#pragma once
// Qt's own texts (file dialogs, the standard buttons of message boxes) in the
// interface language: the Chinese interface installs Qt's Chinese
// translation, the English one removes it.
#include <memory>

class QTranslator;

class QtStandardTranslation {
public:
    QtStandardTranslation();
    ~QtStandardTranslation();

    // False when Chinese was asked for and Qt's Chinese translation is not
    // installed: Qt's texts then stay English.
    bool Use(bool chinese);

private:
    std::unique_ptr<QTranslator> m_translator;
};
