#pragma once
// The help pages of the administration program (documents of the installation's help folder,
// root\MediaFolder\HELP) and its about page. Each writes its page without the end. 0.

struct AdminRun;

int MainPageHelp(AdminRun& run);
int PageDisplaySetupHelp(AdminRun& run);
int UserAccountManagerHelp(AdminRun& run);
// The named document of the help folder under an empty title. A name that holds a separator or a
// ".." step is refused (the page then has no text), so the page never reads outside the folder.
int DisplayHelpPage(AdminRun& run, const char* helpFile);
// The version, the release date, where to read more, and the credits of the libraries used.
int DisplayAboutPage(AdminRun& run);
