#pragma once
// Who follows the document's record list (the view, for its data list). The
// document calls it after each change, in the order of the changes, from the
// thread that made the change, without holding the document's locks; it must
// not wait for another thread that may be changing the document.
#include "control/DocumentChange.h"

class DocumentListener {
public:
    virtual ~DocumentListener() = default;
    virtual void OnDocumentChanged(const DocumentChange& change) = 0;
};
