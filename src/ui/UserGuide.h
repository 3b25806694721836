#pragma once

#include <QString>

class Interaction;

// The user guide 使用说明.html, which the build puts next to the program (with the pictures it
// shows in the folder 使用说明图片).
QString userGuidePath();

// Opens the user guide with the desktop's program for web pages. A guide that is missing or
// cannot be opened is said in a message (warning icon) with its path.
void openUserGuide(Interaction& interaction);
