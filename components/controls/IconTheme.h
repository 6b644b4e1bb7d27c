#pragma once
// Pictures of tool bars and buttons come from the freedesktop icon theme Breeze, whatever desktop the
// program runs under (or none): the program chooses the theme itself instead of the desktop's.
#include <QIcon>

// Makes Breeze the icon theme of the application; safe to call more than once.
void UseIconTheme();

// The theme's picture of the given freedesktop icon name (UseIconTheme first); a null icon when the
// theme lacks it.
QIcon ThemeIcon(const char* name);
