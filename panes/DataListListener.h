#pragma once
// What the data-list pane tells the view: a row was double-clicked (1-based
// row, 0 when no row was hit), or a row's box changed (0-based row, 1 checked,
// 0 unchecked). Called on the UI thread.
class DataListListener {
public:
    virtual ~DataListListener() = default;
    virtual void OnSelectRecord(int row) = 0;
    virtual void OnCheckRecord(int row, int checked) = 0;
};
