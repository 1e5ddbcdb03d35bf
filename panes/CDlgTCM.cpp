/*
 * Builds the colour-difference pane and takes the current record into it at paint time. The
 * constructor lays out the controls and registers them under ids, DoDataExchange ties those ids to
 * the Lab members, and OnPaint does the work: it reads m_state, copies the record into m_sample or
 * m_standard, has the members shown through UpdateData(FALSE) and colours the swatches.
 * Differences come from DifferenceOf and their verdicts from JudgeDifference. The condition lists
 * are filled at the end of the first OnPaint, guarded by m_initDone.
 */
#include "panes/CDlgTCM.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

#include "platform/gui/DialogDataExchange.h"
#include "platform/gui/QtText.h"
#include "resources/ResourceIds.h"

namespace {

constexpr UINT kConditionIds[] = {IDC_TCM_GEOMETRY, IDC_TCM_OBSERVER, IDC_TCM_ILLUMINANT};
constexpr UINT kConditionLabels[] = {IDC_TCM_ANGLE_LABEL, IDC_TCM_OBSERVER_LABEL, IDC_TCM_LIGHT_LABEL};

// One list per entry of kConditionIds, in the same order. A position in a list is the index the
// combo exchange works with, so reordering changes what the members mean: the default m_illuminant
// of 4 selects D65, and m_observer 0 selects 10°.
const std::vector<const char16_t*> kConditions[3] = {
    {u"45°/0°"},
    {u"10°", u"2°"},
    {u"A", u"C", u"D50", u"D55", u"D65", u"D75", u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8", u"F9", u"F10",
     u"F11", u"F12"},
};

constexpr UINT kColumnGroups[] = {IDC_TCM_STD_GROUP, IDC_TCM_SAMPLE_GROUP, IDC_TCM_DIFF_GROUP, IDC_TCM_JUDGE_GROUP};

// The edit starts as a child of the dialog; the grid it is then added to makes its group box the
// parent.
QLineEdit* ReadOnlyEdit(CDialog* dialog, UINT id)
{
    auto* edit = new QLineEdit(dialog);
    edit->setReadOnly(true);
    dialog->AddControl(edit, id);
    return edit;
}

// The stored display colour keeps the component whole, not limited to a byte.
int WholeComponent(float value) { return std::isnan(value) ? 0 : int(std::clamp(std::trunc(value), -1.0e9f, 1.0e9f)); }

// Each component is cut to 0..255 before packing: 300.7 becomes 255, while a negative value or NaN
// becomes 0.
COLORREF DisplayColour(const CSpectDataInfo& record)
{
    return RGB(ColourByte(record.Red), ColourByte(record.Green), ColourByte(record.Blue));
}

}  // namespace

CDlgTCM::CDlgTCM(QWidget* parent) : CDialog(IDD_TCM, parent)
{
    auto* layout = new QGridLayout(this);
    auto* conditions = new QGroupBox(this);
    AddControl(conditions, IDC_TCM_CONDITION_GROUP);
    auto* conditionGrid = new QGridLayout(conditions);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(conditions);
        AddControl(label, kConditionLabels[i]);
        // Label and combo alternate along one row: the observer, i = 1, takes grid columns 2 and
        // 3.
        conditionGrid->addWidget(label, 0, 2 * i);
        auto* combo = new QComboBox(conditions);
        AddControl(combo, kConditionIds[i]);
        conditionGrid->addWidget(combo, 0, 2 * i + 1);
    }
    layout->addWidget(conditions, 0, 0);

    auto* results = new QGroupBox(this);
    AddControl(results, IDC_TCM_RESULT_GROUP);
    auto* resultGrid = new QGridLayout(results);
    const char* rowLabels[2][3] = {{"L*", "a*", "b*"}, {"dL*", "da*", "db*"}};
    // Columns 0 to 2 hold numbers for standard, sample and difference; column 3 holds the
    // verdicts. Only column 2 takes the delta row labels.
    for (int c = 0; c < 4; ++c) {
        auto* column = new QGroupBox(results);
        AddControl(column, kColumnGroups[c]);
        auto* grid = new QGridLayout(column);
        for (int r = 0; r < 3; ++r) {
            grid->addWidget(new QLabel(QString::fromLatin1(rowLabels[c == 2 ? 1 : 0][r]), column), r, 0);
            if (c < 3) {
                // Relies on nine consecutive ids, column by column: c = 2, r = 1 gives offset 7,
                // the da field. DoDataExchange walks the same offsets.
                grid->addWidget(ReadOnlyEdit(this, IDC_TCM_STD_L + UINT(3 * c + r)), r, 1);
            } else {
                m_judgements[std::size_t(r)] = new QLabel(column);
                m_judgements[std::size_t(r)]->setAlignment(Qt::AlignCenter);
                AddControl(m_judgements[std::size_t(r)], IDC_TCM_JUDGE_DL + UINT(r));
                grid->addWidget(m_judgements[std::size_t(r)], r, 1);
            }
        }
        resultGrid->addWidget(column, 0, c);
    }
    auto* deLabel = new QLabel(results);
    AddControl(deLabel, IDC_TCM_DE_LABEL);
    resultGrid->addWidget(deLabel, 1, 1);
    auto* de = ReadOnlyEdit(this, IDC_TCM_DE);
    de->setAlignment(Qt::AlignCenter);
    resultGrid->addWidget(de, 1, 2);
    // Entry 3 is the verdict on dE. It sits outside the loop because its id is separate from the
    // three consecutive ones above.
    m_judgements[3] = new QLabel(results);
    m_judgements[3]->setAlignment(Qt::AlignCenter);
    AddControl(m_judgements[3], IDC_TCM_JUDGE_DE);
    resultGrid->addWidget(m_judgements[3], 1, 3);
    const UINT swatchLabels[] = {IDC_TCM_STD_SWATCH_LABEL, IDC_TCM_SAMPLE_SWATCH_LABEL};
    CChartStatic** swatches[] = {&m_standardSwatch, &m_sampleSwatch};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(results);
        AddControl(label, swatchLabels[i]);
        resultGrid->addWidget(label, 2, 2 * i);
        *swatches[i] = new CChartStatic(results, i == 0 ? IDC_TCM_STD_SWATCH : IDC_TCM_SAMPLE_SWATCH);
        (*swatches[i])->setMinimumSize(40, 24);
        resultGrid->addWidget(*swatches[i], 2, 2 * i + 1);
    }
    layout->addWidget(results, 1, 0);
}

void CDlgTCM::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_TCM_GEOMETRY, m_geometry);
    DDX_CBIndex(pDX, IDC_TCM_OBSERVER, m_observer);
    DDX_CBIndex(pDX, IDC_TCM_ILLUMINANT, m_illuminant);
    // The order must match the id offsets set in the constructor: L, a, b of the standard, then of
    // the sample, then the differences.
    float* values[] = {&m_standard.L, &m_standard.a,    &m_standard.b,    &m_sample.L,     &m_sample.a,
                       &m_sample.b,   &m_difference.dL, &m_difference.da, &m_difference.db};
    for (int i = 0; i < 9; ++i)
        DDX_Text(pDX, IDC_TCM_STD_L + UINT(i), *values[i]);
    DDX_Text(pDX, IDC_TCM_DE, m_difference.dE);
}

// A reading marked in m_state is taken up when the pane is next painted, or when OnPaint is called
// directly.
void CDlgTCM::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    OnPaint();
}

// Dereferences m_pSpectData unchecked, so callers must test the pointer first.
Lab CDlgTCM::RecordLab() const { return {m_pSpectData->CIE_L, m_pSpectData->CIE_a, m_pSpectData->CIE_b}; }

void CDlgTCM::OnPaint()
{
    if (m_pSpectData && m_state == 1) {
        m_sample = RecordLab();
        // Sample minus standard: a standard L of 50 and a sample L of 51 give dL = 1, which
        // reaches the 0.5 tolerance and is judged out in red.
        m_difference = DifferenceOf(m_standard, m_sample);
        UpdateData(FALSE);
        m_sampleSwatch->SetBackground(DisplayColour(*m_pSpectData));
        m_standardSwatch->SetBackground(
            RGB(m_standardColour[0] & 0xFF, m_standardColour[1] & 0xFF, m_standardColour[2] & 0xFF));
        const float differences[] = {m_difference.dL, m_difference.da, m_difference.db, m_difference.dE};
        for (int i = 0; i < 4; ++i) {
            // The index doubles as the axis number of JudgeDifference, so this array, m_judgements
            // and the axis order must agree.
            const Judgement j = JudgeDifference(i, differences[i]);
            m_judgements[std::size_t(i)]->setText(ToQString(j.text));
            m_judgements[std::size_t(i)]->setStyleSheet(QStringLiteral("color: %1").arg(ToQColor(j.colour).name()));
        }
        // Clearing the role makes each reading count once; otherwise every later repaint would
        // take the record again.
        m_state = 0;
    } else if (m_pSpectData && m_state == 2) {
        m_standard = RecordLab();
        UpdateData(FALSE);
        m_standardSwatch->SetBackground(DisplayColour(*m_pSpectData));
        // Kept apart from the record, because m_pSpectData will describe the sample when the
        // standard swatch is next coloured.
        m_standardColour = {WholeComponent(m_pSpectData->Red), WholeComponent(m_pSpectData->Green),
                            WholeComponent(m_pSpectData->Blue)};
        m_state = 0;
    }
    if (m_initDone == 0) {
        // Set before the call, since InitConditions requests another paint and the lists must not
        // be filled twice.
        m_initDone = 1;
        InitConditions();
    }
}

void CDlgTCM::InitConditions()
{
    for (int i = 0; i < 3; ++i) {
        auto* combo = static_cast<QComboBox*>(GetDlgItem(kConditionIds[i]));
        for (const char16_t* entry : kConditions[i])
            combo->addItem(ToQString(entry));
    }
    if (m_pSpectData) {
        m_standard = RecordLab();
        m_sample = m_standard;
    }
    // Comes after the lists are filled, as an index can select only an entry that exists.
    UpdateData(FALSE);
    update();
}
