#pragma once

#include <QString>

// Where the program's file dialogs open. Every open and save dialog starts in the user's desktop
// folder when it exists, else in the home folder; a save dialog also proposes a file name
// ("库存.csv"), so that pressing 保存 at once writes a file of that name there.

// The desktop folder when it exists, else the home folder.
QString dialogStartFolder();

// The start of a save dialog: the start folder with the proposed file name in it (the folder
// alone when the name is empty).
QString dialogStartPath(const QString& fileName);
