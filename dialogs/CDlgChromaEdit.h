#pragma once
// Editor of one chromaticity region: name, centre and the corner list, which
// the operator enters in polygon order. It edits its own copy; the caller
// takes it back after OK. A region without a centre gets one (0, 0) before it
// is shown, so no missing point is ever read or written; its edits stay empty
// until the operator gives a value, and OK asks for the centre. Coordinates
// lie between 0 and 1.
#include "platform/gui/CDialog.h"
#include "platform/gui/XListCtrl.h"
#include "records/ChromaRegion.h"

class CDlgChromaEdit : public CDialog {
public:
    explicit CDlgChromaEdit(QWidget* parent = nullptr);

    ChromaRegion m_region;
    float m_editX = 0.0f;
    float m_editY = 0.0f;
    CXListCtrl* m_pointList = nullptr;
    int m_selRow = 0;

    // The list's current row becomes the corner the x and y edits show.
    void OnNMClickPointList();
    // Appends the x and y edits as a new corner.
    void OnBnClickedAdd();
    // Moves the selected corner to the x and y edits; the box only widens.
    void OnBnClickedEdit();
    // Removes the selected corner and recomputes the box.
    void OnBnClickedDelete();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void FillPointList();
    void SetPointRow(int row);
    // True when both edits of the pair are blank: no value given.
    bool PairEmpty(UINT xId, UINT yId) const;
    // False, with a message, when the corner's edits are blank.
    bool PointGiven();
    // Exchanges a coordinate pair; a pair with nothing given is shown empty
    // and not taken.
    void ExchangePair(CDataExchange* pDX, UINT xId, UINT yId, float& x, float& y, bool& given);

    bool m_centreGiven = true;
    bool m_pointGiven = true;
};
