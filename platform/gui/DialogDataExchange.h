#pragma once
// Transfers between members and controls, with the framework's validation: on
// save a text that is not a number shows "Please enter an integer." or "Please
// enter a number." and fails the pass; the range checks show their range. The
// messages are in the interface's language. A number may carry one sign. A
// real field takes only finite numbers within its type's range (a number too
// small for it becomes 0).
// Numbers are read and written without regard to the process locale.
#include "CDataExchange.h"
#include "platform/CString.h"

void DDX_Text(CDataExchange* pDX, UINT id, int& value);
void DDX_Text(CDataExchange* pDX, UINT id, UINT& value);
void DDX_Text(CDataExchange* pDX, UINT id, float& value);
void DDX_Text(CDataExchange* pDX, UINT id, double& value);
void DDX_Text(CDataExchange* pDX, UINT id, CString& value);
// A float field whose number, as typed, must lie within [low, high]: checked
// before it is narrowed to a float, with the range message when it does not.
// The field takes back what it shows: its text of the value, unchanged, keeps
// the value as it is (six digits may round it beyond the range) while the
// value lies within the range narrowed to floats.
void DDX_TextInRange(CDataExchange* pDX, UINT id, float& value, double low, double high);
// Check box state: 0 cleared, 1 checked.
void DDX_Check(CDataExchange* pDX, UINT id, int& value);
// Index of the checked button in the group of radio buttons with consecutive ids from id; -1 none.
void DDX_Radio(CDataExchange* pDX, UINT id, int& value);
// Combo box selection index (-1 none).
void DDX_CBIndex(CDataExchange* pDX, UINT id, int& value);
// Combo box text; on load the first item starting with the text is selected.
void DDX_CBString(CDataExchange* pDX, UINT id, CString& value);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minValue, float maxValue);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minValue, double maxValue);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);

// The texts numbers take in controls: "%d", "%u" and "%.6g" / "%.15g".
CString FormatControlNumber(double value, int significantDigits);
