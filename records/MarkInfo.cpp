/*
 * Moves the six mark texts between memory, the record archive and the settings file. The archive
 * holds bare strings that only their order tells apart, while the settings file finds each text by
 * its key.
 */
#include "records/MarkInfo.h"

#include "platform/Archive.h"
#include "records/ProfileText.h"

namespace {

const CString kSection = u"MARK";

}  // namespace

void CMarkInfo::Serialize(CArchive& ar)
{
    // Both branches must list the texts in the same order, or a stored mark would load into the
    // wrong members.
    if (ar.IsStoring()) {
        ar << m_manufacturer << m_model << m_operator << m_temperature << m_humidity << m_remark;
    } else {
        ar >> m_manufacturer >> m_model >> m_operator >> m_temperature >> m_humidity >> m_remark;
    }
}

void CMarkInfo::LoadMarkProfile(const CString& path)
{
    m_model = ReadProfileText(kSection, u"MODEL", u"", path);
    m_manufacturer = ReadProfileText(kSection, u"MANUFACTURE", u"", path);
    m_operator = ReadProfileText(kSection, u"OPERATOR", u"admin", path);
    m_temperature = ReadProfileText(kSection, u"TEMPERATURE", u"20", path);
    m_humidity = ReadProfileText(kSection, u"HUM", u"65", path);
    m_remark = ReadProfileText(kSection, u"REMARK", u"", path);
}

void CMarkInfo::SaveMarkProfile(const CString& path) const
{
    // The key spellings must match those in LoadMarkProfile, otherwise a saved text would come
    // back as its default.
    WriteProfileText(kSection, u"MODEL", m_model, path);
    WriteProfileText(kSection, u"MANUFACTURE", m_manufacturer, path);
    WriteProfileText(kSection, u"OPERATOR", m_operator, path);
    WriteProfileText(kSection, u"TEMPERATURE", m_temperature, path);
    WriteProfileText(kSection, u"HUM", m_humidity, path);
    WriteProfileText(kSection, u"REMARK", m_remark, path);
}

void CopyMarkInfo(const CMarkInfo& source, CMarkInfo& destination) { destination = source; }
