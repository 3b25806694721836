#pragma once

class QCoreApplication;

// Makes the toolkit's own texts Chinese: the buttons of standard dialogs, the file, print and
// colour dialogs, the right-click menus of edit boxes. The translation files come with the Qt
// installation (Debian package qt6-translations-l10n) and are found in its translations folder.
// Chinese also becomes the default locale, so calendars name months and days in Chinese.
// Returns false when the translation files are missing (the toolkit's texts then stay English).
bool installChineseTranslations(QCoreApplication& app);
