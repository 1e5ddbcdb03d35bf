#pragma once
// The product mark: six texts describing the sample and the test conditions,
// kept in section MARK of the settings file and copied into every record.

#include "platform/CString.h"

class CArchive;

class CMarkInfo {
public:
    CString m_model;
    CString m_manufacturer;
    CString m_operator;
    CString m_temperature;  // as typed; nothing parses it
    CString m_humidity;     // as typed; nothing parses it
    CString m_remark;

    bool operator==(const CMarkInfo&) const = default;

    // Six archive strings: manufacturer, model, operator, temperature, humidity, remark.
    void Serialize(CArchive& ar);

    // Reads section MARK of the INI file; missing keys take their defaults
    // (operator "admin", temperature "20", humidity "65", the rest empty).
    void LoadMarkProfile(const CString& path);
    // Writes the six keys to section MARK, creating the file or section if needed.
    void SaveMarkProfile(const CString& path) const;
};

void CopyMarkInfo(const CMarkInfo& source, CMarkInfo& destination);
