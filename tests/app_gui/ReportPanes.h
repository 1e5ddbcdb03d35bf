#pragma once
// What a printed report draws with beside its source, as the view hands it
// to the printer: the CIE diagrams' backgrounds and a spectrum pane, made in
// the test's toolkit application, with a folder for the pages printed. The
// interface language a test sets is put back after it.
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "panes/CDibImage.h"
#include "panes/CDlgSpectrogram.h"
#include "platform/Language.h"
#include "records/SysSettingInfo.h"
#include "resources/ResourceIds.h"

class ReportPanes {
protected:
    ~ReportPanes() { g_english = m_english; }

    // False when a background cannot be read.
    bool LoadBackgrounds()
    {
        const UINT ids[] = {IDB_CIE1931, IDB_CIE1960, IDB_CIE1976};
        for (int i = 0; i < 3; ++i)
            if (backgrounds[i].LoadBitmapResource(ids[i]) != 1)
                return false;
        return true;
    }

    QtAppInstance qtApp;
    const int m_english = g_english;
    QTemporaryDir dir;
    CDibImage backgrounds[3];
    CSysSettingInfo paneSettings;
    CDlgSpectrogram spectrumPane{nullptr, nullptr, nullptr, &paneSettings, {}, ChartColors()};
};
