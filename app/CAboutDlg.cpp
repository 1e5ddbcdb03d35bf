/*
 * Builds the about box in two steps: the constructor creates the widgets and registers each under
 * its control id, then OnInitDialog finds the two link labels by id and fills them from kolm.cfg
 * in the program folder.
 */
#include "CAboutDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/ModulePath.h"
#include "platform/Profile.h"
#include "platform/gui/QtText.h"
#include "resources/ResourceIds.h"
#include "resources/images/ResourceBitmaps.h"

namespace {

// The link targets come from the section ABOUT of the settings file; a link without one stays hidden.
void SetLink(QLabel* label, const QString& target, const QString& scheme)
{
    label->setVisible(!target.isEmpty());
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    // Only a target with no scheme passed in and no "://" of its own gets https; a bare host name
    // thus becomes a full URL, while the label still shows it as typed.
    const QString href = scheme.isEmpty() && !target.contains(QStringLiteral("://"))
                             ? QStringLiteral("https://") + target
                             : scheme + target;
    // Escaping keeps a quote or ampersand in the setting from breaking the markup, and the
    // two-argument arg() fills both places in one pass, so a "%2" inside the target stays literal.
    label->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), target.toHtmlEscaped()));
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(IDD_ABOUTBOX, parent)
{
    auto* layout = new QGridLayout(this);
    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap::fromImage(LoadResBitmap(IDB_LOGO)));
    AddControl(logo, IDC_ABOUT_LOGO);
    auto* title = new QLabel(this);
    AddControl(title, IDC_ABOUT_TITLE);
    auto* version = new QLabel(this);
    AddControl(version, IDC_ABOUT_VERSION);
    auto* web = new QLabel(this);
    AddControl(web, IDC_ABOUT_WEB);
    auto* mail = new QLabel(this);
    AddControl(mail, IDC_ABOUT_MAIL);
    auto* ok = new QPushButton(this);
    ok->setDefault(true);
    AddControl(ok, IDC_OK);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    // The logo spans all four text rows.
    layout->addWidget(logo, 0, 0, 4, 1, Qt::AlignTop);
    layout->addWidget(title, 0, 1);
    layout->addWidget(version, 1, 1);
    layout->addWidget(web, 2, 1);
    layout->addWidget(mail, 3, 1);
    layout->addWidget(ok, 0, 2);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString cfg = GetProgramFolder() + u"kolm.cfg";
    // The casts rely on the constructor having registered QLabels under both ids.
    SetLink(static_cast<QLabel*>(GetDlgItem(IDC_ABOUT_WEB)),
            ToQString(GetPrivateProfileStringW(u"ABOUT", u"WEBSITE", CString(), cfg)), QString());
    SetLink(static_cast<QLabel*>(GetDlgItem(IDC_ABOUT_MAIL)),
            ToQString(GetPrivateProfileStringW(u"ABOUT", u"EMAIL", CString(), cfg)), QStringLiteral("mailto:"));
    return TRUE;
}
