#pragma once
// File lists that never read the files they list. From the first call on,
// every file list the toolkit makes in this process (the file dialogs, the
// print dialog's file field and the file dialogs the toolkit opens on its own)
// takes its types and icons from the names alone (NameOnlyFileIconProvider),
// before it lists a folder. The file dialogs are also the toolkit's own: a
// platform's native dialog would run in the process and read the files it
// lists itself. Called at start-up and by each of the program's file
// dialogs; the toolkit's application object must exist.
void UseNameOnlyFileTypes();
