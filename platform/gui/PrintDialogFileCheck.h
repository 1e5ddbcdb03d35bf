#pragma once
// Print dialogs whose file the program may refuse before the toolkit opens it.
// The toolkit's print dialog, on Print (the button or Enter), opens the file
// its output field names to see that it can be written, and closes it again:
// on a file of the working database that close drops the locks SQLite holds
// on it. From the first call on, every print dialog of the process (the
// program's and the one a print preview opens on its own) first refuses a
// file whose name is a pattern (RefusesPatternName) and asks
// RefusesChosenFile about any other, as a PDF; a refused file leaves the
// dialog open on it for another name. The toolkit's application object must
// exist.
void UsePrintDialogFileCheck();
